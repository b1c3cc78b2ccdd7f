// The temporary file from which the delay file is renamed into place. It has no
// name while it is filled, so a kill at any moment before the last step leaves
// nothing behind; it gets one only for the rename. Names that a killed run left
// all the same (between those two steps, or where the file system has no
// unnamed files) are removed by the next run.
#pragma once

#include <string>

namespace pacer {

// A file open for writing in `folder`, to end up as `baseName` there. Its
// permission bits are 0666 less the creation mask. Returns -1 with errno set
// when it cannot be made.
struct TemporaryFile {
    int fd = -1;
    bool named = false;      // has `name` in the folder
    std::string name;        // its path once named
    std::string namePrefix;  // its path but for the attempt number
};
TemporaryFile createTemporary(const std::string& folder, const std::string& baseName);

// Gives `file` its name (when it has none yet); 0 or the error.
int nameTemporary(TemporaryFile& file);

// Removes the temporaries for `baseName` in `folder` that runs no longer alive
// left behind. Only names of this program's own form are touched.
void removeStaleTemporaries(const std::string& folder, const std::string& baseName);

}  // namespace pacer
