// Time from starting the program to the first paint of its main window, over several starts.
// Run from build/windows/bench/windows under Wine; prints each start and the median.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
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

double oneStart(const std::wstring& program, const std::filesystem::path& folder) {
    std::wstring commandLine = L"\"" + program + L"\" \"--portable=" + folder.wstring() + L"\"";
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

}  // namespace

int main() {
    const std::wstring program = L"..\\..\\app\\" TOKENWERK_PROGRAM_NAME_W;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tokenwerk-startup-bench";
    std::filesystem::create_directories(folder);
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        const double seconds = oneStart(program, folder);
        std::printf("start %d: %.3f s\n", i + 1, seconds);
        times.push_back(seconds);
    }
    std::sort(times.begin(), times.end());
    std::printf("median start to first paint: %.3f s\n", times[times.size() / 2]);
    std::filesystem::remove_all(folder);
    return 0;
}
