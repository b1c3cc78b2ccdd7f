// Writing the delay file on Windows (see delay_file.h). rename() will not
// replace an existing file there, so the finished temporary file is moved over
// the old one with MoveFileExW, which replaces it in one step; the move is
// written through to the disk before it returns, which stands in for the
// folder flush of POSIX systems. The new file takes its permissions from the
// folder; the only permission bit Windows keeps on the file itself, read-only,
// is refused before anything is written. A symbolic link is a reparse point:
// the file it leads to is replaced, and the link stays.
#include "pacer/delay_file.h"

#include <windows.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

#include "pacer/temporary_file_windows.h"
#include "platform/platform.h"

namespace pacer {

namespace {

constexpr int kMostLinks = 40;
// ERROR_DISK_QUOTA_EXCEEDED, which the MinGW headers lack.
constexpr DWORD kQuotaExceeded = 1295;
constexpr ULONG kSymbolicLinkTag = 0xA000000C;  // IO_REPARSE_TAG_SYMLINK
constexpr ULONG kRelativeLink = 1;              // SYMLINK_FLAG_RELATIVE

// The head of a symbolic link's reparse data; the names follow it.
struct SymbolicLinkData {
    ULONG tag;
    USHORT dataLength;
    USHORT reserved;
    USHORT substituteNameOffset;
    USHORT substituteNameLength;
    USHORT printNameOffset;
    USHORT printNameLength;
    ULONG flags;
};

[[noreturn]] void failWith(DWORD error) {
    bool full = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL || error == kQuotaExceeded;
    throw platform::PlatformFailure(full ? platform::kDiskFull : platform::kPathFileAccessError);
}

// Names as the C library's narrow functions take them, in the ANSI code page,
// so that rally's fopen of the same name finds the same file.
std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) failWith(ERROR_INVALID_NAME);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

std::wstring folderOf(const std::wstring& path) {
    auto slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring baseNameOf(const std::wstring& path) {
    auto slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool isAbsolute(const std::wstring& path) {
    return path.starts_with(L"\\") || path.starts_with(L"/") || (path.size() > 1 && path[1] == L':');
}

// Where the symbolic link at `path` leads, as written in it; nothing when
// `path` is no symbolic link (other reparse points are files of their own).
std::optional<std::wstring> linkTarget(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return std::nullopt;
    HANDLE link = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (link == INVALID_HANDLE_VALUE) failWith(GetLastError());
    alignas(ULONG) std::byte data[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
    DWORD size = 0;
    BOOL read = DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, data, sizeof data, &size, nullptr);
    DWORD error = GetLastError();
    CloseHandle(link);
    if (!read) failWith(error);
    SymbolicLinkData head{};
    if (size < sizeof head) return std::nullopt;
    std::memcpy(&head, data, sizeof head);
    if (head.tag != kSymbolicLinkTag || sizeof head + head.printNameOffset + head.printNameLength > size)
        return std::nullopt;
    std::wstring target(head.printNameLength / sizeof(wchar_t), L'\0');
    std::memcpy(target.data(), data + sizeof head + head.printNameOffset, head.printNameLength);
    if ((head.flags & kRelativeLink) || !isAbsolute(target)) return folderOf(path) + L"\\" + target;
    return target;
}

// The file that gets the new content: `path` itself, or where the link at
// `path` leads (through further links), so that a link stays a link. A link
// may lead to a file that is not there yet.
std::wstring fileBehind(const std::wstring& path, bool& throughLink) {
    std::wstring current = path;
    throughLink = false;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        auto target = linkTarget(current);
        if (!target) return current;
        current = *target;
        throughLink = true;
    }
    failWith(ERROR_CANT_RESOLVE_FILENAME);
}

// A file on a disk, not a device or a pipe.
bool isOrdinaryFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ordinary = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return ordinary;
}

// Refuses a folder and a read-only file, and behind a link anything but an
// ordinary file: moving over a device that a link leads to would take it away
// from everybody else. A missing file is created.
void checkReplaceable(const std::wstring& file, bool throughLink) {
    DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return;
        failWith(error);
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE))
        failWith(ERROR_ACCESS_DENIED);
    if (throughLink && !isOrdinaryFile(file)) failWith(ERROR_ACCESS_DENIED);
}

// 0 when all of `content` is on the disk, else the error.
DWORD writeAndFlush(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        DWORD written = 0;
        DWORD chunk = content.size() > 65536 ? 65536 : static_cast<DWORD>(content.size());
        if (!WriteFile(file, content.data(), chunk, &written, nullptr)) return GetLastError();
        if (written == 0) return ERROR_DISK_FULL;
        content.remove_prefix(written);
    }
    return FlushFileBuffers(file) ? 0 : GetLastError();
}

}  // namespace

void replaceFile(const std::string& path, const std::string& content) {
    bool throughLink = false;
    const std::wstring file = fileBehind(wide(path), throughLink);
    checkReplaceable(file, throughLink);
    const std::wstring folder = folderOf(file), baseName = baseNameOf(file);
    removeStaleTemporaries(folder, baseName);
    WindowsTemporary temporary = createTemporary(folder, baseName);
    if (temporary.handle == INVALID_HANDLE_VALUE) failWith(GetLastError());
    DWORD error = writeAndFlush(temporary.handle, content);
    if (error == 0) error = keepTemporary(temporary);
    if (!CloseHandle(temporary.handle) && error == 0) error = GetLastError();
    if (error == 0 && !MoveFileExW(temporary.name.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        DeleteFileW(temporary.name.c_str());  // already gone when it was never kept
        failWith(error);
    }
}

}  // namespace pacer
