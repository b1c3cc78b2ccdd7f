// The delay file (see delay_file.h): the user's own file, so a link to it is
// followed and its permissions count, and it is to survive a power cut.
#include "pacer/delay_file.h"

#include "platform/failure.h"
#include "platform/forms/numbers.h"
#include "platform/output/replace_file.h"
#include "platform/system/system.h"

namespace pacer {

std::string delayFileContent(float delay) { return platform::numberText(delay) + "\r\n"; }

void replaceDelayFile(const std::string& path, const std::string& content) {
    auto failure = platform::replaceFile(platform::pathOfUtf8(path), content,
                                         {.followLinks = true, .keepPermissions = true, .durable = true});
    if (!failure) return;
    bool full = failure->cause == platform::ReplaceFailure::Cause::diskFull;
    throw platform::PlatformFailure(full ? platform::kDiskFull : platform::kPathFileAccessError);
}

}  // namespace pacer
