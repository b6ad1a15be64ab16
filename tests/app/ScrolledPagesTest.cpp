// The main window fits the screen at every scale: its smallest size is what the page needs where
// the monitor's work area has that room, else the work area, and the page then scrolls in the page
// host, by the scroll bars, the mouse wheel and to every control the focus moves to. A start whose
// window would not fit opens maximised. ScaleTest runs these at 125, 150 and 200 % as well.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/Dpi.h"
#include "app/resources/resource.h"
#include "app/shell/AppMessages.h"
#include "tests/app/ProgramWindow.h"
#include "tests/app/ScrolledPage.h"
#include "tests/app/TypedKeys.h"

namespace {

RECT primaryWorkArea() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

SIZE sizeOf(const RECT& rect) {
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// Run at a scale of its own (ScaleTest)?
bool runAtAScaleOfItsOwn() {
    return GetEnvironmentVariableW(L"TOKENWERK_EXPECTED_DPI", nullptr, 0) != 0;
}

// A navigation panel this wide on the screen leaves the page less room than it needs on a
// 1280x1024 screen at every scale, so that the page scrolls sideways; at 200 % the pages scroll
// both ways with the panel as it comes.
constexpr int kWidePanelPixels = 900;

// What the window needs for the page it shows, counted from its parts: the page's room beside the
// navigation panel and the splitter bar, below the toolbar, in the window's frame.
SIZE neededWindowSize(MainWindow& window) {
    const SIZE frame = frameOf(window.hwnd());
    const SIZE panel = sizeOf(screenRectOf(window.navigationPanel().hwnd()));
    const SIZE bar = sizeOf(screenRectOf(window.splitterBar().hwnd()));
    const SIZE toolbar = sizeOf(screenRectOf(window.toolbar().hwnd()));
    return {window.pageMinWidth() + panel.cx + bar.cx + frame.cx,
            window.pageMinHeight() + toolbar.cy + frame.cy};
}

bool fits(SIZE size, const RECT& area) {
    return size.cx <= area.right - area.left && size.cy <= area.bottom - area.top;
}

// The smallest size the window allows, at the top left of the work area.
void shrink(MainWindow& window) {
    ShowWindow(window.hwnd(), SW_RESTORE);
    const RECT work = workAreaOf(window.hwnd());
    SetWindowPos(window.hwnd(), nullptr, work.left, work.top, 100, 100, SWP_NOZORDER);
    pumpMessages(20);
}

std::vector<int> everyPage() {
    ProgramWindow program;
    std::vector<int> pages;
    for (const PageDescriptor& page : program.start().pages().descriptors()) pages.push_back(page.id);
    return pages;
}

// The page's tab stops in the order Tab visits them, from the first.
std::vector<HWND> tabOrder(HWND page) {
    std::vector<HWND> order;
    const HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    for (HWND at = first; at && order.size() < 200; at = GetNextDlgTabItem(page, at, FALSE)) {
        if (!order.empty() && at == first) break;
        order.push_back(at);
    }
    return order;
}

// The page's own child that holds `control` (a combo box for its edit box).
HWND childOfPage(HWND page, HWND control) {
    while (control && GetParent(control) != page) control = GetParent(control);
    return control;
}

// The panel as it comes, and one that leaves the page too little room.
struct PanelCase {
    const char* name;
    bool wide;
};
const PanelCase kPanels[] = {{"the panel as it comes", false}, {"a wide panel", true}};

// The width to save (at 100 %) for a panel of kWidePanelPixels at the screen's scale.
int widePanelSaved() {
    return rescaled(kWidePanelPixels, dpiOfWindow(nullptr), kDefaultDpi);
}

void startWith(ProgramWindow& program, const PanelCase& panel) {
    // In a window as wide as the screen, so that the first layout leaves the panel its width.
    if (panel.wide)
        program.prepare([](SavedSettings& s) {
            s.leftPanelWidth = widePanelSaved();
            s.windowWidth = 4000;
        });
    program.start();
}

}  // namespace

TEST(ScrolledPages, TheSmallestWindowIsThePagesNeedAsFarAsTheWorkAreaHasRoomAndThePageScrollsToTheRest) {
    const std::vector<int> pages = everyPage();
    for (const PanelCase& panel : kPanels) {
        for (int pageId : pages) {
            ProgramWindow program;
            startWith(program, panel);
            MainWindow& window = *program.window;
            ASSERT_EQ(program.switchTo(pageId), 0);
            shrink(window);
            const RECT work = workAreaOf(window.hwnd());
            const SIZE needed = neededWindowSize(window);
            const SIZE smallest = program.windowSize();
            const SIZE room = sizeOf(work);
            std::printf("%s, page %d: needs %ldx%ld, work area %ldx%ld, smallest %ldx%ld\n", panel.name,
                        pageId, needed.cx, needed.cy, room.cx, room.cy, smallest.cx, smallest.cy);
            EXPECT_TRUE(liesInside(screenRectOf(window.hwnd()), work)) << panel.name << ", page " << pageId;
            // Short one way, the window gives the scroll bar its room the other way where there is some.
            const HWND host = window.pageHost();
            const SIZE view = sizeOf(pageViewOf(host));
            const SIZE bars{sizeOf(screenRectOf(host)).cx - view.cx, sizeOf(screenRectOf(host)).cy - view.cy};
            const bool narrow = needed.cx > room.cx, low = needed.cy > room.cy;
            EXPECT_EQ(smallest.cx, std::min(needed.cx + (low ? bars.cx : 0), room.cx))
                << panel.name << ", page " << pageId;
            EXPECT_EQ(smallest.cy, std::min(needed.cy + (narrow ? bars.cy : 0), room.cy))
                << panel.name << ", page " << pageId;
            if (narrow && needed.cy + bars.cy <= room.cy)
                EXPECT_FALSE(hostScrolls(host, SB_VERT)) << panel.name << ", page " << pageId;
            if (low && needed.cx + bars.cx <= room.cx)
                EXPECT_FALSE(hostScrolls(host, SB_HORZ)) << panel.name << ", page " << pageId;

            // The page keeps its need; a bar scrolls each direction the view is short of it.
            const SIZE page = sizeOf(screenRectOf(window.page(pageId)->hwnd()));
            EXPECT_GE(page.cx, window.pageMinWidth()) << panel.name << ", page " << pageId;
            EXPECT_GE(page.cy, window.pageMinHeight()) << panel.name << ", page " << pageId;
            EXPECT_EQ(hostScrolls(host, SB_HORZ), window.pageMinWidth() > view.cx)
                << panel.name << ", page " << pageId;
            EXPECT_EQ(hostScrolls(host, SB_VERT), window.pageMinHeight() > view.cy)
                << panel.name << ", page " << pageId;
            EXPECT_EQ(hostScrolls(host, SB_HORZ) || hostScrolls(host, SB_VERT), !fits(needed, work))
                << panel.name << ", page " << pageId;
            if (panel.wide) EXPECT_TRUE(hostScrolls(host, SB_HORZ)) << panel.name << ", page " << pageId;

            // Given the room again, the page fills the host and nothing scrolls.
            const SIZE roomy{needed.cx + 40, needed.cy + 40};
            if (fits(roomy, work)) {
                SetWindowPos(window.hwnd(), nullptr, 0, 0, roomy.cx, roomy.cy, SWP_NOZORDER | SWP_NOMOVE);
                EXPECT_FALSE(hostScrolls(host, SB_HORZ) || hostScrolls(host, SB_VERT)) << "page " << pageId;
                EXPECT_EQ(sizeOf(screenRectOf(window.page(pageId)->hwnd())).cx, sizeOf(pageViewOf(host)).cx);
            }
        }
    }
}

TEST(ScrolledPages, AStartPlacesTheWindowInsideTheWorkAreaAndMaximisedWhereItWouldNotFit) {
    const RECT work = primaryWorkArea();
    struct Case {
        const char* name;
        bool saved;
        RECT place;  // left, top, width, height
        int panelWidth;
    };
    const Case cases[] = {
        {"a first start", false, {}, 0},
        {"a place saved past the right and bottom edges",
         true,
         {work.right - 50, work.bottom - 50, 600, 450},
         0},
        {"a size saved larger than the work area",
         true,
         {work.left, work.top, 2 * (work.right - work.left), 2 * (work.bottom - work.top)},
         0},
        {"a panel that leaves the page too little room", true, {20, 20, 600, 450}, widePanelSaved()},
    };
    for (const Case& c : cases) {
        ProgramWindow program;
        if (c.saved)
            program.prepare([&](SavedSettings& s) {
                s.windowLeft = c.place.left;
                s.windowTop = c.place.top;
                s.windowWidth = c.place.right;
                s.windowHeight = c.place.bottom;
                if (c.panelWidth) s.leftPanelWidth = c.panelWidth;
            });
        MainWindow& window = program.start();
        const bool maximised = IsZoomed(window.hwnd()) != 0;
        EXPECT_EQ(maximised, !fits(neededWindowSize(window), work)) << c.name;
        if (c.panelWidth) EXPECT_TRUE(maximised) << c.name;
        EXPECT_TRUE(liesInside(clientOnScreen(window.hwnd()), work))
            << c.name << ": client " << rectText(clientOnScreen(window.hwnd())) << ", work area "
            << rectText(work);
        // Restored, the window is inside the work area too.
        ShowWindow(window.hwnd(), SW_RESTORE);
        pumpMessages(20);
        EXPECT_TRUE(liesInside(screenRectOf(window.hwnd()), work))
            << c.name << ": restored at " << rectText(screenRectOf(window.hwnd()));
    }
}

// Down the page where it scrolls down (200 %), else sideways (the wide panel at every scale).
TEST(ScrolledPages, TheWheelAndTheScrollBarsScrollThePage) {
    for (const PanelCase& panel : kPanels) {
        ProgramWindow program;
        startWith(program, panel);
        MainWindow& window = *program.window;
        ASSERT_EQ(program.switchTo(kPagePasswordGenerator), 0);
        shrink(window);
        const HWND host = window.pageHost();
        const bool down = hostScrolls(host, SB_VERT);
        if (!down && !hostScrolls(host, SB_HORZ)) {
            EXPECT_FALSE(panel.wide) << panel.name << ": the page does not scroll";
            continue;  // the screen has the room
        }
        const int bar = down ? SB_VERT : SB_HORZ;
        const UINT request = down ? WM_VSCROLL : WM_HSCROLL;
        const HWND page = window.page(kPagePasswordGenerator)->hwnd();
        const HWND button = GetDlgItem(page, IDC_PASSGEN_GENERATE);
        const SIZE view = sizeOf(pageViewOf(host));
        const LONG farthest = down ? window.pageMinHeight() - view.cy : window.pageMinWidth() - view.cx;
        const auto edge = [&] { return down ? screenRectOf(button).top : screenRectOf(button).left; };
        const LONG home = edge();

        // The wheel turned towards the user over a control of the page: the control passes it on to
        // the page and the page to the host. A page that only scrolls sideways goes right.
        SendMessageW(button, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
        const LONG moved = home - edge();
        EXPECT_GT(moved, 0) << panel.name << ": the wheel did not scroll";
        EXPECT_LE(moved, farthest) << panel.name;
        EXPECT_EQ(GetScrollPos(host, bar), moved) << panel.name << ": the bar shows where the page is";
        SendMessageW(button, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
        EXPECT_EQ(edge(), home) << panel.name << ": the wheel turned back";

        struct Request {
            WORD request;
            LONG expectedAt;  // how far the page is scrolled then; -1: between the ends
        };
        const LONG onePage = std::min(down ? view.cy : view.cx, farthest);
        const Request requests[] = {
            {SB_BOTTOM, farthest}, {SB_LINEUP, -1},        {SB_TOP, 0},    {SB_LINEDOWN, -1},
            {SB_TOP, 0},           {SB_PAGEDOWN, onePage}, {SB_PAGEUP, 0},
        };
        for (const Request& r : requests) {
            SendMessageW(host, request, r.request, 0);
            const LONG at = home - edge();
            EXPECT_EQ(GetScrollPos(host, bar), at) << panel.name << ": the bar shows where the page is";
            if (r.expectedAt >= 0) {
                EXPECT_EQ(at, r.expectedAt) << panel.name << ", request " << r.request;
            } else {
                EXPECT_GT(at, 0) << panel.name << ", request " << r.request;
                EXPECT_LT(at, farthest) << panel.name << ", request " << r.request;
            }
        }
        // Scrolled to the end, the page's farthest control is in view.
        SendMessageW(host, request, SB_BOTTOM, 0);
        LONG farthestEdge = 0;
        for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child)) continue;
            const RECT rect = screenRectOf(child);
            farthestEdge = std::max(farthestEdge, down ? rect.bottom : rect.right);
        }
        EXPECT_LE(farthestEdge, down ? pageViewOf(host).bottom : pageViewOf(host).right) << panel.name;
    }
}

// Typed through the display: Tab visits every tab stop of the page, and each shows in view when it
// has the focus; so does a control the program gives the focus itself.
TEST(ScrolledPages, TheFocusMovingToAControlOutOfViewScrollsItIntoView) {
    const std::vector<int> pages = everyPage();
    // The wide panel at 100 %, where the pages as they come fit the screen.
    const PanelCase& panel = runAtAScaleOfItsOwn() ? kPanels[0] : kPanels[1];
    for (int pageId : pages) {
        ProgramWindow program;
        startWith(program, panel);
        MainWindow& window = *program.window;
        ASSERT_EQ(program.switchTo(pageId), 0);
        shrink(window);
        const HWND page = window.page(pageId)->hwnd();
        const HWND host = window.pageHost();
        const std::vector<HWND> order = tabOrder(page);
        if (order.empty()) continue;  // a page of text alone
        // The part of the page in view and on the screen.
        const auto shown = [&] {
            RECT both{};
            const RECT view = pageViewOf(host), work = workAreaOf(window.hwnd());
            IntersectRect(&both, &view, &work);
            return both;
        };
        const auto inView = [&](HWND control) {
            return showsInView(screenRectOf(childOfPage(page, control)), shown());
        };

        // The program's own move: the last tab stop, then the first.
        for (HWND target : {order.back(), order.front()}) {
            SetFocus(target);
            pumpMessages(5);
            EXPECT_TRUE(inView(target)) << "page " << pageId << ", control " << GetDlgCtrlID(target);
        }
        TypedKeys keys(window);
        for (std::size_t step = 1; step <= order.size(); ++step) {
            const HWND next = order[step % order.size()];
            EXPECT_TRUE(keys.type("Tab", [&] { return childOfPage(page, GetFocus()) == next; }))
                << "page " << pageId << ": Tab from control " << GetDlgCtrlID(order[step - 1]) << " went to "
                << GetDlgCtrlID(GetFocus()) << ", not " << GetDlgCtrlID(next);
            EXPECT_TRUE(inView(GetFocus()))
                << "page " << pageId << ", control " << GetDlgCtrlID(GetFocus()) << " at "
                << rectText(screenRectOf(GetFocus())) << ", shown " << rectText(shown());
        }
    }
}
