// Fuzzes the terminal's key decoder: the bytes arrive in pieces (the first
// byte sets the piece length), as reads from a terminal do. Every key must be
// one character or "\0" and a scan code, and a flush leaves nothing waiting.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/key_decoder.h"

namespace {

void check(const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        bool character = key.size() == 1;
        bool extended = key.size() == 2 && key[0] == '\0';
        if (!character && !extended) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 16;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    platform::KeyDecoder decoder;
    while (!bytes.empty()) {
        check(decoder.feed(bytes.substr(0, piece)));
        bytes.remove_prefix(std::min(piece, bytes.size()));
    }
    check(decoder.flush());
    if (decoder.waiting()) __builtin_trap();
    for (unsigned char byte : std::string_view(reinterpret_cast<const char*>(data), size))
        if (platform::plainByteKey(byte).size() > 1) __builtin_trap();
    return 0;
}
