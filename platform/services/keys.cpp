// The platform's keyboard services: the keys the backend reports go into the
// keyboard queue (input/keyboard.h), and the programs take them from there.
#include "platform/services/platform.h"

namespace platform {

void Platform::takeKeys() { keyboard_.accept(backend_.takeKeyEvents(), backend_.nowMs()); }

std::string Platform::pollKey() {
    backend_.polled();
    takeKeys();
    return keyboard_.empty() ? std::string() : keyboard_.pop();
}

// The next key, waiting for it without burning the processor.
std::string Platform::nextKey() {
    for (;;) {
        takeKeys();
        if (!keyboard_.empty()) return keyboard_.pop();
        backend_.idle();
    }
}

void Platform::waitForKey() { nextKey(); }

}  // namespace platform
