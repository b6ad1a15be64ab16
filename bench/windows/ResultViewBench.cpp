// The largest results on screen: from Generate to the first lines drawn in the result view,
// Ctrl+End, Ctrl+A with Ctrl+C, and the program's memory after showing the result, for 99,999
// passwords of 1,024 characters and 99,999 numbers of 1,024 digits. The real main window and
// pages are created in this process and driven by messages, as the program's tests do.
// Run from build/windows/bench/windows under Wine; prints each run and the medians.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/framework/Window.h"
#include "app/resources/resource.h"
#include "app/shell/Globals.h"
#include "app/shell/MainWindow.h"

namespace {

double now() {
    LARGE_INTEGER frequency{}, counter{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void pressWithControl(HWND view, UINT key) {
    BYTE saved[256] = {}, held[256] = {};
    GetKeyboardState(saved);
    std::copy(std::begin(saved), std::end(saved), held);
    held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
    SetKeyboardState(held);
    SendMessageW(view, WM_KEYDOWN, key, 1);
    SetKeyboardState(saved);
}

struct Run {
    double firstLines, ctrlEnd, copyAll, memoryRatio, memoryMegabytes;
};

Run measure(bool passwords) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tokenwerk-result-bench";
    std::filesystem::create_directories(folder);
    AppSettings& settings = appSettings();
    settings = AppSettings{};
    settings.installFolder = folder;
    settings.formsFilePath = folder / "forms.dat";
    auto window = std::make_unique<MainWindow>(settings);
    window->createWindow();
    window->initialize();
    ShowWindow(window->hwnd(), SW_SHOWNORMAL);
    settings.passwordCount = settings.numberCount = 99999;
    settings.passwordLength = settings.numberDigits = 1024;
    settings.numberMode = 0;
    SendMessageW(window->hwnd(), 10035, passwords ? 394 : 396, 0);
    pump();
    const HWND page = passwords ? window->pages().passwordPage().hwnd() : window->pages().numberPage().hwnd();
    const int generate = passwords ? IDC_PASSGEN_GENERATE : IDC_NUMGEN_GENERATE;
    const HWND view = GetDlgItem(page, passwords ? IDC_PASSGEN_RESULT : IDC_NUMGEN_RESULT);

    Run run{};
    const double start = now();
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(generate, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, generate)));
    while (settings.runningJob != 0 || SendMessageW(view, EM_GETLINECOUNT, 0, 0) < 100000 ||
           !IsWindowVisible(view) || GetUpdateRect(view, nullptr, FALSE)) {
        pump();
        Sleep(1);
    }
    run.firstLines = now() - start;

    // After showing the result, before anything is copied.
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    const SIZE_T used = std::max(memory.PagefileUsage, memory.WorkingSetSize);
    run.memoryRatio = static_cast<double>(used) / static_cast<double>(settings.resultText.size());
    run.memoryMegabytes = static_cast<double>(used) / 1048576.0;

    SetFocus(view);
    double begin = now();
    pressWithControl(view, VK_END);
    UpdateWindow(view);
    run.ctrlEnd = now() - begin;

    begin = now();
    pressWithControl(view, 'A');
    pressWithControl(view, 'C');
    run.copyAll = now() - begin;

    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    DestroyWindow(window->hwnd());
    window.reset();
    pump();
    settings = AppSettings{};
    std::filesystem::remove_all(folder);
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    OleInitialize(nullptr);
    LoadLibraryW(L"riched20.dll");
    Window::registerClass(GetModuleHandleW(nullptr),
                          LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200)));
    for (bool passwords : {true, false}) {
        std::vector<double> firstLines, ctrlEnd, copyAll, memory;
        for (int i = 0; i < 3; ++i) {
            const Run run = measure(passwords);
            std::printf(
                "%s run %d: first lines %.3f s, Ctrl+End %.1f ms, Ctrl+A Ctrl+C %.3f s, memory %.0f MB = "
                "%.2f x text\n",
                passwords ? "passwords" : "numbers", i + 1, run.firstLines, run.ctrlEnd * 1000, run.copyAll,
                run.memoryMegabytes, run.memoryRatio);
            firstLines.push_back(run.firstLines);
            ctrlEnd.push_back(run.ctrlEnd);
            copyAll.push_back(run.copyAll);
            memory.push_back(run.memoryRatio);
        }
        std::printf(
            "%s medians: first lines %.3f s, Ctrl+End %.1f ms, Ctrl+A Ctrl+C %.3f s, memory %.2f x text\n",
            passwords ? "passwords" : "numbers", median(firstLines), median(ctrlEnd) * 1000, median(copyAll),
            median(memory));
    }
    OleUninitialize();
    return 0;
}
