// Outside text (a path, a name, a command-line argument) as a message may show
// it: whatever a terminal could take as a control is written as an escape, so
// a message stays one line that says what it was given and does nothing else.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` with printable ASCII and well-formed UTF-8 kept as they are, and every
// other byte escaped: "\n", "\r", "\t", else "\xNN" ("\x1b" for Escape). The
// controls of Unicode's second block (U+0080 to U+009F) are escaped as their
// two bytes, since some terminals obey them as they obey Escape sequences.
std::string escapedForMessage(std::string_view text);

// Why the system refused a write, in the words every message of the host
// uses: "the disk is full" for a full disk or quota, else the system's own.
std::string writeFailureText(int error);

}  // namespace platform
