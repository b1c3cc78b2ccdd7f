// The browser's page is told what typed answer the program waits for, and
// nothing of what a second player elsewhere may give.
#include <gtest/gtest.h>

#include <string>

#include "platform/web/page_input.h"

namespace {

using platform::InputWanted;
using platform::RemoteInput;
using platform::web::pageAnswerKind;

struct KindCase {
    InputWanted wanted;
    const char* kind;
};

TEST(WebInput, ThePageHearsOfTypedAnswersOnly) {
    const KindCase cases[] = {
        {{false, false, RemoteInput::none}, ""},
        {{true, false, RemoteInput::none}, "text"},
        {{true, true, RemoteInput::none}, "number"},
        // The remote player's part changes nothing for the page.
        {{true, false, RemoteInput::typing}, "text"},
        {{true, true, RemoteInput::typing}, "number"},
        {{false, false, RemoteInput::upDown, {"8", "2"}}, ""},
        // A number flag without typing is no answer wanted.
        {{false, true, RemoteInput::none}, ""},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.wanted.typing ? " typing" : "") + (c.wanted.number ? " number" : ""));
        EXPECT_STREQ(pageAnswerKind(c.wanted), c.kind);
    }
}

}  // namespace
