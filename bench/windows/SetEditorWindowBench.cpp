// Time the characters set editor takes to show its largest lists: all 255 codes (one run) and
// every other code (128 rows), switched between the two views. Run from build/windows/bench/windows
// under Wine; prints the medians of several switches for each.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/rules/SetEditor.h"
#include "core/storage/SettingsFile.h"

namespace {

double seconds(LARGE_INTEGER begin, LARGE_INTEGER end) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(end.QuadPart - begin.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Processor time of this process since the last call: the machine may be busy with others.
double cpu() {
    static ULONGLONG last = 0;
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const ULONGLONG now = (ULARGE_INTEGER{{kernel.dwLowDateTime, kernel.dwHighDateTime}}.QuadPart +
                           ULARGE_INTEGER{{user.dwLowDateTime, user.dwHighDateTime}}.QuadPart);
    const double used = static_cast<double>(now - last) / 1e7;
    last = now;
    return used;
}

void measure(const char* label, std::vector<std::int32_t> codes) {
    SavedSettings settings;
    setDefaultSettings(settings);
    SetEditor editor(settings, {true, 0, std::move(codes)});
    const HWND dialog = editor.createModeless(nullptr);
    ShowWindow(dialog, SW_SHOW);
    std::vector<double> times, cpuTimes;
    cpu();
    for (int i = 0; i < 21; ++i) {
        const int radio = i % 2 == 0 ? IDC_SET_VIEW_ASCII : IDC_SET_VIEW_SYMBOLIC;
        LARGE_INTEGER begin{}, end{};
        QueryPerformanceCounter(&begin);
        SendMessageW(GetDlgItem(dialog, radio), BM_CLICK, 0, 0);
        UpdateWindow(GetDlgItem(dialog, IDC_SET_LIST));
        QueryPerformanceCounter(&end);
        times.push_back(seconds(begin, end));
        cpuTimes.push_back(cpu());
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    const int rows = static_cast<int>(SendMessageW(GetDlgItem(dialog, IDC_SET_LIST), LVM_GETITEMCOUNT, 0, 0));
    std::printf(
        "%s: %d rows; a view switch with its repaint, median: %.1f ms elapsed, %.1f ms of processor time\n",
        label, rows, times[times.size() / 2] * 1000, cpuTimes[cpuTimes.size() / 2] * 1000);
    editor.close(IDCANCEL);
}

}  // namespace

int main() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    std::vector<std::int32_t> all, everyOther;
    for (std::int32_t code = 1; code <= 255; ++code) {
        all.push_back(code);
        if (code % 2 == 1) everyOther.push_back(code);
    }
    measure("all 255 codes", all);
    measure("every other code", everyOther);
}
