// The names of the temporaries beside the delay file, the same on every
// system: "." baseName ".new-" PID "-" N, so that a later run can tell whose
// each one was.
#pragma once

#include <string>
#include <string_view>

namespace pacer {

// What every temporary for `baseName` starts with.
std::string temporaryStem(const std::string& baseName);

// The process that made `name`, when it is one of the temporaries for
// `baseName`; 0 otherwise.
long temporaryMaker(std::string_view name, const std::string& baseName);

}  // namespace pacer
