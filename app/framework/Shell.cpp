/*
 * Forwards two shell calls through function pointers looked up once, on first use, and kept in
 * static locals. A failed lookup is kept as well, so later calls then return false too.
 */
#include "app/framework/Shell.h"

#include "app/framework/SystemLibrary.h"

bool shellExecute(HWND owner, const wchar_t* verb, const wchar_t* file, int show) {
    static const auto execute = systemFunction<decltype(&ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (!execute) return false;
    // Values above 32 mean success.
    return reinterpret_cast<INT_PTR>(execute(owner, verb, file, nullptr, nullptr, show)) > 32;
}

bool notifyIcon(DWORD message, NOTIFYICONDATAW& data) {
    static const auto notify =
        systemFunction<decltype(&Shell_NotifyIconW)>(L"shell32.dll", "Shell_NotifyIconW");
    return notify && notify(message, &data) != FALSE;
}
