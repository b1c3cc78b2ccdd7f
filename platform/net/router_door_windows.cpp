// The router helper on Windows (router_helper.h), which has no fork: this
// program started again with kRouterHelperArgument, its standard input and
// output two pipes that it alone inherits, with no console (so that Ctrl+C
// at the host's reaches the host alone), and stopped with TerminateProcess.
// Besides the helper's own job object, the host ends it when it holds more
// than 64 MiB over what it held at the host's first look: Wine takes a job's
// memory limit and keeps none.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/net/router_helper.h"

namespace platform::net {

struct RouterHelper {
    HANDLE process = nullptr;
    HANDLE toHelper = nullptr, fromHelper = nullptr;
    SIZE_T memoryAtStart = 0;  // at the host's first look
};

namespace {

constexpr SIZE_T kMemoryAllowance = SIZE_T(64) << 20;

// The memory the helper has committed, or 0 when it cannot be told.
SIZE_T memoryOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PagefileUsage : 0;
}

// True when the helper holds more than its allowance.
bool outgrown(RouterHelper& helper) {
    const SIZE_T now = memoryOf(helper.process);
    if (helper.memoryAtStart == 0) helper.memoryAtStart = now;
    return now > helper.memoryAtStart + kMemoryAllowance;
}

std::wstring ownProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void closeAll(std::initializer_list<HANDLE> handles) {
    for (HANDLE handle : handles)
        if (handle) CloseHandle(handle);
}

// CreateProcessW with only `inherited` handed down: a plain inheriting start
// would hand the host's ENet socket to the helper too.
bool startWithHandles(const std::wstring& program, std::wstring command, HANDLE input, HANDLE output,
                      PROCESS_INFORMATION& started) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::string storage(size, '\0');
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return false;
    HANDLE inherited[] = {input, output};
    bool done = false;
    if (UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited,
                                  nullptr, nullptr)) {
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = input;
        startup.StartupInfo.hStdOutput = output;
        startup.StartupInfo.hStdError = output;
        startup.lpAttributeList = attributes;
        done = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                              CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                              nullptr, &startup.StartupInfo, &started);
    }
    DeleteProcThreadAttributeList(attributes);
    return done;
}

}  // namespace

void RouterHelperStop::operator()(RouterHelper* helper) const {
    if (helper->process && WaitForSingleObject(helper->process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(helper->process, 1);
        WaitForSingleObject(helper->process, 5000);
    }
    closeAll({helper->process, helper->toHelper, helper->fromHelper});
    delete helper;
}

RouterHelperHandle startRouterHelper(const RouterTimes& times) {
    const std::wstring program = ownProgram();
    if (program.empty()) return {};
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE downRead = nullptr, downWrite = nullptr, upRead = nullptr, upWrite = nullptr;
    if (!CreatePipe(&downRead, &downWrite, &inheritable, 0)) return {};
    if (!CreatePipe(&upRead, &upWrite, &inheritable, 0)) {
        closeAll({downRead, downWrite});
        return {};
    }
    SetHandleInformation(downWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(upRead, HANDLE_FLAG_INHERIT, 0);
    const std::wstring argument(kRouterHelperArgument.begin(), kRouterHelperArgument.end());
    const std::wstring command = L"\"" + program + L"\" " + argument + L" " + std::to_wstring(times.discoveryMs) +
                                 L" " + std::to_wstring(times.leaseSeconds);
    PROCESS_INFORMATION started{};
    const bool done = startWithHandles(program, command, downRead, upWrite, started);
    closeAll({downRead, upWrite});
    if (!done) {
        closeAll({downWrite, upRead});
        return {};
    }
    CloseHandle(started.hThread);
    return RouterHelperHandle(new RouterHelper{started.hProcess, downWrite, upRead});
}

void sendToRouterHelper(RouterHelper& helper, const std::string& text) {
    DWORD wrote = 0;
    if (helper.toHelper) WriteFile(helper.toHelper, text.data(), DWORD(text.size()), &wrote, nullptr);
}

bool receiveFromRouterHelper(RouterHelper& helper, std::string& into) {
    if (outgrown(helper)) {
        TerminateProcess(helper.process, 1);
        return false;
    }
    for (;;) {
        DWORD waiting = 0;
        // Fails once the helper has ended and its side is closed.
        if (!PeekNamedPipe(helper.fromHelper, nullptr, 0, nullptr, &waiting, nullptr)) return false;
        if (waiting == 0) return true;
        char buffer[512];
        DWORD got = 0;
        if (!ReadFile(helper.fromHelper, buffer, std::min<DWORD>(waiting, sizeof buffer), &got, nullptr) || got == 0)
            return false;
        into.append(buffer, got);
    }
}

void closeToRouterHelper(RouterHelper& helper) {
    if (!helper.toHelper) return;
    CloseHandle(helper.toHelper);
    helper.toHelper = nullptr;
}

// An anonymous pipe cannot be waited on: it is looked at every few
// milliseconds, the process's end waited on between.
void awaitRouterHelper(RouterHelper& helper, int ms) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(helper.fromHelper, nullptr, 0, nullptr, &waiting, nullptr) || waiting > 0) return;
        if (std::chrono::steady_clock::now() >= giveUp) return;
        if (WaitForSingleObject(helper.process, 5) == WAIT_OBJECT_0) return;
    }
}

}  // namespace platform::net
