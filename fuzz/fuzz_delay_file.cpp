// Fuzzes the reading of the delay file: the bytes are written to a file, read
// with readNumber as the game does at start, and turned into the 32-bit count.
// Every outcome must be a number or a platform failure.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/private_folder.h"
#include "platform/forms/numbers.h"
#include "platform/services/platform.h"
#include "support/fake_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = (fuzzing::privateFolder() / "delay.txt").string();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    testing_support::FakeBackend backend;
    platform::Platform io(backend, "RALLY");
    try {
        io.openForInput(path);
        (void)platform::toInt32(io.readNumber());
        io.closeAll();
    } catch (const platform::PlatformFailure&) {
        io.closeAll();
    }
    return 0;
}
