// pacer: the delay set-up tool. Picks the backend: headless when HEADLESS_SCRIPT
// is set, the terminal (on Windows the console) when standard input and output
// are one, else plain lines.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "pacer/delay_file.h"
#include "pacer/pacer.h"
#include "pacer/program_info.h"
#include "pacer/start_folder.h"
#include "platform/headless/headless.h"
#include "platform/system/command_line.h"
#include "platform/system/run_to_end.h"
#include "platform/system/system.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/text_io.h"

namespace {

// A line on standard error: the program's name, then `what`.
void complain(std::string_view what) {
    const std::string_view name = pacer::kProgramInfo.name;
    std::fprintf(stderr, "%.*s: %.*s\n", int(name.size()), name.data(), int(what.size()), what.data());
}

// The help text, in two parts around the lines on the start folder.
constexpr std::string_view kHelpBeforeStartFolder =
    "Type the number and press Enter; 0 or Enter alone keeps the old delay.\n"
    "Ctrl+C ends without changing the file.\n"
    "\n"
    "Files:\n"
    "  delay.txt        the delay count that rally reads at start\n";
constexpr std::string_view kHelpAfterStartFolder =
    "Environment:\n"
    "  HEADLESS_SCRIPT  run headless on a key script (also HEADLESS_OUT, HEADLESS_CLOCK)\n";

std::string helpText() {
    return std::string(kHelpBeforeStartFolder) + std::string(pacer::kStartFolderHelp) +
           std::string(kHelpAfterStartFolder);
}

// Output that was lost (a full disk, a broken device) is said on standard
// error and fails the run, unless the delay file was written all the same:
// that is what the run was for, and the message says it happened.
int checkedOutput(int status) {
    int error = platform::firstOutputError();
    if (error == 0) return status;
    complain(std::string("cannot write to standard output: ") + std::strerror(error));
    if (pacer::delayFileWritten()) {
        complain(std::string(pacer::kDelayFileName) + " was written all the same");
        return status;
    }
    return status == 0 ? 1 : status;
}

int run(const std::vector<std::string>& arguments) {
    const std::string help = helpText();
    platform::ProgramInfo info = pacer::kProgramInfo;
    info.summary = "Asks for a delay count (100 to 32000) and stores it in delay.txt in the current directory.";
    info.help = help;
    if (auto status = platform::handleCommandLine(arguments, info)) return *status;
    std::unique_ptr<platform::Backend> backend;
    try {
        backend = platform::makeHeadlessBackendFromEnvironment(info);
        if (!backend) {
            backend = platform::standardStreamsAreTerminal() ? platform::makeTerminalBackend()
                                             : platform::makePlainLinesBackend();
        }
    } catch (const platform::BackendUnavailable& e) {
        complain(e.what());
        return 1;
    }
    platform::Platform io(*backend, std::string(info.module));
    return checkedOutput(platform::runToEnd(info.name, *backend, [&] { pacer::runPacer(io); }));
}

}  // namespace

// Running out of memory anywhere, the set-up included, ends with one line
// rather than an abort.
int main(int argc, char** argv) {
    try {
        return run(platform::commandLineArguments(argc, argv));
    } catch (const std::bad_alloc&) {
        complain("out of memory");
        return 1;
    }
}
