// The navigation panel's width is kept at 100 % and shown at the scale the program runs at (the
// scale test runs these at 150 and 200 % as well), never so narrow that a tree's item is cut off.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "app/framework/Dpi.h"
#include "app/shell/AppMessages.h"
#include "tests/app/ProgramWindow.h"

namespace {

LONG widthOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect.right - rect.left;
}

// The items of the tree the panel shows now that do not fit its width.
int itemsCutOff(HWND tree) {
    RECT client{};
    GetClientRect(tree, &client);
    int cut = 0;
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
        RECT text{};
        if (!TreeView_GetItemRect(tree, item, &text, TRUE) || text.right > client.right) ++cut;
    }
    return cut;
}

}  // namespace

TEST(SplitterAtScale, ASavedPositionIsShownAtTheScaleAndSavedAgainAtOneHundredPercent) {
    struct Case {
        const char* name;
        int savedAt100;
    };
    const Case cases[] = {{"a wide panel", 260}, {"a panel narrower than the longest item", 40}};
    for (const Case& c : cases) {
        ProgramWindow program;
        program.prepare([&](SavedSettings& s) {
            s.leftPanelWidth = c.savedAt100;
            s.windowWidth = 1000;
        });
        MainWindow& window = program.start();
        const UINT dpi = window.dpi();
        const LONG shown = widthOf(window.navigationPanel().hwnd());
        std::printf("%s at %u %%: saved %d, shown %ld pixels\n", c.name, dpi * 100 / 96, c.savedAt100, shown);
        EXPECT_GE(shown, scaledToDpi(c.savedAt100, dpi)) << c.name;
        for (int toolbarCommand : {IDM_TOOLBAR_TOOLS, IDM_TOOLBAR_HELP}) {
            program.command(toolbarCommand);
            pumpMessages(20);
            EXPECT_EQ(itemsCutOff(window.navigationPanel().tree()), 0)
                << c.name << ", tree of toolbar button " << toolbarCommand;
        }
        program.command(IDM_TOOLBAR_TOOLS);
        program.command(IDM_TOOLBAR_EXIT);
        const int saved = program.savedSettings().leftPanelWidth;
        if (shown == scaledToDpi(c.savedAt100, dpi)) {
            EXPECT_NEAR(saved, c.savedAt100, 1) << c.name << ": kept at 100 %";
        } else {
            EXPECT_NEAR(saved, rescaled(shown, dpi, kDefaultDpi), 1)
                << c.name << ": the width shown, at 100 %";
        }
    }
}

// Windows' move to a monitor of twice the scale: the panel keeps its share and shows every item.
TEST(SplitterAtScale, AMoveToAMonitorOfAnotherScaleKeepsThePanelsShare) {
    ProgramWindow program;
    program.prepare([](SavedSettings& s) { s.leftPanelWidth = 230; });
    MainWindow& window = program.start();
    const UINT from = window.dpi(), to = from * 2;
    const LONG before = widthOf(window.navigationPanel().hwnd());
    RECT rect{};
    GetWindowRect(window.hwnd(), &rect);
    RECT suggested{rect.left, rect.top, rect.left + 2 * (rect.right - rect.left),
                   rect.top + 2 * (rect.bottom - rect.top)};
    SendMessageW(window.hwnd(), WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    pumpMessages(20);
    EXPECT_NEAR(widthOf(window.navigationPanel().hwnd()), rescaled(before, from, to), 1);
    EXPECT_EQ(itemsCutOff(window.navigationPanel().tree()), 0);
}
