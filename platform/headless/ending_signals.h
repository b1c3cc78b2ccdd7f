// What an ending signal does to a headless run: it ends the run as it would
// have ended it, but first takes with it the temporaries of the shots (and of
// pacer's delay file) that are half way through being put in place, which
// would otherwise stay in the out folder until a later start cleared them.
// The log gets no line for it.
#pragma once

namespace platform::headless {

// For the rest of the process, SIGINT, SIGTERM and SIGHUP remove those
// temporaries, then end it as their default action does; one that was ignored
// when the program started stays ignored. Nothing on Windows, whose
// temporaries are marked for deletion while they are filled.
void removeTemporariesOnEndingSignals();

}  // namespace platform::headless
