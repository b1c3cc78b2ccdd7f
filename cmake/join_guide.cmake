# Joins the guide's parts for one build into one Markdown file, a blank line
# between two parts: cmake -DFOR=DESKTOP|WEB -DOUTPUT=<file> -P join_guide.cmake,
# with the parts that docs/guide/parts.cmake lists for that build. With
# -DCHECK=ON it writes nothing and fails when OUTPUT differs from the join, so
# that the committed docs/guide.md cannot drift from its parts.
get_filename_component(guide_dir ${CMAKE_CURRENT_LIST_DIR}/../docs/guide ABSOLUTE)
include(${guide_dir}/parts.cmake)
set(PARTS ${GUIDE_${FOR}_PARTS})
if(NOT PARTS)
  message(FATAL_ERROR "No guide's parts for \"${FOR}\"")
endif()
set(joined "")
foreach(part ${PARTS})
  file(READ ${guide_dir}/${part}.md text)
  if(NOT joined STREQUAL "")
    string(APPEND joined "\n")
  endif()
  string(APPEND joined "${text}")
endforeach()
if(CHECK)
  file(READ ${OUTPUT} committed)
  if(NOT committed STREQUAL joined)
    message(FATAL_ERROR "${OUTPUT} is not the join of docs/guide/ (${PARTS}): join it anew with "
                        "cmake -DFOR=${FOR} -DOUTPUT=${OUTPUT} -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
else()
  file(WRITE ${OUTPUT} "${joined}")
endif()
