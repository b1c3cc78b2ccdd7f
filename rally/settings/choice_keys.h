// The five keys the options menu and its pickers answer to; every other key is
// ignored by both.
#pragma once

#include <string>

#include "platform/services/platform.h"

namespace rally {

enum class ChoiceKey { none, up, down, choose, leave };

inline ChoiceKey classifyChoiceKey(const std::string& key) {
    using namespace platform::keys;
    if (isChar(key, kEscape)) return ChoiceKey::leave;
    if (isChar(key, kEnter) || isChar(key, kBlank)) return ChoiceKey::choose;
    if (isExtended(key, kScanUp)) return ChoiceKey::up;
    if (isExtended(key, kScanDown)) return ChoiceKey::down;
    return ChoiceKey::none;
}

// Polls until one of the five keys arrives.
inline ChoiceKey awaitChoiceKey(platform::Platform& io) {
    ChoiceKey key = ChoiceKey::none;
    while (key == ChoiceKey::none) key = classifyChoiceKey(io.pollKey());
    return key;
}

}  // namespace rally
