/*
 * Checks how platform::windowTitle builds a window title from a base title and a TitleNotes value.
 * Each table row sets some of the notes, and the loop compares the returned text with the string
 * written beside them.
 */
#include "platform/window/title.h"

#include <gtest/gtest.h>

namespace {

using platform::TitleNotes;

// The notes come in one order however they are combined, and an empty one
// leaves no empty parentheses.
TEST(WindowTitle, NotesFollowTheTitleInOneOrder) {
    struct Case {
        TitleNotes notes;
        const char* expected;
    };
    // Notes left out of a row keep their defaults. Designated initialisers must follow the
    // declaration order of TitleNotes: paused, muted, network, screenshot.
    const Case cases[]{
        {{}, "Tabletop"},
        {{.paused = true}, "Tabletop (paused)"},
        {{.muted = true}, "Tabletop (muted)"},
        {{.paused = true, .muted = true}, "Tabletop (paused) (muted)"},
        {{.network = "waiting for the other player"}, "Tabletop (waiting for the other player)"},
        {{.screenshot = "saved tabletop-0003.png"}, "Tabletop (saved tabletop-0003.png)"},
        {{.muted = true, .screenshot = "saved /p/tabletop-0001.png"}, "Tabletop (muted) (saved /p/tabletop-0001.png)"},
        {{.paused = true, .muted = true, .network = "online", .screenshot = "saved t-0001.png"},
         "Tabletop (paused) (muted) (online) (saved t-0001.png)"},
        {{.paused = true, .network = "", .screenshot = ""}, "Tabletop (paused)"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::windowTitle("Tabletop", c.notes), c.expected);
}

}  // namespace
