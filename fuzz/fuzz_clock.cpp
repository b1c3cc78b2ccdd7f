// Fuzzes the reading of HEADLESS_CLOCK and of the whole headless setup that
// takes it: a time of day must lie within the day, and any other value must
// give a one-line message that shows the value as every message shows outside
// text: nothing in it that a terminal could take as a control.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/private_folder.h"
#include "platform/forms/message_text.h"
#include "platform/headless/headless_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string value(reinterpret_cast<const char*>(data), size);
    if (auto seconds = platform::headless::parseClock(value)) {
        if (*seconds < 0 || *seconds >= 24 * 3600) __builtin_trap();
    }
    static const std::string script = [] {
        auto path = fuzzing::privateFolder() / "script.txt";
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
        return path.string();
    }();
    if (value.find('\0') != std::string::npos) return 0;  // no environment value holds one
    auto setup = platform::headless::loadSetup(script.c_str(), nullptr, value.c_str());
    if (auto* problem = std::get_if<std::string>(&setup)) {
        if (platform::escapedForMessage(*problem) != *problem) __builtin_trap();
    }
    return 0;
}
