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

# Code that never sleeps, left as it is by Asyncify. Asyncify takes every
# function with an indirect call or a call that may throw for one that may
# sleep, and instrumented nearly all of the program (half its size gzipped):
# here the C++ library's strings and the C library's printf; in a
# program that keeps the host's settings also TOML++, the C++ streams and
# locales it brings, the C library's scanning and string formatting, and the
# settings' own reader, writer and page copy. None of them calls back into the
# program, so none is ever on the stack when the page's pacing sleeps
# (web_backend.cpp). The names are those of the program's name section;
# docs/performance.md has what this saves.
set(web_never_sleeping [=["std::__2::basic_*", "printf_core*", "fmt_fp*"]=])
set(RALLY_WEB_ASYNCIFY_REMOVE ${CMAKE_BINARY_DIR}/asyncify_remove.json)
file(CONFIGURE OUTPUT ${RALLY_WEB_ASYNCIFY_REMOVE} CONTENT "[${web_never_sleeping}]\n")
list(APPEND RALLY_WEB_PROGRAM_OPTIONS -sASYNCIFY_REMOVE=@${RALLY_WEB_ASYNCIFY_REMOVE})
# With the host's settings: platform_web_settings gives it after the list
# above on the program's link line, which makes it the one that counts.
set(web_settings_never_sleeping [=[
  "*toml::v3::*", "std::__2::ios_base*", "std::__2::locale*", "std::__2::ctype*", "std::__2::codecvt*",
  "std::__2::numpunct*", "std::__2::num_*", "std::__2::__num_*", "std::__2::money*", "std::__2::__money*",
  "std::__2::time_*", "std::__2::__time_*", "vsnprintf*", "vsscanf*", "__*scan*",
  "platform::readHostSettings*", "platform::HostSettingsRead*", "platform::(anonymous namespace)::Reader::*",
  "platform::web::storedHostSettings*", "platform::web::(anonymous namespace)::StoredSettings::*"]=])
set(RALLY_WEB_ASYNCIFY_REMOVE_SETTINGS ${CMAKE_BINARY_DIR}/asyncify_remove_settings.json)
file(CONFIGURE OUTPUT ${RALLY_WEB_ASYNCIFY_REMOVE_SETTINGS} CONTENT "[${web_never_sleeping}, ${web_settings_never_sleeping}]\n")

# The number forms' tests built by this toolchain (tests/web_number), which the
# web preset builds although it builds no other tests.
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/web_number ${CMAKE_BINARY_DIR}/tests/web_number)

# For tests/web/measure.js only: the pacing figure in the browser.
add_executable(web_pacing_probe EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/web/pacing_probe.cpp)
target_link_libraries(web_pacing_probe PRIVATE platform_web)
target_link_options(web_pacing_probe PRIVATE ${RALLY_WEB_PROGRAM_OPTIONS})

# The guide's page is rendered by Debian's cmark-gfm, with its table extension.
find_program(RALLY_CMARK_GFM cmark-gfm REQUIRED)
