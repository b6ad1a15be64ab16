// Every page shows all of its controls after the window is maximised, restored and moved to a
// monitor of another scale: what the screen shows where each control lies is the control, not the
// blank page behind it.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/framework/Dpi.h"
#include "app/shell/AppMessages.h"
#include "tests/app/ProgramWindow.h"

namespace {

const int kPages[] = {kPageSettings,        kPageStoredPasswords, kPageRules, kPagePasswordGenerator,
                      kPageNumberGenerator, kPageImportExport,    kPageAbout};

// The colours the main window shows over `rect` (screen coordinates), two of them at most. They
// are read from what the window has drawn (its DC without clipping), not from a fresh paint.
std::set<COLORREF> coloursShown(HWND window, const RECT& rect) {
    RECT outer{};
    GetWindowRect(window, &outer);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::set<COLORREF> colours;
    if (width <= 0 || height <= 0) return colours;
    const HDC shown = GetDCEx(window, nullptr, DCX_WINDOW | DCX_CACHE);
    const HDC memory = CreateCompatibleDC(shown);
    const HBITMAP picture = CreateCompatibleBitmap(shown, width, height);
    const HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, shown, rect.left - outer.left, rect.top - outer.top, SRCCOPY);
    for (int y = 0; y < height && colours.size() < 2; ++y)
        for (int x = 0; x < width && colours.size() < 2; ++x) colours.insert(GetPixel(memory, x, y));
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(window, shown);
    return colours;
}

// A control that draws something of its own: a frame, an edge, a text.
bool drawsSomething(HWND control) {
    wchar_t name[32] = {};
    GetClassNameW(control, name, 32);
    if (_wcsicmp(name, L"Static") != 0) return true;
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(control, GWL_EXSTYLE);
    return GetWindowTextLengthW(control) > 0 || (style & SS_TYPEMASK) == SS_ICON ||
           (style & SS_TYPEMASK) == SS_BITMAP || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) ||
           (style & WS_BORDER);
}

// The controls of the shown page that the window shows as a blank (where they lie on the screen).
std::vector<int> blankControls(HWND page) {
    std::vector<int> blank;
    const HWND main = GetAncestor(page, GA_ROOT);
    RECT pageRect{}, screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    GetWindowRect(page, &pageRect);
    IntersectRect(&pageRect, &pageRect, &screen);
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || !drawsSomething(child)) continue;
        RECT rect{};
        GetWindowRect(child, &rect);
        IntersectRect(&rect, &rect, &pageRect);
        if (coloursShown(main, rect).size() < 2) blank.push_back(GetDlgCtrlID(child));
    }
    return blank;
}

std::string listed(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids) text += " " + std::to_string(id);
    return text;
}

// Lets every window paint what the change left to paint.
void letPaint(HWND window) {
    pumpMessages(50);
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    pumpMessages(50);
}

void scaleBy(HWND window, UINT from, UINT to) {
    RECT rect{};
    GetWindowRect(window, &rect);
    RECT suggested{rect.left, rect.top, rect.left + rescaled(rect.right - rect.left, from, to),
                   rect.top + rescaled(rect.bottom - rect.top, from, to)};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
}

}  // namespace

// Each page is the one shown while the window changes.
TEST(Repaint, EveryPageShowsEveryControlAfterMaximiseRestoreAndAScaleChange) {
    ProgramWindow program;
    MainWindow& window = program.start();
    SetForegroundWindow(window.hwnd());
    const UINT dpi = window.dpi();
    struct Change {
        const char* name;
        std::function<void(HWND)> apply;
    };
    const Change changes[] = {
        {"maximise", [](HWND w) { ShowWindow(w, SW_MAXIMIZE); }},
        {"restore", [](HWND w) { ShowWindow(w, SW_RESTORE); }},
        {"twice the scale", [dpi](HWND w) { scaleBy(w, dpi, dpi * 2); }},
        {"back to the scale it had", [dpi](HWND w) { scaleBy(w, dpi * 2, dpi); }},
    };
    for (int pageId : kPages) {
        ASSERT_EQ(program.switchTo(pageId), 0);
        letPaint(window.hwnd());
        for (const Change& change : changes) {
            change.apply(window.hwnd());
            letPaint(window.hwnd());
            const std::vector<int> blank = blankControls(window.page(pageId)->hwnd());
            EXPECT_TRUE(blank.empty())
                << change.name << ", page " << pageId << " left blank:" << listed(blank);
        }
    }
}
