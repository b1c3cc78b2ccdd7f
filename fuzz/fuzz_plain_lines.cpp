// Fuzzes standard input in the plain-lines mode (`echo 250 | pacer`): the bytes
// are what a pipe gives the real plain-lines backend, read by the line input
// as a real answer, then as a text answer and an integer answer. The end of the
// input counts as Enter, so every run ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdint>
#include <string>

#include "platform/services/platform.h"
#include "platform/terminal/terminal.h"

namespace {

// A pipe's buffer: the whole input fits before anyone reads.
constexpr std::size_t kLongestInput = 60000;

bool putOnStandardInput(const std::uint8_t* data, std::size_t size) {
    int ends[2];
    if (pipe(ends) != 0) return false;
    bool whole = write(ends[1], data, size) == static_cast<ssize_t>(size);
    close(ends[1]);
    dup2(ends[0], 0);
    close(ends[0]);
    return whole;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The rows the backend prints are of no interest.
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    close(devNull);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLongestInput || !putOnStandardInput(data, size)) return 0;
    auto backend = platform::makePlainLinesBackend();
    platform::Platform io(*backend, "PACER");
    try {
        float real = 0;
        io.inputLine("What delay do you prefer, your Highness?", real);
        std::string text = io.inputLine("What is your name");
        if (text.size() > size) __builtin_trap();
        std::int32_t whole = 0;
        io.inputLine("Level", whole);
    } catch (const platform::ProgramEnd&) {
        // An ending signal; none is sent here.
        __builtin_trap();
    }
    backend->finish(0);
    return 0;
}
