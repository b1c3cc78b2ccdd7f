// When the browser backend hands control to the page while the program paces
// itself (see page_pacing.h).
#include "platform/web/page_pacing.h"

#include <algorithm>

namespace platform::web {

PageWait PagePacing::sleep(double nowMs, double deadlineMs, bool hurry) const {
    if (nowMs >= deadlineMs) return {nowMs - letInMs_ >= kLongestAwayMs, nowMs};
    if (hurry) return {true, deadlineMs};
    return {true, std::max(deadlineMs, letInMs_ + kLetInGapMs)};
}

}  // namespace platform::web
