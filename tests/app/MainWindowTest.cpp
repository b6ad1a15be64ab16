/*
 * Runs the main window and checks its start, page creation and switching, sizes, splitter bar,
 * saving, navigation, painting and handle use. The tests act as a user would, through tree
 * selections, toolbar commands and mouse messages, then compare window rectangles, tree texts and
 * recorded boxes. Expected sizes are added up from the room a page needs, the navigation panel,
 * the 3-pixel bar, the toolbar and the frame. Each test has its own ProgramWindow, but the steps
 * within a test build on each other. Messages are pumped where painting or posted work has to
 * finish before a check.
 */
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "app/engine/GenerationMessages.h"
#include "app/shell/AppMessages.h"
#include "tests/app/ProgramWindow.h"

namespace {

RECT clientRectOf(HWND parent, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // A RECT is laid out as two points, so a count of 2 converts both corners from screen
    // coordinates to the parent's client coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Both positions are relative to the bar's own left edge. A target may be negative: -500 is cut to
// the 16 bits 0xFE0C, which read back as a signed value give -500 again. Without the casts the
// sign bits would spill into the y half.
void drag(HWND bar, int fromX, int toX) {
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fromX, 5));
    SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(static_cast<short>(toX)), 5));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(static_cast<short>(toX)), 5));
}

// Joins the texts of the top-level items with '|', in tree order; children are not visited. An
// empty tree gives an empty string, and a text is cut at 63 characters.
std::wstring treeItems(HWND tree) {
    std::wstring all;
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
        wchar_t text[64] = {};
        TVITEMW data{};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = 64;
        TreeView_GetItem(tree, &data);
        all += std::wstring(all.empty() ? L"" : L"|") + text;
    }
    return all;
}

}  // namespace

TEST(MainWindow, StartsOnTheSettingsPageWithTheStartItems) {
    ProgramWindow program;
    MainWindow& window = program.start();
    EXPECT_EQ(windowText(window.hwnd()), L"Quillbrook Tokenwerk");
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));
    EXPECT_EQ(window.currentPage(), kPageSettings);
    EXPECT_TRUE(IsWindowVisible(window.page(kPageSettings)->hwnd()));
    EXPECT_FALSE(IsWindowVisible(window.page(kPagePasswordGenerator)->hwnd()));
    EXPECT_EQ(
        treeItems(window.navigationPanel().tree()),
        L"Settings|Password Keeper|Password Generator Settings|Password Generator|Random Number Generator|"
        L"Import/Export");
    EXPECT_EQ(window.navigationPanel().selectedPage(), kPageSettings);
    EXPECT_TRUE(window.toolbar().isPressed(IDM_TOOLBAR_TOOLS));
    EXPECT_TRUE(program.files().settingsFileMissing) << "a first run works on defaults";
    RECT panel{};
    GetWindowRect(window.navigationPanel().hwnd(), &panel);
    // The page, the navigation panel, the splitter bar and the window's own frame.
    EXPECT_GE(program.windowSize().cx, 470 + (panel.right - panel.left) + 3 + frameOf(window.hwnd()).cx)
        << "the default size grows to fit the page";
}

// A start draws its first page without waiting for the others: each is created, hidden, when first
// asked for, and from then on behaves as if it had been there all along.
TEST(MainWindow, PagesOtherThanTheFirstAreCreatedWhenFirstAskedFor) {
    ProgramWindow program;
    MainWindow& window = program.start();
    const auto pagesCreated = [&] {
        int count = 0;
        // GetWindow returns hidden children too, so this counts the pages that exist, not just the
        // one on show.
        for (HWND child = GetWindow(window.pageHost(), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT))
            ++count;
        return count;
    };
    EXPECT_EQ(pagesCreated(), 1) << "only the Settings page at the start";

    program.switchTo(kPageRules);
    EXPECT_EQ(pagesCreated(), 2);
    EXPECT_TRUE(IsWindowVisible(window.page(kPageRules)->hwnd()));
    // The page's own Tab and Enter come before the main window's.
    const std::vector<HWND>& targets = Dialog::keyboardTargets();
    const auto at = [&](HWND target) {
        // A window that is not in the list gets the position past the end, so a page that was
        // never registered fails the comparison with the main window. The list is held by
        // reference and shows later additions.
        return std::find(targets.begin(), targets.end(), target) - targets.begin();
    };
    EXPECT_LT(at(window.page(kPageRules)->hwnd()), at(window.hwnd()));
    program.switchTo(kPageRules);
    EXPECT_EQ(pagesCreated(), 2) << "a page is created once";

    // The hot key's page, created hidden by its job, which disables a page created after it too.
    program.setPasswordCount(20000);
    program.settings().passwordLength = 64;
    program.window->pages().passwordPage().generateAndCopy();
    const HWND progress = program.window->pages().passwordPage().progressWindow();
    ASSERT_NE(progress, nullptr);
    // The job is held here so that it cannot end, and enable the controls again, before the number
    // page is created and checked.
    SendMessageW(progress, WM_GENERATION_SUSPEND, 0, 0);
    // Settings, Rules and now the password generator, which exists although nobody switched to it.
    EXPECT_EQ(pagesCreated(), 3);
    EXPECT_FALSE(IsWindowVisible(window.page(kPagePasswordGenerator)->hwnd()));
    program.switchTo(kPageNumberGenerator);
    const HWND numbers = window.page(kPageNumberGenerator)->hwnd();
    for (int id :
         {IDC_NUMGEN_GENERATE, IDC_NUMGEN_COUNT, IDC_NUMGEN_LOWER, IDC_NUMGEN_UPPER, IDC_NUMGEN_RANGE_MODE})
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(numbers, id))) << id;
    SendMessageW(progress, WM_GENERATION_RESUME, 0, 0);
    // The number of rounds is limited, so a job that never ends fails the next check instead of
    // hanging the test.
    for (int round = 0; round < 3000 && program.jobRunning(); ++round) pumpMessages(10);
    ASSERT_FALSE(program.jobRunning());
    for (int id :
         {IDC_NUMGEN_GENERATE, IDC_NUMGEN_COUNT, IDC_NUMGEN_LOWER, IDC_NUMGEN_UPPER, IDC_NUMGEN_RANGE_MODE})
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(numbers, id))) << id;
}

TEST(MainWindow, ChoosingAnItemSwitchesThePage) {
    ProgramWindow program;
    MainWindow& window = program.start();
    // Settings comes last because the window starts on it; this way every selection is a real
    // change of page.
    for (int id : {kPageStoredPasswords, kPageRules, kPagePasswordGenerator, kPageNumberGenerator,
                   kPageImportExport, kPageSettings}) {
        window.navigationPanel().select(id);
        EXPECT_EQ(window.currentPage(), id);
        // Every page is compared with the chosen one, so a page left visible behind the new one is
        // caught as well as a chosen page that stays hidden.
        for (int other : {kPageSettings, kPageStoredPasswords, kPageRules, kPagePasswordGenerator,
                          kPageNumberGenerator, kPageImportExport, kPageHelp, kPageAbout})
            EXPECT_EQ(IsWindowVisible(window.page(other)->hwnd()) != 0, other == id) << id << " / " << other;
        RECT host{}, page{};
        GetClientRect(window.pageHost(), &host);
        GetWindowRect(window.page(id)->hwnd(), &page);
        EXPECT_EQ(page.right - page.left, host.right) << "the page fills the host";
    }
    // No page has the id 0: the switch returns 1, where a successful one returns 0, and the
    // current page stays.
    EXPECT_EQ(program.switchTo(0), 1);
    EXPECT_EQ(window.currentPage(), kPageSettings);
}

TEST(MainWindow, UnappliedSettingsAreResetOnlyWhenTheUserSaysSo) {
    ProgramWindow program;
    MainWindow& window = program.start();
    clickButton(window.pages().settingsPage().hwnd(), IDC_SETTINGS_START_WITH_WINDOWS);
    ASSERT_TRUE(window.pages().settingsPage().hasUnappliedChanges());

    // The answer has to be in place before the selection, because the question is asked and
    // answered inside that call. False stands for No.
    program.boxes.answers = {false};
    window.navigationPanel().select(kPageStoredPasswords);
    EXPECT_EQ(window.currentPage(), kPageSettings);
    EXPECT_EQ(window.navigationPanel().selectedPage(), kPageSettings) << "the tree keeps its selection";
    ASSERT_EQ(program.boxes.boxes.size(), 1u);
    EXPECT_EQ(program.boxes.boxes[0].text, L"You didn't apply any changes. Do you want to reset them?");
    EXPECT_EQ(program.boxes.boxes[0].caption, L"Warning");
    EXPECT_TRUE(program.boxes.boxes[0].question);

    // The close box asks the same; No leaves the window shown.
    program.boxes.answers = {false};
    SendMessageW(window.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));

    // Yes drops the pending change first and then lets the switch go on, so the page is left with
    // nothing unapplied.
    program.boxes.answers = {true};
    window.navigationPanel().select(kPageStoredPasswords);
    EXPECT_EQ(window.currentPage(), kPageStoredPasswords);
    EXPECT_FALSE(window.pages().settingsPage().hasUnappliedChanges());
}

TEST(MainWindow, TheCloseBoxOnlyHides) {
    ProgramWindow program;
    MainWindow& window = program.start();
    SendMessageW(window.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    // Gives any posted message that would destroy the window the chance to run before the check
    // that it still exists.
    pumpMessages(20);
    EXPECT_TRUE(IsWindow(window.hwnd()));
    EXPECT_FALSE(IsWindowVisible(window.hwnd()));
}

TEST(MainWindow, AGeneratorPageEnlargesAWindowTooSmallAndTheWindowNeverShrinksBack) {
    ProgramWindow program;
    MainWindow& window = program.start();
    // 400 by 300 is less than the Settings page needs, so the size read next is the minimum itself
    // and not the size asked for.
    SetWindowPos(window.hwnd(), nullptr, 10, 10, 400, 300, SWP_NOZORDER);  // the minimum applies at once
    const SIZE settingsMinimum = program.windowSize();
    RECT panel{}, toolbar{};
    GetWindowRect(window.navigationPanel().hwnd(), &panel);
    GetWindowRect(window.toolbar().hwnd(), &toolbar);
    // Page, navigation panel, splitter bar, toolbar, and the window's own frame.
    const SIZE frame = frameOf(window.hwnd());
    const SIZE settingsRoom = neededRoom(IDD_SETTINGS, {470, 400});
    EXPECT_EQ(settingsMinimum.cx, settingsRoom.cx + (panel.right - panel.left) + 3 + frame.cx);
    EXPECT_EQ(settingsMinimum.cy, settingsRoom.cy + (toolbar.bottom - toolbar.top) + frame.cy);

    program.switchTo(kPagePasswordGenerator);
    const SIZE generatorSize = program.windowSize();
    const SIZE generatorRoom = neededRoom(IDD_PASSWORD_GENERATOR, {500, 430});
    EXPECT_EQ(window.pageMinWidth(), generatorRoom.cx);
    EXPECT_EQ(window.pageMinHeight(), generatorRoom.cy);
    // The width uses the generator's room alone, as it is the wider page, while the height takes
    // the larger of the two. With rooms of exactly 470 by 400 and 500 by 430, the window would
    // grow by 30 in both directions.
    EXPECT_EQ(generatorSize.cx, generatorRoom.cx + (panel.right - panel.left) + 3 + frame.cx);
    // The window takes the larger need: it never shrinks below the Settings page's.
    EXPECT_EQ(generatorSize.cy,
              std::max(generatorRoom.cy, settingsRoom.cy) + (toolbar.bottom - toolbar.top) + frame.cy);

    program.switchTo(kPageSettings);
    EXPECT_EQ(program.windowSize().cx, generatorSize.cx);
    EXPECT_EQ(program.windowSize().cy, generatorSize.cy);
}

TEST(MainWindow, TheSplitterBarMovesWithinItsRange) {
    ProgramWindow program;
    MainWindow& window = program.start();
    SetWindowPos(window.hwnd(), nullptr, 0, 0, 900, 600, SWP_NOZORDER);
    const HWND bar = window.splitterBar().hwnd();
    RECT client{};
    GetClientRect(window.hwnd(), &client);
    EXPECT_EQ(window.splitterBar().rangeMin(), 190);
    const LONG settingsWidth = neededRoom(IDD_SETTINGS, {470, 400}).cx;
    // The right end leaves the page its needed width plus the 3 pixels of the bar. With a client
    // width of 884 and a page of 470, that is 884 - 470 - 3 = 411.
    EXPECT_EQ(window.splitterBar().rangeMax(), client.right - settingsWidth - 3);

    // Released without moving: nothing changes.
    const RECT before = clientRectOf(window.hwnd(), bar);
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 5));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(1, 5));
    EXPECT_EQ(clientRectOf(window.hwnd(), bar).left, before.left);

    drag(bar, 1, -500);  // far to the left stops at 190
    RECT now = clientRectOf(window.hwnd(), bar);
    // The range limits the middle of the bar, not its left edge: a bar 3 pixels wide at 189 has
    // its middle at 189 + 1 = 190. Dragging from x = 1 takes hold of that middle pixel.
    EXPECT_EQ(now.left + (now.right - now.left) / 2, 190);
    RECT panel = clientRectOf(window.hwnd(), window.navigationPanel().hwnd());
    RECT host = clientRectOf(window.hwnd(), window.pageHost());
    EXPECT_EQ(panel.right, now.left);
    EXPECT_EQ(host.left, now.left + 3);

    drag(bar, 1, 2000);  // far to the right stops the page width and the bar before the edge
    // The rectangles are copies, so they are read again after each drag.
    now = clientRectOf(window.hwnd(), bar);
    EXPECT_EQ(now.left + (now.right - now.left) / 2, client.right - settingsWidth - 3);
    host = clientRectOf(window.hwnd(), window.pageHost());
    EXPECT_EQ(host.left, now.left + 3);
}

TEST(MainWindow, SaveWritesBothFilesAndReleasesTheButtons) {
    ProgramWindow program;
    MainWindow& window = program.start();
    program.command(IDM_TOOLBAR_SAVE);
    EXPECT_EQ(program.boxes.texts(), std::vector<std::wstring>{L"All settings have been saved."});
    EXPECT_EQ(program.boxes.boxes[0].caption, L"Quillbrook Tokenwerk");
    // Tools is pressed after a start, so this also checks that saving releases a button other than
    // its own.
    for (int command :
         {IDM_TOOLBAR_TOOLS, IDM_TOOLBAR_HELP, IDM_TOOLBAR_LOCK, IDM_TOOLBAR_SAVE, IDM_TOOLBAR_EXIT})
        EXPECT_FALSE(window.toolbar().isPressed(command)) << command;
    EXPECT_TRUE(std::filesystem::exists(program.folder / "settings.dat"));
    EXPECT_TRUE(std::filesystem::exists(program.folder / "forms.dat"));
    EXPECT_FALSE(program.files().settingsFileMissing);
}

TEST(MainWindow, HelpAndToolsRebuildTheNavigation) {
    ProgramWindow program;
    MainWindow& window = program.start();
    program.command(IDM_TOOLBAR_HELP);
    EXPECT_EQ(treeItems(window.navigationPanel().tree()), L"Help|About");
    EXPECT_EQ(window.currentPage(), kPageHelp);
    EXPECT_TRUE(window.toolbar().isPressed(IDM_TOOLBAR_HELP));
    program.command(300);  // About from the tray menu
    EXPECT_EQ(window.currentPage(), kPageAbout);
    program.command(IDM_TOOLBAR_TOOLS);
    EXPECT_EQ(window.navigationPanel().navigationMode(), NavigationPanel::kModeTools);
    EXPECT_EQ(window.currentPage(), kPageSettings);
    // The start items do not include this one, so finding it shows that the Tools command built a
    // tree of its own rather than the one from the start.
    EXPECT_NE(treeItems(window.navigationPanel().tree()).find(L"Password Generator Rules"),
              std::wstring::npos);
}

TEST(MainWindow, PageSwitchesLeakNoHandles) {
    ProgramWindow program;
    MainWindow& window = program.start();
    const auto count = [] {
        DWORD handles = 0;
        GetProcessHandleCount(GetCurrentProcess(), &handles);
        return std::array<DWORD, 3>{GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                                    GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), handles};
    };
    const int pages[] = {kPageStoredPasswords, kPagePasswordGenerator, kPageNumberGenerator, kPageSettings};
    // Pages are created when first asked for and then kept. Visiting all four before the first
    // count keeps their creation from looking like a leak.
    for (int id : pages) program.switchTo(id);  // warm up
    const auto before = count();
    // 100 selections visit each of the four pages 25 times, so one handle lost per visit shows as
    // a difference of 25. The last index is 99 % 4 = 3, the Settings page, where the warm-up also
    // ended, so both counts are taken in the same state.
    for (int i = 0; i < 100; ++i) window.navigationPanel().select(pages[i % 4]);
    pumpMessages(20);
    const auto after = count();
    EXPECT_EQ(after[0], before[0]) << "GDI objects";
    EXPECT_EQ(after[1], before[1]) << "USER objects";
    EXPECT_EQ(after[2], before[2]) << "kernel handles";
}

namespace {

// Counts the paints of every visible control of a page while it lives.
class PaintCounter {
  public:
    explicit PaintCounter(HWND page) {
        // The enumeration also reaches controls nested inside other controls. The callback cannot
        // capture, so the counter travels in the LPARAM. A control hidden at this moment is not
        // watched, even if it is shown later.
        EnumChildWindows(
            page,
            [](HWND child, LPARAM self) {
                if (IsWindowVisible(child)) reinterpret_cast<PaintCounter*>(self)->watch(child);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(this));
    }
    // The subclass procedure writes through a raw pointer to this object, so each one has to come
    // off before the map goes. Procedure and id must be the same pair that watch() used.
    ~PaintCounter() {
        for (const auto& [control, count] : paints_)
            RemoveWindowSubclass(control, &PaintCounter::procedure, 1);
    }
    // The visible controls that were not painted since the last reset.
    std::vector<int> unpainted() const {
        std::vector<int> ids;
        for (const auto& [control, count] : paints_)
            if (count == 0) ids.push_back(GetDlgCtrlID(control));
        return ids;
    }
    void reset() {
        for (auto& [control, count] : paints_) count = 0;
    }
    std::size_t size() const { return paints_.size(); }

  private:
    void watch(HWND control) {
        // The entry is made before any paint arrives, so a control that is never painted is still
        // listed with a count of 0 and can be reported.
        paints_[control] = 0;
        SetWindowSubclass(control, &PaintCounter::procedure, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    static LRESULT CALLBACK procedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR self) {
        if (message == WM_PAINT) ++reinterpret_cast<PaintCounter*>(self)->paints_[control];
        // The message has to go on to the control: painting is what validates its area, and
        // without that Windows would keep sending WM_PAINT.
        return DefSubclassProc(control, message, wParam, lParam);
    }
    std::map<HWND, int> paints_;
};

}  // namespace

// Dragging the bar right and back left: every control of the page is drawn anew, none keeps the
// blank or stale part the page had clipped.
TEST(MainWindow, MovingTheSplitterRepaintsEveryControlOfThePage) {
    ProgramWindow program;
    MainWindow& window = program.start();
    SetWindowPos(window.hwnd(), nullptr, 0, 0, 900, 600, SWP_NOZORDER);
    // The page is switched before the counter is built, because the counter only takes controls
    // that are visible at that time.
    program.switchTo(kPagePasswordGenerator);
    pumpMessages(20);
    const HWND bar = window.splitterBar().hwnd();
    PaintCounter paints(window.page(kPagePasswordGenerator)->hwnd());
    // With no controls watched, unpainted() would be empty and the checks below would pass without
    // testing anything.
    ASSERT_GT(paints.size(), 5u);
    for (const int distance : {300, -300}) {
        // Paints still waiting from the step before are flushed first, then the counts are
        // cleared, so what is counted comes from this drag. The second pumping is needed because
        // WM_PAINT is delivered only once the queue has nothing more urgent.
        pumpMessages(20);
        paints.reset();
        drag(bar, 1, distance);
        pumpMessages(20);
        EXPECT_EQ(paints.unpainted(), std::vector<int>{}) << "after moving the bar by " << distance;
    }
}

// At the default width every item of the navigation tree shows whole, with no scroll bar.
TEST(MainWindow, TheNavigationTreeShowsEveryItemWholeAtTheDefaultWidth) {
    ProgramWindow program;
    MainWindow& window = program.start();
    for (const int toolbarCommand : {IDM_TOOLBAR_TOOLS, IDM_TOOLBAR_HELP}) {
        // Each command builds a different set of items, so the items are measured again for both
        // toolbar modes.
        program.command(toolbarCommand);
        pumpMessages(20);
        const HWND tree = window.navigationPanel().tree();
        RECT client{};
        GetClientRect(tree, &client);
        // Windows sets these style bits while a scroll bar is shown, so zero means that neither
        // bar is there.
        EXPECT_EQ(GetWindowLongPtrW(tree, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
        for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
            RECT text{};
            // TRUE asks for the rectangle of the text alone, not the whole row, so its right edge
            // is where the words end. The call fails for an item that is not visible, which stops
            // the test.
            ASSERT_TRUE(TreeView_GetItemRect(tree, item, &text, TRUE));
            EXPECT_LE(text.right, client.right) << "item ending at " << text.right;
            EXPECT_LE(text.bottom, client.bottom);
        }
    }
}
