// The window system's connection on Windows (see event_source.h). Window
// messages arrive in a thread's message queue rather than on a descriptor that
// can be looked at, so every poll pumps, as where the connection is unknown.
#include "platform/window/event_source.h"

namespace platform {

EventSource::EventSource(SDL_Window* window) { (void)window; }

bool EventSource::mayHaveArrived() const { return true; }

}  // namespace platform
