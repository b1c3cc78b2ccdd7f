# The Windows zip: both programs, the guide as a page with its pictures, the
# licence and a short README, made by the target windows_zip.
set(windows_zip ${PROJECT_BINARY_DIR}/VantroPong-${PROJECT_VERSION}-win64.zip)
set(windows_stage ${PROJECT_BINARY_DIR}/zip/VantroPong-${PROJECT_VERSION})
file(GLOB windows_screens ${PROJECT_SOURCE_DIR}/docs/screens/*.png)
# The text files with Windows's line ends, so that every editor there shows their lines.
configure_file(${PROJECT_SOURCE_DIR}/data/README-windows.txt ${PROJECT_BINARY_DIR}/zip-text/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/zip-text/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

# The guide's page, rendered as the browser's is (Debian's cmark-gfm), from the
# guide's Windows parts, in the browser guide's colours.
find_program(RALLY_CMARK_GFM cmark-gfm REQUIRED)
set(guide_dir ${PROJECT_SOURCE_DIR}/docs/guide)
file(GLOB guide_parts CONFIGURE_DEPENDS ${guide_dir}/*.md)
set(windows_guide_markdown ${PROJECT_BINARY_DIR}/zip-text/guide.md)
set(windows_guide ${PROJECT_BINARY_DIR}/zip-text/guide.html)
set(guide_style ${PROJECT_SOURCE_DIR}/platform/web/page/guide.css)
add_custom_command(
  OUTPUT ${windows_guide}
  COMMAND ${CMAKE_COMMAND} -DFOR=WINDOWS -DOUTPUT=${windows_guide_markdown} -P ${PROJECT_SOURCE_DIR}/cmake/join_guide.cmake
  COMMAND ${CMAKE_COMMAND} -DCMARK=${RALLY_CMARK_GFM} -DMARKDOWN=${windows_guide_markdown}
          -DTEMPLATE=${PROJECT_SOURCE_DIR}/cmake/windows_guide.html.in -DSTYLE=${guide_style}
          -DOUTPUT=${windows_guide} "-DGUIDE_TITLE=VantroPong: how to play"
          -P ${PROJECT_SOURCE_DIR}/cmake/guide_page.cmake
  DEPENDS ${guide_parts} ${guide_dir}/parts.cmake ${PROJECT_SOURCE_DIR}/cmake/join_guide.cmake
          ${PROJECT_SOURCE_DIR}/cmake/guide_page.cmake ${PROJECT_SOURCE_DIR}/cmake/windows_guide.html.in ${guide_style}
  VERBATIM)

add_custom_command(
  OUTPUT ${windows_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${windows_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_stage}/screens
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:rally> $<TARGET_FILE:pacer> ${windows_stage}
  COMMAND ${CMAKE_COMMAND} -E copy ${windows_guide} ${windows_stage}/guide.html
  COMMAND ${CMAKE_COMMAND} -E copy ${windows_screens} ${windows_stage}/screens
  # The licence with an extension, so that a double-click opens it.
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/zip-text/README.txt ${PROJECT_BINARY_DIR}/zip-text/LICENSE.txt
          ${windows_stage}
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${windows_zip} --format=zip VantroPong-${PROJECT_VERSION}
  DEPENDS rally pacer ${PROJECT_SOURCE_DIR}/LICENSE ${windows_guide}
          ${PROJECT_SOURCE_DIR}/data/README-windows.txt ${windows_screens}
  COMMENT "Packing ${windows_zip}")
add_custom_target(windows_zip DEPENDS ${windows_zip})
