// The host's title carries the join code while nobody has joined, and only
// then; the note itself, which a headless run logs, never holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/title_note.h"

namespace platform::net {
namespace {

TEST(HostTitle, TheCodeIsShownWhileNobodyHasJoined) {
    struct Case {
        const char* note;
        bool anyoneJoined;
        const char* title;
    };
    const std::vector<Case> cases = {
        {"", false, "join code K7Q-2MX-HPR"},
        {"second player left", false, "second player left, join code K7Q-2MX-HPR"},
        {"a watcher left", false, "a watcher left, join code K7Q-2MX-HPR"},
        {"second player joined", true, "second player joined"},
        {"a watcher left, 1 watching", true, "a watcher left, 1 watching"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(titleWithCode(c.note, "K7Q-2MX-HPR", c.anyoneJoined), c.title);
    }
}

}  // namespace
}  // namespace platform::net
