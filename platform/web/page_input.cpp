// What the page is told of a wanted answer (see page_input.h).
#include "platform/web/page_input.h"

namespace platform::web {

const char* pageAnswerKind(const InputWanted& wanted) {
    if (!wanted.typing) return "";
    return wanted.number ? "number" : "text";
}

}  // namespace platform::web
