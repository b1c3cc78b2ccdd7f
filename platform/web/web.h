// The browser backend: the program runs in a page (page/), its picture on a
// canvas, its keys from the page's keyboard events, its sound through an audio
// worklet, and its files in memory, with its data file kept in the site's
// storage.
// While the tab is hidden the program's clock stands still.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"
#include "platform/program.h"

namespace platform::web {

// Runs `program`, described by `info`, on the browser backend as
// platform::runToEnd runs the native programs, then tells the page that the
// program has ended. Returns the exit status.
int runInBrowser(const ProgramInfo& info, const std::function<void(Platform&)>& program);

}  // namespace platform::web
