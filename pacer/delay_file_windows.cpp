// Writing the delay file on Windows (see delay_file.h). rename() will not
// replace an existing file there, so the finished temporary file is moved over
// the old one with MoveFileExW, which replaces it in one step; the move is
// written through to the disk before it returns, which stands in for the
// folder flush of POSIX systems. The new file takes its permissions from the
// folder; the only permission bit Windows keeps on the file itself, read-only,
// is refused before anything is written.
#include "pacer/delay_file.h"

#include <windows.h>

#include <string_view>

#include "platform/platform.h"

namespace pacer {

namespace {

constexpr int kTemporaryNameAttempts = 100;
// ERROR_DISK_QUOTA_EXCEEDED, which the MinGW headers lack.
constexpr DWORD kQuotaExceeded = 1295;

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

std::size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

std::string folderOf(const std::string& path) {
    auto slash = lastSeparator(path);
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

std::string baseNameOf(const std::string& path) {
    auto slash = lastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withSeparator(const std::string& folder) {
    return folder.back() == '/' || folder.back() == '\\' ? folder : folder + "\\";
}

// Refuses a folder and a read-only file; a missing file is created.
void checkReplaceable(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return;
        failWith(error);
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) failWith(ERROR_ACCESS_DENIED);
}

// A new file beside `path`, open for writing; its name goes to `name`.
HANDLE createTemporary(const std::string& path, std::wstring& name) {
    std::string stem = withSeparator(folderOf(path)) + "." + baseNameOf(path) + ".new-" +
                       std::to_string(GetCurrentProcessId()) + "-";
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        name = wide(stem + std::to_string(attempt));
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) failWith(error);
    }
    failWith(ERROR_FILE_EXISTS);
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
    const std::wstring target = wide(path);
    checkReplaceable(target);
    std::wstring temporary;
    HANDLE file = createTemporary(path, temporary);
    DWORD error = writeAndFlush(file, content);
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    if (error == 0 &&
        !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        DeleteFileW(temporary.c_str());
        failWith(error);
    }
}

}  // namespace pacer
