// Fuzzes the line input's answer parsing: text, real and integer answers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/forms/line_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view typed(reinterpret_cast<const char*>(data), size);
    auto text = platform::parseTextAnswer(typed);
    if (text && text->size() > typed.size()) __builtin_trap();
    (void)platform::parseRealAnswer(typed);
    (void)platform::parseIntegerAnswer(typed);
    return 0;
}
