// The temporary file from which the delay file is moved into place on Windows.
// Windows has no unnamed files, so the temporary is marked for deletion from
// the moment it is made: a run killed while it is filled leaves nothing
// behind, because the system deletes the file with the last handle. The mark
// is taken off just before the move. Names that a killed run left all the
// same (between those two steps) are removed by the next run.
#pragma once

#include <windows.h>

#include <string>

namespace pacer {

struct WindowsTemporary {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring name;
};

// A new file open for writing in `folder`, to end up as `baseName` there;
// INVALID_HANDLE_VALUE with GetLastError() set when it cannot be made.
WindowsTemporary createTemporary(const std::wstring& folder, const std::wstring& baseName);

// Takes the deletion mark off; 0 or the error.
DWORD keepTemporary(const WindowsTemporary& file);

// Removes the temporaries for `baseName` in `folder` that runs no longer alive
// left behind. Only names of this program's own form are touched.
void removeStaleTemporaries(const std::wstring& folder, const std::wstring& baseName);

}  // namespace pacer
