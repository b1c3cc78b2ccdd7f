// What the page is told of the answer the program waits for: "text" while the
// line input reads a typed answer, "number" while that answer is a number, ""
// while none is wanted. The page focuses a text field then, so that a phone
// shows its keyboard; a second player elsewhere is no business of the page's.
// Nothing here calls the browser, so that it can be tested on its own.
#pragma once

#include "platform/backend.h"

namespace platform::web {

const char* pageAnswerKind(const InputWanted& wanted);

}  // namespace platform::web
