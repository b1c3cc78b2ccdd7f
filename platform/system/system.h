// The few things POSIX systems and Windows offer in different forms, each behind
// one small function. system_posix.cpp and system_windows.cpp implement them;
// the build takes the one for its target.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The local calendar time of `when`.
std::tm localTime(std::time_t when);

// std::fopen with `path` in the system's own form (wide on Windows).
std::FILE* openFile(const std::filesystem::path& path, const char* mode);

// A new file at `path`, open for writing bytes; nullptr with errno EEXIST when
// something of that name is already there, which is never replaced.
std::FILE* createNewFile(const std::filesystem::path& path);

// Gives the entry `from` the name `to` in one step, never in place of
// something already there: 0, or the errno (EEXIST when `to` is taken).
int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// lstat: what the entry `path` itself is, a symbolic link not followed
// (Windows tells of the file it leads to). 0, or the errno.
int entryStatus(const std::string& path, struct stat& info);

// What holds the name `path` itself, a symbolic link not followed (Windows
// tells of the file a link leads to); `error` is set when it cannot be told.
enum class EntryKind { none, regular, link, other, unknown };
EntryKind entryKind(const std::filesystem::path& path, int& error);

// A regular file opened for reading bytes; nullptr otherwise, with errno
// ENOENT when nothing has the name and EINVAL for anything but a regular file
// (a pipe or a device fails without blocking the open).
std::FILE* openRegularFile(const std::string& name);

// A log at `path`, open for writing bytes from its start: a regular file of
// that name, emptied, or a new one. Never opened through a link, and a pipe
// there is never waited on; nullptr with errno set when it cannot be opened
// (EINVAL when something other than a regular file holds the name).
std::FILE* openLogFile(const std::filesystem::path& path);

// A program with a window of its own (no console of its own on Windows) that
// was started from a console writes its messages there; standard streams that
// lead elsewhere (a file, a pipe) stay as they are.
void reachParentConsole();

// True when standard input and output both reach the user's terminal or
// console (not a pipe, a file or the null device).
bool standardStreamsAreTerminal();
// True when standard output alone reaches a terminal that draws UTF-8 text
// in colours given by escape sequences (on Windows, a console, once asked to
// take them and UTF-8; not a terminal that names itself "dumb").
bool standardOutputDrawsInColour();
// Writes `utf8` to standard output and says true when that is a Windows
// console, wide (WriteConsoleW): the C runtime's streams turn text through the
// ANSI code page there even once the console takes UTF-8. False, writing
// nothing, for anything else (elsewhere, a pipe or a file): the caller writes
// to its stream as ever.
bool writeToConsole(std::string_view utf8);

// This process's id, and whether the process `id` is still running (one that
// is there but not ours to look at counts as running).
long currentProcess();
bool processIsAlive(long id);

// The path that the C library's narrow file functions (fopen, open) take
// `name` for: on Windows they read it in the ANSI code page.
std::filesystem::path pathOfNarrowName(const std::string& name);

// The size in bytes of the file open as `file`, and that file cut back to its
// first `size` bytes; each 0 or the errno.
int openFileSize(std::FILE* file, std::uintmax_t& size);
int cutOpenFile(std::FILE* file, std::uintmax_t size);

// A regular file opened for appending bytes, made when it is missing (a link
// is followed); nullptr otherwise, with errno EINVAL for anything but a
// regular file (a pipe or a device fails without waiting for its other end).
std::FILE* openRegularFileToAppend(const std::filesystem::path& path);

// getenv in UTF-8: on Windows the variable is read wide, since the narrow
// environment holds it in the ANSI code page, where what the page lacks
// becomes '?'. As with getenv, nullptr when it is unset, and the text is never
// freed by the caller and stays valid while the environment is not changed.
const char* environmentValue(const char* name);

// The command line in UTF-8, the program's name first: on Windows read wide
// from the system, for the same reason as environmentValue; elsewhere argv.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// The path named by `name` in UTF-8, the form in which the programs hold the
// names they are given (environmentValue, commandLineArguments).
std::filesystem::path pathOfUtf8(const std::string& name);

// openRegularFile for a path (wide on Windows).
std::FILE* openRegularFile(const std::filesystem::path& path);

}  // namespace platform
