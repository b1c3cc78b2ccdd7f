# The browser build (configured with the Emscripten toolchain, preset "web"):
# both programs as WebAssembly, with their pages, in one static folder, and the
# tests of the number forms run under Node, since this toolchain's C++ library
# differs from the desktop's there.
set(RALLY_WEB_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the browser build's static folder goes")
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Size before speed: a phone on a slow link waits for the download, while a
# frame's own WebAssembly takes well under a millisecond even 8 times slower
# (docs/performance.md).
add_compile_options(-Oz)
add_link_options(-Oz)
# Exceptions must pass through frames that sleep, so every frame is made able
# to (no ASYNCIFY_IGNORE_INDIRECT: a sleep inside a try block would then abort).
set(RALLY_WEB_PROGRAM_OPTIONS -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=FS -sFORCE_FILESYSTEM=1 -sALLOW_MEMORY_GROWTH=1)

# The number forms' tests built by this toolchain (tests/web_number), which the
# web preset builds although it builds no other tests.
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/web_number ${CMAKE_BINARY_DIR}/tests/web_number)

# For tests/web/measure.js only: the pacing figure in the browser.
add_executable(web_pacing_probe EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/web/pacing_probe.cpp)
target_link_libraries(web_pacing_probe PRIVATE platform_web)
target_link_options(web_pacing_probe PRIVATE ${RALLY_WEB_PROGRAM_OPTIONS})

# The guide's page is rendered by Debian's cmark-gfm, with its table extension.
find_program(RALLY_CMARK_GFM cmark-gfm REQUIRED)
