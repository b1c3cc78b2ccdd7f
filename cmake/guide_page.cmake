# The guide's page: MARKDOWN rendered by cmark-gfm (CMARK), with its tables and
# the pictures' own HTML, into TEMPLATE with GUIDE_TITLE and GUIDE_LINK, as
# OUTPUT; with STYLE, a style sheet whose text the template takes as
# GUIDE_STYLE, for a page that must stand alone. Run at build time by the
# browser build (web_app) and the Windows zip (windows_package.cmake).
execute_process(COMMAND ${CMARK} --unsafe --extension table ${MARKDOWN}
                OUTPUT_VARIABLE GUIDE_BODY RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CMARK} could not render ${MARKDOWN}")
endif()
if(STYLE)
  file(READ ${STYLE} GUIDE_STYLE)
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
