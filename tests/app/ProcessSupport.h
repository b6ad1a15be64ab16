/*
 * Runs programs as separate processes and finds their windows from outside. A Process owns the
 * handles CreateProcessW gives it, and its destructor ends what still runs, so a test that stops
 * early leaves no process behind. Its id is what waitForWindow needs to tell that process's
 * windows from others with the same title.
 */
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/app/WindowTestSupport.h"

// A process started from a full command line (and a working folder, when given); ended with its
// object if still running.
struct Process {
    PROCESS_INFORMATION info{};
    // Taken by value because CreateProcessW may write into the command line it is given.
    explicit Process(std::wstring commandLine, const wchar_t* directory = nullptr) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        EXPECT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   directory, &startup, &info))
            << "cannot start " << std::string(commandLine.begin(), commandLine.end());
    }
    ~Process() {
        // After a failed start `info` is still all zero, so there is nothing to end or close.
        if (!info.hProcess) return;
        // A wait of 0 ms only asks whether the process still runs.
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    DWORD id() const { return GetProcessId(info.hProcess); }
    bool endsWithin(DWORD milliseconds) const {
        return info.hProcess && WaitForSingleObject(info.hProcess, milliseconds) == WAIT_OBJECT_0;
    }
    // The exit code once ended within `milliseconds`; STILL_ACTIVE otherwise.
    DWORD exitCodeWithin(DWORD milliseconds) const {
        DWORD code = STILL_ACTIVE;
        if (endsWithin(milliseconds)) GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
};

// The first top-level window of process `pid` with title `title` (and class, when given), waiting up
// to `milliseconds`.
inline HWND waitForWindow(DWORD pid, const std::wstring& title, const wchar_t* className,
                          DWORD milliseconds) {
    struct Search {
        DWORD pid;
        const std::wstring& title;
        const wchar_t* className;
        HWND found;
    } search{pid, title, className, nullptr};
    const DWORD end = GetTickCount() + milliseconds;
    for (;;) {
        EnumWindows(
            [](HWND window, LPARAM parameter) -> BOOL {
                auto* s = reinterpret_cast<Search*>(parameter);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                wchar_t className[64] = {};
                GetClassNameW(window, className, 64);
                if (owner == s->pid && windowText(window) == s->title &&
                    (!s->className || std::wstring(className) == s->className)) {
                    s->found = window;
                    // FALSE ends the enumeration, so the first match is kept.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        // The signed difference stays right when the tick count wraps around. It is tested after a
        // search, so even 0 ms gives one look.
        if (search.found || static_cast<LONG>(GetTickCount() - end) >= 0) return search.found;
        Sleep(50);
    }
}
