// How both programs run their body on a backend, after their set-up.
#pragma once

#include <functional>
#include <string_view>

#include "platform/backend.h"

namespace platform {

// Runs `body` to its end on `backend` and gives the status it ended with. Any
// other failure (the platform's own get the error report first) is one line,
// "NAME: what", on standard error and status 1. Either way the backend is
// finished first, so that the window is closed or the terminal put back before
// anything is shown; running out of memory goes on up, for main's one line.
int runToEnd(std::string_view name, Backend& backend, const std::function<void()>& body);

}  // namespace platform
