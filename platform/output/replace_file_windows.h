// The temporary from which a file is moved into place on Windows. Windows has
// no unnamed files, so the temporary is marked for deletion from the moment it
// is made: a run killed while it is filled leaves nothing behind, because the
// system deletes the file with its last handle. The mark is taken off just
// before the move; a name that a kill between the two leaves is removed by the
// next replacement beside it.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string_view>

namespace platform::replace_parts {

// Each step throws ReplaceFailure (replace_file.h) when it fails.
class WindowsTemporary {
public:
    // A new file beside `file`, open for writing.
    explicit WindowsTemporary(const std::filesystem::path& file);
    // Closes the handle: the file goes with it unless it was kept, and a kept
    // one that was not moved into place is deleted.
    ~WindowsTemporary();
    WindowsTemporary(const WindowsTemporary&) = delete;
    WindowsTemporary& operator=(const WindowsTemporary&) = delete;

    HANDLE handle() const { return handle_; }
    void write(std::string_view content);
    void flush();
    // Takes the deletion mark off and closes the file.
    void keepAndClose();
    void moveIntoPlace();

private:
    std::filesystem::path file_;
    std::filesystem::path name_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool kept_ = false;
};

}  // namespace platform::replace_parts
