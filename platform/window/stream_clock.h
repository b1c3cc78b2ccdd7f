// The sound stream's place on the program clock.
#pragma once

namespace platform {

// Where on the program clock the next buffer of samples starts. A device never
// runs at exactly the program clock's pace; the stream is moved back onto the
// clock only while nothing sounds, so that every tone keeps its exact length in
// samples. While sound goes on and on, it is pulled in gently once it is off by
// more than a little, and made to jump only when it is far off (a stalled
// device, a suspended machine).
double nextStreamMs(double streamMs, double programMs, bool started, bool quiet);

}  // namespace platform
