// The keys that put a fixed code in the keyboard queue, whatever they type:
// Enter, Escape, Backspace, Tab, the extended keys ("\0" + PC scan code) and the
// keypad keys whose meaning follows NumLock. Each is named as the browser names
// it (KeyboardEvent.code) and numbered by its USB keyboard usage, which is also
// SDL's scan code, so that the window and the browser give the same codes.
// The headless key script names the same keys in its own, shorter words; the
// keypad's keys it leaves unnamed, since a script types their characters.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace platform {

struct TableKey {
    std::string_view name;
    std::string_view scriptName;  // "" where a key script cannot name it
    int usage;
    char character;  // what it puts (with NumLock on, for the keypad); 0 for none
    int scanCode;    // its extended key's PC scan code (NumLock off); 0 for none
};

std::span<const TableKey> keyTable();
// Nothing when the key is not in the table.
const TableKey* keyByUsage(int usage);
const TableKey* keyByName(std::string_view name);
const TableKey* keyByScriptName(std::string_view name);

// A keypad key: a character with NumLock on, an extended key with it off.
inline bool followsNumLock(const TableKey& key) { return key.character != 0 && key.scanCode != 0; }
// The code the key puts in the queue.
std::string keyCode(const TableKey& key, bool numLock);

}  // namespace platform
