# Drops from the list named `var` the sources written for the other system:
# *_windows.cpp when building for a POSIX system, *_posix.cpp for Windows
# (and their tests, *_windows_test.cpp and *_posix_test.cpp).
function(keep_target_system_sources var)
  if(WIN32)
    list(FILTER ${var} EXCLUDE REGEX "_posix(_test)?\\.cpp$")
  else()
    list(FILTER ${var} EXCLUDE REGEX "_windows(_test)?\\.cpp$")
  endif()
  set(${var} ${${var}} PARENT_SCOPE)
endfunction()
