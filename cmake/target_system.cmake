# Drops from the list named `var` the sources written for the other system:
# *_windows.cpp when building for a POSIX system, *_posix.cpp for Windows.
function(keep_target_system_sources var)
  if(WIN32)
    list(FILTER ${var} EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER ${var} EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  set(${var} ${${var}} PARENT_SCOPE)
endfunction()
