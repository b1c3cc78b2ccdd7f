# The Windows zip: both programs, the guide with its pictures, the licence and
# a short README, made by the target windows_zip.
set(windows_zip ${PROJECT_BINARY_DIR}/VantroPong-${PROJECT_VERSION}-win64.zip)
set(windows_stage ${PROJECT_BINARY_DIR}/zip/VantroPong-${PROJECT_VERSION})
file(GLOB windows_screens ${PROJECT_SOURCE_DIR}/docs/screens/*.png)
# The text files with Windows's line ends, so that every editor there shows their lines.
configure_file(${PROJECT_SOURCE_DIR}/data/README-windows.txt ${PROJECT_BINARY_DIR}/zip-text/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/zip-text/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
add_custom_command(
  OUTPUT ${windows_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${windows_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_stage}/screens
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:rally> $<TARGET_FILE:pacer> ${windows_stage}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/guide.md ${windows_stage}/guide.md
  COMMAND ${CMAKE_COMMAND} -E copy ${windows_screens} ${windows_stage}/screens
  # The licence with an extension, so that a double-click opens it.
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/zip-text/README.txt ${PROJECT_BINARY_DIR}/zip-text/LICENSE.txt
          ${windows_stage}
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${windows_zip} --format=zip VantroPong-${PROJECT_VERSION}
  DEPENDS rally pacer ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/docs/guide.md
          ${PROJECT_SOURCE_DIR}/data/README-windows.txt ${windows_screens}
  COMMENT "Packing ${windows_zip}")
add_custom_target(windows_zip DEPENDS ${windows_zip})
