# The guide's page: MARKDOWN rendered by cmark-gfm (CMARK), with its tables and
# the pictures' own HTML, into TEMPLATE with GUIDE_TITLE and GUIDE_LINK, as
# OUTPUT. Run at build time by the browser build (web_app).
execute_process(COMMAND ${CMARK} --unsafe --extension table ${MARKDOWN}
                OUTPUT_VARIABLE GUIDE_BODY RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CMARK} could not render ${MARKDOWN}")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
