# The service worker of the browser build's folder DIR: TEMPLATE with the list
# of every file in DIR with the SHA-256 of its bytes (and the folder itself,
# which stands for its index.html) and a version that is a hash of their names
# and contents, as OUTPUT. Written only when it changes, so an unchanged build
# keeps its cache.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${DIR} ${DIR}/*)
get_filename_component(self ${OUTPUT} NAME)
list(REMOVE_ITEM files ${self})
list(SORT files)
set(listing "")
set(entries "")
foreach(file ${files})
  file(SHA256 ${DIR}/${file} hash)
  string(APPEND listing "${file} ${hash}\n")
  string(APPEND entries "  [\"${file}\", \"${hash}\"],\n")
  if(file STREQUAL "index.html")
    string(APPEND entries "  [\"./\", \"${hash}\"],\n")
  endif()
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING ${version} 0 16 OFFLINE_VERSION)
set(OFFLINE_FILES "${entries}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
