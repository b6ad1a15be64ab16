// The largest results on screen: from Generate to the whole result shown in the result view,
// Ctrl+End, Ctrl+A with Ctrl+C, and the program's memory after showing the result, for 99,999
// passwords of 1,024 characters and 99,999 numbers of 1,024 digits. The real main window and
// pages are created in this process and driven by messages, as the program's tests do.
// Each figure stands beside its yardstick from the same run: the job alone, on this thread
// without any window, for the time; the text itself for the memory.
// Run from build/windows/bench/windows under Wine (scripts/bench-windows); prints each run and
// the medians.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "app/framework/Window.h"
#include "app/generators/GeneratorPage.h"
#include "app/resources/resource.h"
#include "app/shell/MainWindow.h"
#include "core/JobOptions.h"
#include "core/storage/SettingsFile.h"
#include "tests/support/SavedRunValue.h"

namespace {

double now() {
    LARGE_INTEGER frequency{}, counter{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Processor time of the whole process, all its threads, in seconds: unlike the clock, it hardly
// changes with what else the machine runs.
double processorTime() {
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& time) {
        return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime) /
               1e7;
    };
    return seconds(kernel) + seconds(user);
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
    double jobAlone, jobAloneProcessor, firstLinesProcessor, firstLines, ctrlEnd, copyAll, memoryRatio,
        memoryMegabytes, growthRatio;
};

// The process's memory: its private bytes or its working set, whichever is larger.
SIZE_T processMemory() {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    return std::max(memory.PagefileUsage, memory.WorkingSetSize);
}

class SilentHost final : public JobHost {
  public:
    void showMessageBox(std::string_view, std::string_view, std::string_view, PromptIcon) override {}
    bool askYesNo(std::string_view, std::string_view, std::string_view, PromptIcon) override { return true; }
    void setProgressRange(std::int32_t) override {}
    void setProgressPosition(std::int32_t) override {}
    bool stopRequested() override { return false; }
};

// The yardstick of Generate: the same job with nothing around it; its time and processor time.
std::pair<double, double> jobAlone(bool passwords) {
    SavedSettings settings;
    setDefaultSettings(settings);
    settings.passwordLength = settings.numberDigits = 1024;
    SecureRandom source;
    SilentHost host;
    const double start = now(), processorStart = processorTime();
    const std::string text = passwords ? runPasswordJob(passwordJobOptions(settings, 99999), source, host)
                                       : runNumberJob(numberJobOptions(settings, 99999, false), source, host);
    const double seconds = now() - start, processor = processorTime() - processorStart;
    return text.empty() ? std::pair{-1.0, -1.0} : std::pair{seconds, processor};
}

Run measure(bool passwords) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tokenwerk-result-bench";
    std::filesystem::create_directories(folder);
    auto installation = std::make_unique<Installation>(folder);
    SavedSettings& settings = installation->settings();
    auto window = std::make_unique<MainWindow>(*installation);
    window->createWindow();
    window->initialize();
    ShowWindow(window->hwnd(), SW_SHOWNORMAL);
    SendMessageW(window->hwnd(), 10035, passwords ? 394 : 396, 0);
    pump();
    GeneratorPage& generator = passwords ? static_cast<GeneratorPage&>(window->pages().passwordPage())
                                         : window->pages().numberPage();
    const HWND page = generator.hwnd();
    SetDlgItemInt(page, passwords ? IDC_PASSGEN_COUNT : IDC_NUMGEN_COUNT, 99999, FALSE);
    if (!passwords)
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_NUMGEN_LENGTH_MODE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_NUMGEN_LENGTH_MODE)));
    settings.passwordLength = settings.numberDigits = 1024;  // after the count, which stores the boxes
    const int generate = passwords ? IDC_PASSGEN_GENERATE : IDC_NUMGEN_GENERATE;
    const HWND view = GetDlgItem(page, passwords ? IDC_PASSGEN_RESULT : IDC_NUMGEN_RESULT);

    Run run{};
    const SIZE_T before = processMemory();
    const double start = now(), processorStart = processorTime();
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(generate, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, generate)));
    while (generator.jobRunning() || SendMessageW(view, EM_GETLINECOUNT, 0, 0) < 100000 ||
           !IsWindowVisible(view) || GetUpdateRect(view, nullptr, FALSE)) {
        pump();
        Sleep(1);
    }
    run.firstLines = now() - start;
    run.firstLinesProcessor = processorTime() - processorStart;

    // After showing the result, before anything is copied: all the process holds, and what it
    // took on for the result (the page's text, its line index, what the job left behind).
    const SIZE_T used = processMemory();
    const auto text = static_cast<double>(generator.resultBoxText().size());
    run.memoryRatio = static_cast<double>(used) / text;
    run.memoryMegabytes = static_cast<double>(used) / 1048576.0;
    run.growthRatio = (static_cast<double>(used) - static_cast<double>(before)) / text;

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
    installation.reset();
    std::filesystem::remove_all(folder);
    std::tie(run.jobAlone, run.jobAloneProcessor) = jobAlone(passwords);  // after the memory was measured
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    // The main window's Settings page writes this bench's start-with-Windows value.
    const SavedRunValue savedRunValue;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    OleInitialize(nullptr);
    LoadLibraryW(L"riched20.dll");
    Window::registerClass(GetModuleHandleW(nullptr),
                          LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200)));
    for (bool passwords : {true, false}) {
        std::vector<double> jobs, jobProcessor, firstLines, processor, ctrlEnd, copyAll, memory, growth;
        for (int i = 0; i < 3; ++i) {
            const Run run = measure(passwords);
            std::printf(
                "%s run %d: whole result shown %.3f s, processor %.3f s (the job alone %.3f s, processor "
                "%.3f s), Ctrl+End %.1f ms, Ctrl+A Ctrl+C %.3f s, memory %.0f MB = %.2f x text (taken on for "
                "the result %.2f x text)\n",
                passwords ? "passwords" : "numbers", i + 1, run.firstLines, run.firstLinesProcessor,
                run.jobAlone, run.jobAloneProcessor, run.ctrlEnd * 1000, run.copyAll, run.memoryMegabytes,
                run.memoryRatio, run.growthRatio);
            processor.push_back(run.firstLinesProcessor);
            jobProcessor.push_back(run.jobAloneProcessor);
            growth.push_back(run.growthRatio);
            jobs.push_back(run.jobAlone);
            firstLines.push_back(run.firstLines);
            ctrlEnd.push_back(run.ctrlEnd);
            copyAll.push_back(run.copyAll);
            memory.push_back(run.memoryRatio);
        }
        std::printf(
            "%s medians: whole result shown %.3f s, processor %.3f s (the job alone %.3f s, processor %.3f "
            "s), Ctrl+End %.1f ms, Ctrl+A Ctrl+C %.3f s, memory %.2f x text (taken on for the result %.2f x "
            "text)\n",
            passwords ? "passwords" : "numbers", median(firstLines), median(processor), median(jobs),
            median(jobProcessor), median(ctrlEnd) * 1000, median(copyAll), median(memory), median(growth));
    }
    OleUninitialize();
    return 0;
}
