// Time the characters set editor takes to show its largest lists: all 255 codes (one run) and
// every other code (128 rows), switched between the two views. Run from build/windows/bench/windows
// under Wine; prints the median of several switches for each.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/editors/CWindowSavedRoll.h"

namespace {

double seconds(LARGE_INTEGER begin, LARGE_INTEGER end) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(end.QuadPart - begin.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void measure(const char* label, std::vector<std::int32_t> codes) {
    AppSettings settings;
    settings.setDefaults();
    CWindowSavedRoll editor(settings, {true, 0, std::move(codes)});
    const HWND dialog = editor.createModeless(nullptr);
    ShowWindow(dialog, SW_SHOW);
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        const int radio = i % 2 == 0 ? IDC_SET_VIEW_ASCII : IDC_SET_VIEW_SYMBOLIC;
        LARGE_INTEGER begin{}, end{};
        QueryPerformanceCounter(&begin);
        SendMessageW(GetDlgItem(dialog, radio), BM_CLICK, 0, 0);
        UpdateWindow(GetDlgItem(dialog, IDC_SET_LIST));
        QueryPerformanceCounter(&end);
        times.push_back(seconds(begin, end));
    }
    std::sort(times.begin(), times.end());
    const int rows = static_cast<int>(SendMessageW(GetDlgItem(dialog, IDC_SET_LIST), LVM_GETITEMCOUNT, 0, 0));
    std::printf("%s: %d rows, median view switch with repaint %.2f ms\n", label, rows,
                times[times.size() / 2] * 1000);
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
