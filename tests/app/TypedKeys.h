#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/shell/Application.h"
#include "app/shell/MainWindow.h"

// Keys typed as a user types them: xdotool puts them on the test's X display (XTEST), and Wine
// takes them from there as keyboard input, through the same message loop the program runs
// (takeKeyboardMessage). Wine runs the Unix program itself when it is started by its path.
class TypedKeys {
  public:
    explicit TypedKeys(MainWindow& window) : window_(window) {}

    // Types `keys` (xdotool's names: "F6", "shift+F6", "ctrl+Tab", "space") into the foreground
    // window, then runs the loop until `arrived` holds or the keys were typed long ago: false then.
    bool type(const std::string& keys, const std::function<bool()>& arrived) {
        SetForegroundWindow(window_.hwnd());
        pump();
        const std::filesystem::path marker = std::filesystem::temp_directory_path() / "tokenwerk-typed";
        std::filesystem::remove(marker);
        const std::string unixMarker = unixPath(marker);
        if (unixMarker.empty()) return false;
        std::wstring command = L"Z:\\bin\\sh -c \"xdotool key --clearmodifiers " + widened(keys) +
                               L"; : > '" + widened(unixMarker) + L"'\"";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return false;
        if (process.hProcess) CloseHandle(process.hProcess);
        if (process.hThread) CloseHandle(process.hThread);
        // The marker says xdotool is done; Wine's desktop then hands the keys on.
        for (int round = 0; round < 4000; ++round) {  // 20 s: a busy machine is slow to start xdotool
            pump();
            if (std::filesystem::exists(marker) && arrived()) return true;
            Sleep(5);
        }
        return false;
    }

  private:
    void pump() {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (takeKeyboardMessage(window_, message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    static std::wstring widened(const std::string& text) { return {text.begin(), text.end()}; }
    static std::string unixPath(const std::filesystem::path& path) {
        using UnixName = char*(CDECL*)(const wchar_t*);
        const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
        if (!unixName) return {};
        char* name = unixName(path.c_str());
        if (!name) return {};
        std::string result = name;
        HeapFree(GetProcessHeap(), 0, name);
        return result;
    }

    MainWindow& window_;
};
