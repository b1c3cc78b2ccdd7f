// The key codes the keyboard queue holds and pollKey returns: one character
// for a key that types, or "\0" and the PC scan code for an extended key.
#pragma once

#include <string>

namespace platform {

// Key codes as pollKey returns them.
namespace keys {
inline constexpr char kEnter = 13;
inline constexpr char kEscape = 27;
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kBlank = 32;
inline constexpr int kScanUp = 72;
inline constexpr int kScanDown = 80;
inline constexpr int kScanLeft = 75;
inline constexpr int kScanRight = 77;
inline constexpr int kScanHome = 71;
inline constexpr int kScanEnd = 79;
inline constexpr int kScanPageUp = 73;
inline constexpr int kScanPageDown = 81;
inline constexpr int kScanInsert = 82;
inline constexpr int kScanDelete = 83;
inline constexpr int kScanF1 = 59;   // F1 to F10 are 59 to 68
inline constexpr int kScanF11 = 133;
inline constexpr int kScanF12 = 134;

// The two-character code of an extended key.
inline std::string extended(int scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}
inline bool isExtended(const std::string& key, int scanCode) {
    return key.size() == 2 && key[0] == '\0' &&
           static_cast<unsigned char>(key[1]) == scanCode;
}
inline bool isChar(const std::string& key, char c) { return key.size() == 1 && key[0] == c; }
}  // namespace keys

}  // namespace platform
