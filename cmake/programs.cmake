include(${CMAKE_CURRENT_LIST_DIR}/target_system.cmake)

# One of the two programs, from the sources of its folder, its own code in
# `library`. In the browser: web_main.cpp with the browser backend, put beside
# its page, the file PAGE with its TITLE, a LINK to the other program's page,
# a line on its KEYS, its on-screen keys' markup in the file PADS and what the
# panel at its end offers, ENDED (a button "again" that runs it anew, and
# whatever else). Else: main.cpp, the help's lines on the start folder
# of the system built for, the backends that follow `description`, the icon
# and version information on Windows, and installed.
function(add_program name library description)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "PAGE;TITLE;LINK;KEYS;PADS;ENDED" "")
  if(EMSCRIPTEN)
    add_executable(${name} web_main.cpp)
    target_link_libraries(${name} PRIVATE ${library} platform_web)
    target_link_options(${name} PRIVATE ${RALLY_WEB_PROGRAM_OPTIONS})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${RALLY_WEB_ASYNCIFY_REMOVE})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RALLY_WEB_DIR})
    program_page(${arg_PAGE} ${name} "${arg_TITLE}" "${arg_LINK}" "${arg_KEYS}"
                 ${CMAKE_CURRENT_SOURCE_DIR}/${arg_PADS} "${arg_ENDED}")
    # The offline cache lists and hashes the program's files too.
    add_dependencies(web_offline ${name})
    return()
  endif()
  set(start_folder start_folder_posix.cpp start_folder_windows.cpp)
  keep_target_system_sources(start_folder)
  add_executable(${name} main.cpp ${start_folder})
  target_link_libraries(${name} PRIVATE ${library} platform_entry ${arg_UNPARSED_ARGUMENTS})
  if(WIN32)
    add_windows_resources(${name} "${description}")
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION ${RALLY_INSTALL_BINDIR})
endfunction()
