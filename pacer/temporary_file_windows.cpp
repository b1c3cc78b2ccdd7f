// The temporary beside the delay file on Windows (see temporary_file_windows.h).
#include "pacer/temporary_file_windows.h"

#include "pacer/temporary_name.h"

namespace pacer {

namespace {

// Makes a uniquely named file that Windows deletes by itself unless it is explicitly kept, and
// sweeps up files left by processes that have ended. A new file is marked for deletion as soon as
// it is open, so a process killed while filling it leaves nothing once its handle closes. The
// caller fills the file, calls keepTemporary while the handle is still open, then closes it and
// moves it into place.
constexpr int kNameAttempts = 100;

// For comparing names only: UTF-8 keeps every name apart.
std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    // The explicit size keeps the terminator out of the count, so the result holds exactly the
    // converted text; a failed measurement gives an empty string.
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length, nullptr, nullptr);
    return result;
}

std::wstring fromUtf8(const std::string& text) {
    if (text.empty()) return {};
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

std::wstring stemIn(const std::wstring& folder, const std::wstring& baseName) {
    return folder + L"\\" + fromUtf8(temporaryStem(utf8(baseName)));
}

// The mark takes effect when the handle closes, so it can be set and withdrawn until then. It
// needs a handle opened with DELETE access.
DWORD markForDeletion(HANDLE file, bool deleted) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) ? 0 : GetLastError();
}

bool isAlive(long pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to look at
    DWORD status = 0;
    // A process object can outlast its process while somebody holds a handle to it, so opening it
    // proves nothing; the exit status decides.
    bool running = GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

}  // namespace

WindowsTemporary createTemporary(const std::wstring& folder, const std::wstring& baseName) {
    WindowsTemporary file;
    const std::wstring prefix = stemIn(folder, baseName) + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        file.name = prefix + std::to_wstring(attempt);
        // CREATE_NEW refuses a name already taken, so process 4120 tries its stem with "4120-0",
        // then "4120-1", up to "4120-99".
        file.handle = CreateFileW(file.name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file.handle != INVALID_HANDLE_VALUE) break;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return file;
    }
    if (file.handle == INVALID_HANDLE_VALUE) return file;
    if (DWORD error = markForDeletion(file.handle, true)) {
        CloseHandle(file.handle);
        DeleteFileW(file.name.c_str());
        file.handle = INVALID_HANDLE_VALUE;
        // Closing and deleting may overwrite the last error, which replaceFile reads to choose its
        // message.
        SetLastError(error);
    }
    return file;
}

DWORD keepTemporary(const WindowsTemporary& file) { return markForDeletion(file.handle, false); }

void removeStaleTemporaries(const std::wstring& folder, const std::wstring& baseName) {
    const std::string base = utf8(baseName);
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileW((stemIn(folder, baseName) + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    // What cannot be removed stays; it never stands in the way of a new run.
    do {
        // The wildcard only narrows the search; the maker's process number read from the name
        // decides.
        long maker = temporaryMaker(utf8(entry.cFileName), base);
        if (maker == 0 || maker == static_cast<long>(GetCurrentProcessId()) || isAlive(maker)) continue;
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        DeleteFileW((folder + L"\\" + entry.cFileName).c_str());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

}  // namespace pacer
