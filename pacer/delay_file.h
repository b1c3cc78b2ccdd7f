// The delay file "delay.txt": one line with the delay count in the form that
// writeNumber puts in a file, then CR LF. It is replaced in one step, so that
// at every moment it holds either the old number or the new one, whole.
#pragma once

#include <string>

namespace pacer {

inline constexpr const char* kDelayFileName = "delay.txt";

// The file's whole content for `delay` ("250\r\n", "150.5\r\n").
std::string delayFileContent(float delay);

// Puts `content` in the file at `path`, creating it when it is missing, and
// flushes it to the disk. Throws PlatformFailure with "Path/File access error"
// when the file may not be replaced (no write permission bit, a folder that
// takes no new file) and "Disk full" when the content does not fit; the old
// file is then as it was and nothing is left beside it. When `path` is a link,
// the file it leads to is replaced and the link stays; a link that leads to
// anything but a regular file (or to nothing: that file is created) is
// refused. A new file gets 0666 less the creation mask, an old one keeps its
// permission bits.
void replaceDelayFile(const std::string& path, const std::string& content);

}  // namespace pacer
