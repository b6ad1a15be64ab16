// Time from starting the program to the first paint of its main window, over several starts,
// beside its yardstick: the same measure of the least a program can do, this bench started again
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

double oneStart(const std::wstring& commandLineText) {
    std::wstring commandLine = commandLineText;
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    LARGE_INTEGER frequency{}, begin{}, end{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    HWND window = nullptr;
    while (!(window = visibleMainWindow(process.dwProcessId))) Sleep(1);
    // The first paint is done once the window no longer needs one and the program waits for input.
    WaitForInputIdle(process.hProcess, 10000);
    while (GetUpdateRect(window, nullptr, FALSE)) Sleep(1);
    QueryPerformanceCounter(&end);
    PostMessageW(window, WM_COMMAND, 2006, 0);
    WaitForSingleObject(process.hProcess, 20000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<double>(end.QuadPart - begin.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    if (std::wstring_view(GetCommandLineW()).find(L"--empty-window") != std::wstring_view::npos)
        return runEmptyWindow();
    const std::wstring program = L"..\\..\\app\\" TOKENWERK_PROGRAM_NAME_W;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tokenwerk-startup-bench";
    std::filesystem::create_directories(folder);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring programLine = L"\"" + program + L"\" \"--portable=" + folder.wstring() + L"\"";
    const std::wstring emptyLine = L"\"" + std::wstring(self) + L"\" --empty-window";
    std::vector<double> times, empty;
    // Taken in turns, so that a busy machine weighs on both alike.
    for (int i = 0; i < 7; ++i) {
        times.push_back(oneStart(programLine));
        empty.push_back(oneStart(emptyLine));
        std::printf("start %d: %.3f s (an empty window %.3f s)\n", i + 1, times.back(), empty.back());
    }
    std::printf("median start to first paint: %.3f s (an empty window %.3f s)\n", median(times),
                median(empty));
    std::filesystem::remove_all(folder);
    return 0;
}
