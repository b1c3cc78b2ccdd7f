// pacer: the delay set-up tool. Picks the backend: headless when HEADLESS_SCRIPT
// is set, the terminal (on Windows the console) when standard input and output
// are one, else plain lines.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pacer/delay_file.h"
#include "pacer/pacer.h"
#include "pacer/program_info.h"
#include "pacer/start_folder.h"
#include "platform/entry/program_entry.h"
#include "platform/services/platform.h"
#include "platform/system/command_line.h"
#include "platform/system/run_to_end.h"
#include "platform/system/system.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/text_io.h"

namespace {

void complain(std::string_view what) { platform::complain(pacer::kProgramInfo, what); }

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
    const std::string help =
        platform::helpAroundStartFolder(kHelpBeforeStartFolder, pacer::kStartFolderHelp, kHelpAfterStartFolder);
    platform::ProgramInfo info = pacer::kProgramInfo;
    info.summary = "Asks for a delay count (100 to 32000) and stores it in delay.txt in the current directory.";
    info.help = help;
    if (auto status = platform::handleCommandLine(arguments, info)) return *status;
    auto backend = platform::chooseBackend(info, [] {
        return platform::standardStreamsAreTerminal() ? platform::makeTerminalBackend()
                                                      : platform::makePlainLinesBackend();
    });
    if (!backend) return 1;
    platform::Platform io(*backend, std::string(info.module));
    return checkedOutput(platform::runToEnd(info.name, *backend, [&] { pacer::runPacer(io); }));
}

}  // namespace

int main(int argc, char** argv) { return platform::enterProgram(argc, argv, pacer::kProgramInfo, run); }
