// Time from starting the program to the first paint of its main window, and on to when it waits for
// input (the tray icon, the hot key and the hook come just after the first paint), over several
// starts, beside its yardstick: the same measure of the least a program can do, this bench started again
// to show one empty window of the same class and title (`StartupBench --empty-window`).
// Run from build/windows/bench/windows under Wine (scripts/bench-windows); prints each start and
// the medians.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/SavedRunValue.h"

namespace {

HWND visibleMainWindow(DWORD pid) {
    HWND found = nullptr;
    for (HWND window = FindWindowW(L"QuillbrookTokenwerk", L"Quillbrook Tokenwerk"); window;
         window = FindWindowExW(nullptr, window, L"QuillbrookTokenwerk", L"Quillbrook Tokenwerk")) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == pid && IsWindowVisible(window)) found = window;
    }
    return found;
}

// The yardstick's window: painted, and closed by the program's Exit command as the program is.
LRESULT CALLBACK emptyWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == 2006) DestroyWindow(window);
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

int runEmptyWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = emptyWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"QuillbrookTokenwerk";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowW(L"QuillbrookTokenwerk", L"Quillbrook Tokenwerk", WS_OVERLAPPEDWINDOW,
                                      100, 100, 900, 640, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}

BOOL CALLBACK noteUnpainted(HWND window, LPARAM unpainted) {
    if (!IsWindowVisible(window) || !GetUpdateRect(window, nullptr, FALSE)) return TRUE;
    *reinterpret_cast<bool*>(unpainted) = true;
    return FALSE;
}

// True while the window or any window inside it waits for a paint; the first such window ends the
// round.
bool needsPaint(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) return true;
    bool unpainted = false;
    EnumChildWindows(window, noteUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    return unpainted;
}

// Watches a shown window until it and every window inside it have painted once. Each question
// about another program's window is a request to Wine's server, which the program's own requests
// wait behind: a window seen painted is not asked about again, so each round asks about the first
// window still waiting, and the watching weighs on the start it times as little as it can.
class FirstPaintWatch {
  public:
    explicit FirstPaintWatch(HWND window) : windows_{window} {
        EnumChildWindows(window, addWindow, reinterpret_cast<LPARAM>(&windows_));
    }
    bool allPainted() {
        for (; next_ < windows_.size(); ++next_)
            if (IsWindowVisible(windows_[next_]) && GetUpdateRect(windows_[next_], nullptr, FALSE))
                return false;
        return true;
    }

  private:
    static BOOL CALLBACK addWindow(HWND window, LPARAM windows) {
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
        return TRUE;
    }
    std::vector<HWND> windows_;
    std::size_t next_ = 0;
};

struct StartTimes {
    double painted;  // every window on screen has painted once
    double ready;    // and the program waits for input: what it does after the first paint is done
};

double secondsSince(const LARGE_INTEGER& begin) {
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - begin.QuadPart) / static_cast<double>(frequency.QuadPart);
}

StartTimes oneStart(const std::wstring& commandLineText) {
    std::wstring commandLine = commandLineText;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    LARGE_INTEGER begin{};
    QueryPerformanceCounter(&begin);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return {-1, -1};
    HWND window = nullptr;
    while (!(window = visibleMainWindow(process.dwProcessId))) {
        // A copy that ends without showing its window (it found another one running) has no start to time.
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
            return {-1, -1};
        }
        Sleep(1);
    }
    // Shown, the window and everything in it are waiting for their paint until they have had it.
    FirstPaintWatch firstPaint(window);
    while (!firstPaint.allPainted()) Sleep(1);
    StartTimes times{secondsSince(begin), 0};
    WaitForInputIdle(process.hProcess, 10000);
    while (needsPaint(window)) Sleep(1);
    times.ready = secondsSince(begin);
    PostMessageW(window, WM_COMMAND, 2006, 0);
    WaitForSingleObject(process.hProcess, 20000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return times;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    if (std::wstring_view(GetCommandLineW()).find(L"--empty-window") != std::wstring_view::npos)
        return runEmptyWindow();
    // Every start of the program writes its own start-with-Windows value, for this bench's folder.
    const SavedRunValue savedRunValue;
    const std::wstring program = L"..\\..\\app\\" TOKENWERK_PROGRAM_NAME_W;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tokenwerk-startup-bench";
    std::filesystem::create_directories(folder);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring programLine = L"\"" + program + L"\" \"--portable=" + folder.wstring() + L"\"";
    const std::wstring emptyLine = L"\"" + std::wstring(self) + L"\" --empty-window";
    std::vector<double> painted, emptyPainted, ready, emptyReady;
    // The first start of each pays for setting up Wine's prefix and caches, which no user start does.
    const auto failed = [](const StartTimes& times) {
        if (times.painted >= 0) return false;
        std::fprintf(stderr,
                     "StartupBench: a start ended without showing its window (another copy running?)\n");
        return true;
    };
    if (failed(oneStart(programLine)) || failed(oneStart(emptyLine))) return 1;
    // Taken in turns, so that a busy machine weighs on both alike.
    for (int i = 0; i < 11; ++i) {
        const StartTimes program = oneStart(programLine);
        const StartTimes empty = oneStart(emptyLine);
        if (failed(program) || failed(empty)) return 1;
        painted.push_back(program.painted);
        ready.push_back(program.ready);
        emptyPainted.push_back(empty.painted);
        emptyReady.push_back(empty.ready);
        std::printf("start %d: painted %.3f s, ready %.3f s (an empty window %.3f s, %.3f s)\n", i + 1,
                    program.painted, program.ready, empty.painted, empty.ready);
    }
    std::printf("median start to first paint: %.3f s (an empty window %.3f s)\n", median(painted),
                median(emptyPainted));
    std::printf("median start to waiting for input: %.3f s (an empty window %.3f s)\n", median(ready),
                median(emptyReady));
    // Each start beside the empty window started just after it: a load that comes and goes on a
    // shared machine weighs on the two of a pair alike, and less on this ratio than on the medians.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < painted.size(); ++i) ratios.push_back(painted[i] / emptyPainted[i]);
    std::printf("median of each start to first paint over the empty window's beside it: %.2f\n",
                median(ratios));
    std::filesystem::remove_all(folder);
    return 0;
}
