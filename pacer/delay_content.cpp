// The delay file's content (see delay_file.h), the same on every system.
#include "pacer/delay_file.h"

#include "platform/numbers.h"

namespace pacer {

std::string delayFileContent(float delay) { return platform::numberText(delay) + "\r\n"; }

}  // namespace pacer
