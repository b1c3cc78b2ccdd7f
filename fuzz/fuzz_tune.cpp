// Fuzzes the music-string parser.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/forms/tune.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto notes = platform::parseTune(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!notes) return 0;
    for (const auto& note : *notes) {
        // Every note is a finite, non-negative sound whose sounding part fits in it.
        if (!std::isfinite(note.frequencyHz) || note.frequencyHz < 0) __builtin_trap();
        if (!(note.lengthMs >= 0) || !std::isfinite(note.lengthMs) || !(note.soundingMs >= 0) ||
            note.soundingMs > note.lengthMs + 1e-9)
            __builtin_trap();
    }
    return 0;
}
