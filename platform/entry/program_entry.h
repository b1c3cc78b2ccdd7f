// One way into a program, for both programs' main(): its lines on standard
// error, its help text around the start folder's lines, the backend it runs
// on (headless when HEADLESS_SCRIPT is set, else its own kind), and its end
// when memory runs out. What a program says stays its own: every text comes
// from its ProgramInfo and its main.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/program.h"

namespace platform {

// A line on standard error: the program's name, then `what`.
void complain(const ProgramInfo& program, std::string_view what);

// The help text: what the program says before its lines on the start folder,
// those lines (which differ between systems), and what it says after them.
std::string helpAroundStartFolder(std::string_view before, std::string_view startFolder, std::string_view after);

// The program's own kind of backend (the window, the terminal), made when the
// run is not headless; it throws BackendUnavailable when it cannot start.
using BackendMaker = std::function<std::unique_ptr<Backend>()>;
// The headless backend when HEADLESS_SCRIPT is set, else `makeOwn`'s; nullptr,
// after the cause on standard error, when the backend cannot start.
std::unique_ptr<Backend> chooseBackend(const ProgramInfo& program, const BackendMaker& makeOwn);

// A program's main(): `run` on the command line's arguments, in UTF-8, with
// the messages of a program with no console of its own in the console it was
// started from. Running out of memory anywhere, the set-up included, ends
// with one line and status 1 rather than an abort.
int enterProgram(int argc, char** argv, const ProgramInfo& program,
                 const std::function<int(const std::vector<std::string>&)>& run);

}  // namespace platform
