// What the runs through the shell's screens share: the way to the main menu, and
// reading text back from their graphics shots.
#pragma once

#include <string>

#include "support/png_reader.h"
#include "support/screen_text.h"

namespace shell_shots {

// Past the intro (about 11.4 s): the name, the greeting's key and the wipe.
// The first delay counts from the start, or from a shot made during the intro.
inline const std::string kToTheMenu =
    "12000 text Ann\n"
    "10 key Enter\n"
    "10 key Space\n"
    "1500 shot menu\n";

using testing_support::bitmapText;
using testing_support::cellText;

}  // namespace shell_shots
