// Brings a colour terminal from what it shows to the text screen, with ANSI
// escape sequences, rewriting only the cells that look different. The graphics
// screen has no terminal form: while it is in force the terminal shows nothing.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/screen.h"

namespace platform {

// The SGR parameter of a PC text colour (0 to 15) as a foreground.
int ansiForeground(int pcColour);

class AnsiScreen {
public:
    // The bytes to write; `rows` and `columns` are the terminal's size, and
    // cells beyond it are left out.
    std::string update(const Screen& screen, int rows, int columns);
    // The terminal's content is unknown (it was resized): redraw everything.
    void invalidate() { mode_.reset(); }

private:
    static constexpr int kLongestBlankGap = 6;
    bool blankGap(int row, int fromColumn, int toColumn) const;

    std::optional<ScreenMode> mode_;  // what the terminal shows; none: unknown
    std::array<TextCell, kTextColumns * kTextRows> shown_{};
};

}  // namespace platform
