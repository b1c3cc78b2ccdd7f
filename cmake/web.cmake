# The browser build (configured with the Emscripten toolchain, preset "web"):
# both programs as WebAssembly, with their pages, in one static folder.
set(RALLY_WEB_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the browser build's static folder goes")
# Exceptions must pass through frames that sleep, so every frame is made able
# to (no ASYNCIFY_IGNORE_INDIRECT: a sleep inside a try block would then abort).
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sENVIRONMENT=web
                 -sEXPORTED_RUNTIME_METHODS=FS -sALLOW_MEMORY_GROWTH=1)
