// The text screen as plain lines for a pipe or a file: each row is printed
// once it has changed, without trailing blanks and without escape sequences.
#pragma once

#include <array>
#include <string>

#include "platform/screen.h"

namespace platform {

// Row `row` (from 0) of the text screen as text, trailing blanks cut.
std::string textRow(const Screen& screen, int row);

class LinePrinter {
public:
    // The rows that changed since they were last printed, in row order, each
    // ending in a line feed. A row that only gained text at its end since it
    // was printed is the echo of an answer being typed, which the user's own
    // input already holds, so it is not printed again.
    std::string changedRows(const Screen& screen);

private:
    std::array<std::string, kTextRows> printed_{};
};

}  // namespace platform
