// The ending signals of a headless run on Windows (see ending_signals.h): a
// temporary there is marked for deletion while it is filled, so the system
// takes it with a killed run, and the name that a kill between the last two
// steps leaves goes at a later start.
#include "platform/headless/ending_signals.h"

namespace platform::headless {

void removeTemporariesOnEndingSignals() {}

}  // namespace platform::headless
