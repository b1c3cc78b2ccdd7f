# Files built into a program as a C++ table (platform/net/embedded_file.h).
#
#   embed_files(TARGET NAMESPACE ns BASE folder FILES a.html b.js ...)
#
# makes the static library TARGET, which defines in namespace `ns`
#   std::span<const platform::net::EmbeddedFile> embeddedFiles();
#   const platform::net::EmbeddedFile* findEmbeddedFile(std::string_view path);
# with each file (a path relative to BASE) at "/" and its relative path, and
# its Content-Type from its extension. The table is made again when a file
# changes. With no FILES the table is empty.
set(EMBED_FILES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_files_run.cmake)

function(embed_files target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAMESPACE;BASE" "FILES")
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_table.cpp)
  set(inputs "")
  foreach(file IN LISTS arg_FILES)
    list(APPEND inputs ${arg_BASE}/${file})
  endforeach()
  string(REPLACE ";" "|" listed "${arg_FILES}")
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${source} -DNAMESPACE=${arg_NAMESPACE} -DBASE=${arg_BASE}
            "-DFILES=${listed}" -P ${EMBED_FILES_SCRIPT}
    DEPENDS ${inputs} ${EMBED_FILES_SCRIPT}
    COMMENT "Building ${target}'s files into a table"
    VERBATIM)
  add_library(${target} STATIC ${source})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
