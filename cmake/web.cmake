# The browser build (configured with the Emscripten toolchain, preset "web"):
# both programs as WebAssembly, with their pages, in one static folder, and the
# tests of the number forms run under Node, since this toolchain's C++ library
# differs from the desktop's there.
set(RALLY_WEB_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the browser build's static folder goes")
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Exceptions must pass through frames that sleep, so every frame is made able
# to (no ASYNCIFY_IGNORE_INDIRECT: a sleep inside a try block would then abort).
set(RALLY_WEB_PROGRAM_OPTIONS -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=FS -sFORCE_FILESYSTEM=1 -sALLOW_MEMORY_GROWTH=1)

set(googletest_source /usr/src/googletest)
if(EXISTS ${googletest_source}/CMakeLists.txt)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${googletest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_executable(web_number_tests
    ${PROJECT_SOURCE_DIR}/tests/platform/numbers_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/number_forms_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/headless_script_test.cpp
    ${PROJECT_SOURCE_DIR}/platform/headless/script.cpp)
  target_link_libraries(web_number_tests PRIVATE platform gtest gtest_main)
  # Node's fetch takes no file paths: the module is compiled at once instead.
  target_link_options(web_number_tests PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0)
endif()

# For tests/web/measure.js only: the pacing figure in the browser.
add_executable(web_pacing_probe EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/web/pacing_probe.cpp)
target_link_libraries(web_pacing_probe PRIVATE platform_web)
target_link_options(web_pacing_probe PRIVATE ${RALLY_WEB_PROGRAM_OPTIONS})
