// The program at 100, 125, 150 and 200 %. Wine takes the scale from the LogPixels setting when a
// process starts, so each scale runs the page checks in a process of its own, started from this
// one with the setting changed; the setting is put back afterwards.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/framework/Dpi.h"
#include "app/resources/resource.h"
#include "app/shell/AppMessages.h"
#include "tests/app/ProcessSupport.h"
#include "tests/app/ProgramWindow.h"
#include "tests/app/ScrolledPage.h"

namespace {

constexpr const wchar_t* kDesktopKey = L"Control Panel\\Desktop";
constexpr const wchar_t* kLogPixels = L"LogPixels";

std::optional<DWORD> logPixels() {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void setLogPixels(std::optional<DWORD> value) {
    if (!value) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels);
        return;
    }
    RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, REG_DWORD, &*value, sizeof *value);
}

std::wstring thisProgram() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Runs the named tests of this program in a process started at `dpi`; its exit code.
DWORD runAtScale(DWORD dpi, const std::wstring& filter) {
    const std::optional<DWORD> before = logPixels();
    setLogPixels(dpi);
    SetEnvironmentVariableW(L"TOKENWERK_EXPECTED_DPI", std::to_wstring(dpi).c_str());
    Process child(L"\"" + thisProgram() + L"\" --gtest_filter=" + filter);
    const DWORD code = child.exitCodeWithin(300000);
    SetEnvironmentVariableW(L"TOKENWERK_EXPECTED_DPI", nullptr);
    setLogPixels(before);
    return code;
}

// The window tests that check the look at the scale they run at.
constexpr const wchar_t* kChecksAtEachScale =
    L"PageSize.*:ScaledPages.AtOneAndAHalf*:PageLook.EveryVisibleControlLiesInsideTheClientArea*:"
    L"PageLook.EveryNumberBoxShowsItsWidestValue*:MainWindow."
    L"TheNavigationTreeShowsEveryItemWholeAtTheDefaultWidth:ListColumns.EveryHeadingAndCellFits*:"
    L"SplitterAtScale.ASavedPosition*:ScrolledPages.*";

}  // namespace

// 100 % is the scale the suite itself runs at; the others each take a process.
TEST(Scale, EveryPageLiesInsideTheMainWindowAtEveryScale) {
    for (DWORD dpi : {120u, 144u, 192u})
        EXPECT_EQ(runAtScale(dpi, kChecksAtEachScale), 0u) << "at " << dpi * 100 / 96 << " %";
}

namespace {

// What the test compares before and after the move: the page's dialog font height and the width
// of its widened number boxes.
struct PageMeasures {
    LONG fontHeight = 0;
    std::vector<std::pair<int, LONG>> boxWidths;
};

LONG fontHeight(HFONT font) {
    LOGFONTW description{};
    GetObjectW(font, sizeof description, &description);
    return std::labs(description.lfHeight);
}

LONG widthOf(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    return rect.right - rect.left;
}

bool showsFixedPitch(HWND control) {
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;  // the bit is set for variable pitch
}

const int kPagesShown[] = {kPageSettings,        kPageStoredPasswords, kPageRules, kPagePasswordGenerator,
                           kPageNumberGenerator, kPageImportExport,    kPageAbout};
const int kNumberBoxes[] = {IDC_PASSGEN_COUNT, IDC_PASSGEN_LENGTH, IDC_NUMGEN_LOWER, IDC_NUMGEN_UPPER,
                            IDC_NUMGEN_COUNT};

}  // namespace

// A move to a monitor of twice the scale, as Windows reports it: the window takes the suggested
// rectangle and everything in it is laid out for the new scale.
TEST(ScaledPages, AMoveToAMonitorOfAnotherScaleLaysEveryPageOutForIt) {
    ProgramWindow program;
    MainWindow& window = program.start();
    const UINT from = window.dpi();
    const UINT to = from * 2;
    std::map<int, PageMeasures> before;
    for (int pageId : kPagesShown) {
        const HWND page = window.page(pageId)->hwnd();
        PageMeasures& measures = before[pageId];
        measures.fontHeight = fontHeight(window.page(pageId)->font());
        for (int box : kNumberBoxes)
            if (HWND control = GetDlgItem(page, box)) measures.boxWidths.emplace_back(box, widthOf(control));
    }

    RECT rect{};
    GetWindowRect(window.hwnd(), &rect);
    RECT suggested{rect.left, rect.top, rect.left + rescaled(rect.right - rect.left, from, to),
                   rect.top + rescaled(rect.bottom - rect.top, from, to)};
    SendMessageW(window.hwnd(), WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    ASSERT_EQ(window.dpi(), to);

    int pictureWidth = 0, pictureHeight = 0;
    ImageList_GetIconSize(
        reinterpret_cast<HIMAGELIST>(SendMessageW(window.toolbar().hwnd(), TB_GETIMAGELIST, 0, 0)),
        &pictureWidth, &pictureHeight);
    // Bitmap art grows in whole steps, so it stays sharp.
    EXPECT_EQ(pictureWidth, 40 * static_cast<int>(to / 96));
    EXPECT_EQ(pictureHeight, 32 * static_cast<int>(to / 96));
    EXPECT_EQ(widthOf(window.splitterBar().hwnd()), scaledToDpi(3, to));

    for (int pageId : kPagesShown) {
        ASSERT_EQ(program.switchTo(pageId), 0);
        pumpMessages(20);
        const HWND page = window.page(pageId)->hwnd();
        EXPECT_EQ(fontHeight(window.page(pageId)->font()), rescaled(before[pageId].fontHeight, from, to))
            << "page " << pageId;
        for (const auto& [box, width] : before[pageId].boxWidths)
            EXPECT_GE(widthOf(GetDlgItem(page, box)), rescaled(width, from, to) - 1) << "box " << box;
        // In the client area, or where the page scrolls, reached by its scroll bars.
        for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child)) continue;
            EXPECT_EQ(unreachableReason(window, child), "")
                << "page " << pageId << ", control " << GetDlgCtrlID(child);
        }
    }
    for (int result : {IDC_PASSGEN_RESULT, IDC_NUMGEN_RESULT}) {
        const HWND page =
            window.page(result == IDC_PASSGEN_RESULT ? kPagePasswordGenerator : kPageNumberGenerator)->hwnd();
        EXPECT_TRUE(showsFixedPitch(GetDlgItem(page, result))) << "result box " << result;
    }
}

// At 150 % (what Windows proposes for a 1920 x 1080 laptop screen) the smallest window that shows
// every page whole fits that screen with room for a taskbar 72 pixels high. Checked in the process
// the scale test starts at 150 %.
TEST(ScaledPages, AtOneAndAHalfTimesTheSmallestWindowFitsAScreen1080PixelsHigh) {
    wchar_t expectedDpi[16] = {};
    GetEnvironmentVariableW(L"TOKENWERK_EXPECTED_DPI", expectedDpi, 16);
    if (_wtoi(expectedDpi) != 144) GTEST_SKIP() << "runs in the process started at 150 %";
    ProgramWindow program;
    MainWindow& window = program.start();
    LONG tallest = 0;
    for (int pageId : kPagesShown) {
        ASSERT_EQ(program.switchTo(pageId), 0);
        MINMAXINFO limits{};
        SendMessageW(window.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        tallest = std::max(tallest, limits.ptMinTrackSize.y);
    }
    RecordProperty("SmallestWindowHeightAt150", static_cast<int>(tallest));
    std::printf("smallest window height at 150 %%: %ld pixels\n", tallest);
    EXPECT_LE(tallest, 1080 - 72);
}
