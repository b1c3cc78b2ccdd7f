// Fuzzes the command line: the bytes, split at NUL bytes, are the arguments.
// No arguments runs the program; anything else ends at once with a status of
// 0 (--help, --version), 1 (output lost) or 2 (refused). What it prints is
// of no interest: scripts/fuzz.sh runs it with -close_fd_mask=3.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments = {"rally"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (size > 0) arguments.push_back(current);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    static constexpr platform::ProgramInfo kInfo{"rally", "A game.", "Keys.\n"};
    auto status = platform::handleCommandLine(static_cast<int>(arguments.size()), argv.data(), kInfo);
    if (arguments.size() == 1 && status) __builtin_trap();
    if (arguments.size() > 1 && (!status || *status < 0 || *status > 2)) __builtin_trap();
    return 0;
}
