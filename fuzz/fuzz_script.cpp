// Fuzzes the headless key-script parser.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = platform::headless::parseScript(
        std::string_view(reinterpret_cast<const char*>(data), size));
    // Events come in time order, or there is an error and no events.
    if (parsed.error && !parsed.events.empty()) __builtin_trap();
    for (std::size_t i = 1; i < parsed.events.size(); ++i)
        if (parsed.events[i].atMs < parsed.events[i - 1].atMs) __builtin_trap();
    return 0;
}
