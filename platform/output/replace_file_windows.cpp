// Replacing a file on Windows (see replace_file.h). rename() will not replace
// an existing file there, so the finished temporary (replace_file_windows.h)
// is moved over the old one with MoveFileExW, which replaces it in one step;
// the move is written through to the disk before it returns, which stands in
// for the folder flush of POSIX systems. The only permission bit Windows keeps
// on a file itself is read-only. A symbolic link is a reparse point; other
// reparse points are files of their own when links are followed.
#include "platform/output/replace_file.h"

#include <windows.h>
#include <winioctl.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/output/replace_file_parts.h"
#include "platform/output/replace_file_windows.h"

namespace platform {

namespace {

namespace fs = std::filesystem;
using replace_parts::folderOf;
using Cause = ReplaceFailure::Cause;

constexpr int kMostLinks = 40;
constexpr int kNameAttempts = 100;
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

// Each step throws the failure it meets; replaceFile hands it back.
[[noreturn]] void fail(DWORD error) {
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL || error == kQuotaExceeded)
        throw ReplaceFailure{Cause::diskFull, ENOSPC};
    bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    throw ReplaceFailure{Cause::refused, missing ? ENOENT : EACCES};
}

[[noreturn]] void failTaken(Cause cause) { throw ReplaceFailure{cause}; }

bool isAbsolute(const std::wstring& path) {
    return path.starts_with(L"\\") || path.starts_with(L"/") || (path.size() > 1 && path[1] == L':');
}

// Where the symbolic link at `path` leads, as written in it; nothing when
// `path` is no symbolic link.
std::optional<fs::path> linkTarget(const fs::path& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return std::nullopt;
    HANDLE link = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (link == INVALID_HANDLE_VALUE) fail(GetLastError());
    alignas(ULONG) std::byte data[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
    DWORD size = 0;
    BOOL read = DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, data, sizeof data, &size, nullptr);
    DWORD error = GetLastError();
    CloseHandle(link);
    if (!read) fail(error);
    SymbolicLinkData head{};
    if (size < sizeof head) return std::nullopt;
    std::memcpy(&head, data, sizeof head);
    if (head.tag != kSymbolicLinkTag || sizeof head + head.printNameOffset + head.printNameLength > size)
        return std::nullopt;
    std::wstring target(head.printNameLength / sizeof(wchar_t), L'\0');
    std::memcpy(target.data(), data + sizeof head + head.printNameOffset, head.printNameLength);
    if ((head.flags & kRelativeLink) || !isAbsolute(target)) return folderOf(path).native() + L"\\" + target;
    return target;
}

// The file that gets the content: `path` itself, or where the link at `path`
// leads (through further links). A link may lead to a file not there yet.
fs::path fileBehind(const fs::path& path, bool& throughLink) {
    fs::path current = path;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        auto target = linkTarget(current);
        if (!target) return current;
        current = *target;
        throughLink = true;
    }
    fail(ERROR_CANT_RESOLVE_FILENAME);
}

// A file on a disk, not a device or a pipe.
bool isOrdinaryFile(const fs::path& path) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ordinary = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return ordinary;
}

// Refuses what the rules keep from being replaced (see ReplaceRules). A
// folder and a device are never replaced here.
void checkReplaceable(const fs::path& file, bool throughLink, const ReplaceRules& rules) {
    DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
        fail(error);
    }
    if (!rules.followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) failTaken(Cause::takenByLink);
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) failTaken(Cause::takenByOther);
    if (rules.keepPermissions && (attributes & FILE_ATTRIBUTE_READONLY)) fail(ERROR_ACCESS_DENIED);
    if (throughLink && !isOrdinaryFile(file)) failTaken(Cause::takenByOther);
}

DWORD markForDeletion(HANDLE file, bool deleted) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) ? 0 : GetLastError();
}

}  // namespace

namespace replace_parts {

WindowsTemporary::WindowsTemporary(const fs::path& file) : file_(file) {
    for (int attempt = 0;; ++attempt) {
        if (attempt == kNameAttempts) fail(ERROR_FILE_EXISTS);
        name_ = temporaryName(file, static_cast<long>(GetCurrentProcessId()), attempt);
        handle_ = CreateFileW(name_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
        if (handle_ != INVALID_HANDLE_VALUE) break;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) fail(error);
    }
    if (DWORD error = markForDeletion(handle_, true)) {
        CloseHandle(handle_);
        DeleteFileW(name_.c_str());
        fail(error);
    }
}

WindowsTemporary::~WindowsTemporary() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (kept_) DeleteFileW(name_.c_str());
}

void WindowsTemporary::write(std::string_view content) {
    while (!content.empty()) {
        DWORD written = 0;
        DWORD chunk = content.size() > 65536 ? 65536 : static_cast<DWORD>(content.size());
        if (!WriteFile(handle_, content.data(), chunk, &written, nullptr)) fail(GetLastError());
        if (written == 0) fail(ERROR_DISK_FULL);
        content.remove_prefix(written);
    }
}

void WindowsTemporary::flush() {
    if (!FlushFileBuffers(handle_)) fail(GetLastError());
}

void WindowsTemporary::keepAndClose() {
    if (DWORD error = markForDeletion(handle_, false)) fail(error);
    kept_ = true;
    BOOL closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    if (!closed) fail(GetLastError());
}

void WindowsTemporary::moveIntoPlace() {
    if (!MoveFileExW(name_.c_str(), file_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail(GetLastError());
    kept_ = false;
}

}  // namespace replace_parts

// Nothing to do: a temporary is marked for deletion while it is filled, and the
// name a kill leaves between the last two steps goes at a later start.
void removeTemporariesNow() {}

struct PreparedReplacement::State {
    fs::path file;  // the one that gets the content, behind any links
    bool throughLink = false;
    ReplaceRules rules;
    std::optional<replace_parts::WindowsTemporary> temporary;
};

PreparedReplacement::PreparedReplacement(std::unique_ptr<State> state) : state_(std::move(state)) {}
PreparedReplacement::PreparedReplacement(PreparedReplacement&&) noexcept = default;
PreparedReplacement& PreparedReplacement::operator=(PreparedReplacement&&) noexcept = default;
PreparedReplacement::~PreparedReplacement() = default;

std::optional<ReplaceFailure> PreparedReplacement::putInPlace() {
    const auto state = std::move(state_);
    if (!state) return ReplaceFailure{Cause::refused, EINVAL};
    try {
        // Whatever took the name meanwhile is refused as it would have been before.
        checkReplaceable(state->file, state->throughLink, state->rules);
        state->temporary->moveIntoPlace();
    } catch (const ReplaceFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

std::variant<PreparedReplacement, ReplaceFailure> prepareReplacement(const fs::path& path, std::string_view content,
                                                                     const ReplaceRules& rules) {
    try {
        auto state = std::make_unique<PreparedReplacement::State>();
        state->rules = rules;
        state->file = rules.followLinks ? fileBehind(path, state->throughLink) : path;
        checkReplaceable(state->file, state->throughLink, rules);
        replace_parts::removeStaleTemporaries(state->file);
        auto& temporary = state->temporary.emplace(state->file);
        temporary.write(content);
        if (rules.durable) temporary.flush();
        temporary.keepAndClose();
        return PreparedReplacement(std::move(state));
    } catch (const ReplaceFailure& failure) {
        return failure;
    }
}

}  // namespace platform
