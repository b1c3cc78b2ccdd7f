// ALSA's library writes its own lines on standard error when it finds no sound
// card (SDL reaches it through its ALSA driver). The window says so in one line
// of its own instead, so those lines are silenced.
#pragma once

namespace platform {

// Silences ALSA's messages for the rest of the run, when ALSA's library is on
// the machine at all; nothing otherwise.
void silenceAlsaMessages();

}  // namespace platform
