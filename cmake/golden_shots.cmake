# Writes OUTPUT, a C++ header holding each of FILES (the tests' golden shots,
# tests/golden/) as a string, under its file name: the test programs need no
# path to them at run time, which the Windows tests under Wine would not have.
# Run with cmake -DOUTPUT=... -DFILES=a|b -P golden_shots.cmake (| between
# the files, as a custom command's ; would split the argument).
string(REPLACE "|" ";" files "${FILES}")
set(entries "")
foreach(file IN LISTS files)
  file(READ ${file} text)
  get_filename_component(name ${file} NAME)
  if(text MATCHES "\\)golden\"")
    message(FATAL_ERROR "${file} holds the raw string's end, )golden\"")
  endif()
  string(APPEND entries "    {\"${name}\", R\"golden(${text})golden\"},\n")
endforeach()
file(WRITE ${OUTPUT}.part
"// Made by cmake/golden_shots.cmake from tests/golden/: every golden shot as a
// string under its file name. Edit the shots there, not this file.
#pragma once

#include <map>
#include <string_view>

namespace testing_support {

inline const std::map<std::string_view, std::string_view> kGoldenShotFiles{
${entries}};

}  // namespace testing_support
")
file(COPY_FILE ${OUTPUT}.part ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.part)
