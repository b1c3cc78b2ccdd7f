// The table of keys with fixed codes; see key_table.h.
#include "platform/input/key_table.h"

#include <algorithm>
#include <array>

#include "platform/input/key_codes.h"

namespace platform {

namespace {

using namespace keys;

// The keypad's centre key (5) has no extended meaning: it is not here and types
// its digit like any character key.
constexpr std::array kKeys{
    TableKey{"Enter", "Enter", 40, kEnter, 0},
    TableKey{"NumpadEnter", "", 88, kEnter, 0},
    TableKey{"Escape", "Escape", 41, kEscape, 0},
    TableKey{"Backspace", "Backspace", 42, kBackspace, 0},
    TableKey{"Tab", "Tab", 43, kTab, 0},
    TableKey{"ArrowUp", "Up", 82, 0, kScanUp},
    TableKey{"ArrowDown", "Down", 81, 0, kScanDown},
    TableKey{"ArrowLeft", "Left", 80, 0, kScanLeft},
    TableKey{"ArrowRight", "Right", 79, 0, kScanRight},
    TableKey{"Home", "Home", 74, 0, kScanHome},
    TableKey{"End", "End", 77, 0, kScanEnd},
    TableKey{"PageUp", "PageUp", 75, 0, kScanPageUp},
    TableKey{"PageDown", "PageDown", 78, 0, kScanPageDown},
    TableKey{"Insert", "Insert", 73, 0, kScanInsert},
    TableKey{"Delete", "Delete", 76, 0, kScanDelete},
    TableKey{"F1", "F1", 58, 0, kScanF1 + 0},
    TableKey{"F2", "F2", 59, 0, kScanF1 + 1},
    TableKey{"F3", "F3", 60, 0, kScanF1 + 2},
    TableKey{"F4", "F4", 61, 0, kScanF1 + 3},
    TableKey{"F5", "F5", 62, 0, kScanF1 + 4},
    TableKey{"F6", "F6", 63, 0, kScanF1 + 5},
    TableKey{"F7", "F7", 64, 0, kScanF1 + 6},
    TableKey{"F8", "F8", 65, 0, kScanF1 + 7},
    TableKey{"F9", "F9", 66, 0, kScanF1 + 8},
    TableKey{"F10", "F10", 67, 0, kScanF1 + 9},
    TableKey{"F11", "F11", 68, 0, kScanF11},
    TableKey{"F12", "F12", 69, 0, kScanF12},
    TableKey{"Numpad0", "", 98, '0', kScanInsert},
    TableKey{"Numpad1", "", 89, '1', kScanEnd},
    TableKey{"Numpad2", "", 90, '2', kScanDown},
    TableKey{"Numpad3", "", 91, '3', kScanPageDown},
    TableKey{"Numpad4", "", 92, '4', kScanLeft},
    TableKey{"Numpad6", "", 94, '6', kScanRight},
    TableKey{"Numpad7", "", 95, '7', kScanHome},
    TableKey{"Numpad8", "", 96, '8', kScanUp},
    TableKey{"Numpad9", "", 97, '9', kScanPageUp},
    TableKey{"NumpadDecimal", "", 99, '.', kScanDelete},
};

// Scans the table from the top, so the first matching row wins. The pointer leads into the
// constant table itself: it stays valid for the whole run and the caller must not free it. No
// match gives nullptr.
template <typename Match>
const TableKey* findKey(Match match) {
    auto it = std::find_if(kKeys.begin(), kKeys.end(), match);
    return it == kKeys.end() ? nullptr : &*it;
}

}  // namespace

std::span<const TableKey> keyTable() { return kKeys; }

// Keys that put the same code keep separate rows: usage 40 finds Enter and 88 finds NumpadEnter,
// though both put character 13.
const TableKey* keyByUsage(int usage) {
    return findKey([&](const TableKey& key) { return key.usage == usage; });
}

// The match is exact, case included: "ArrowUp" finds a row, "arrowup" and the script word "Up" do
// not.
const TableKey* keyByName(std::string_view name) {
    return findKey([&](const TableKey& key) { return key.name == name; });
}

const TableKey* keyByScriptName(std::string_view name) {
    // Without this test an empty name would find NumpadEnter, the first row whose script name is
    // empty.
    if (name.empty()) return nullptr;  // "" marks the keys without a script name
    return findKey([&](const TableKey& key) { return key.scriptName == name; });
}

// NumLock matters only to rows with both a character and a scan code. Numpad7 gives "7" with it on
// and "\0" plus 71 with it off; F1 has no character and stays extended either way; Enter has no
// scan code and is always the single character 13. An extended code begins with a zero byte, so
// callers must go by the string's length and not treat it as a C string.
std::string keyCode(const TableKey& key, bool numLock) {
    if (key.scanCode != 0 && !(numLock && key.character != 0)) return extended(key.scanCode);
    return std::string(1, key.character);
}

}  // namespace platform
