// A cheap look at the window system's connection: whether anything has arrived
// on it. Pumping SDL's events costs a handful of system calls (tens of
// microseconds); a key loop that is busy between its polls, such as a match
// frame, asks this first and pumps only when something is there.
#pragma once

#include <SDL.h>

namespace platform {

class EventSource {
public:
    explicit EventSource(SDL_Window* window);
    // False only when nothing has arrived on the connection. Events read off it
    // by the presenter's thread wait for the next full pump, which every sleep
    // and nap makes, and a busy loop at least every few milliseconds.
    bool mayHaveArrived() const;

private:
    int descriptor_ = -1;  // the display connection; -1: unknown, always pump
};

}  // namespace platform
