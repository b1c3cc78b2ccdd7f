// Fuzzes the window's key translation: the bytes are a stream of key downs,
// key ups, typed text (UTF-8 of any kind) and ends of batches, as SDL hands
// them over. Every key event must carry one character or "\0" and a scan code,
// and every release must belong to a press.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "platform/window/keymap.h"

namespace {

void check(const std::vector<platform::KeyEvent>& events, std::set<int>& down) {
    for (const auto& event : events) {
        bool character = event.code.size() == 1;
        bool extended = event.code.size() == 2 && event.code[0] == '\0';
        if (event.pressed && !character && !extended) __builtin_trap();
        if (event.pressed) down.insert(event.id);
        else if (down.erase(event.id) == 0) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::KeyTranslator keys;
    std::set<int> down;
    std::size_t at = 0;
    auto next = [&] { return at < size ? data[at++] : 0; };
    while (at < size) {
        switch (next() % 4) {
            case 0: {
                int scancode = next();
                int flags = next();
                keys.keyDown(scancode, (flags & 1) != 0, (flags & 2) != 0);
                break;
            }
            case 1:
                keys.keyUp(next());
                break;
            case 2: {
                std::size_t length = std::min<std::size_t>(next() % 8, size - at);
                keys.text(std::string_view(reinterpret_cast<const char*>(data + at), length));
                at += length;
                break;
            }
            default:
                keys.endOfBatch();
                check(keys.takeEvents(), down);
        }
    }
    keys.endOfBatch();
    check(keys.takeEvents(), down);
    return 0;
}
