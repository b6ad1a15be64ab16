// Nothing of a page is cut off: the room a page needs is the larger of its described size and its
// template's real size in pixels, and the main window makes that room, or as much of it as the
// screen has and scrolls the page to the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/resources/resource.h"
#include "app/shell/AppMessages.h"
#include "tests/app/ProgramWindow.h"
#include "tests/app/ScrolledPage.h"

namespace {

// Ties a page to its dialog template and to the size the page describes for itself, which the test
// passes to neededRoom.
struct PageCase {
    int pageId;
    int templateId;
    SIZE described;
};
const PageCase kPages[] = {
    {kPageSettings, IDD_SETTINGS, {470, 400}},
    {kPageHelp, IDD_HELP, {470, 400}},
    {kPageAbout, IDD_ABOUT, {470, 400}},
    {kPageStoredPasswords, IDD_STORED_PASSWORDS, {470, 400}},
    {kPageRules, IDD_RULES, {470, 400}},
    {kPagePasswordGenerator, IDD_PASSWORD_GENERATOR, {500, 430}},
    {kPageImportExport, IDD_IMPORT_EXPORT, {470, 400}},
    {kPageNumberGenerator, IDD_NUMBER_GENERATOR, {500, 430}},
};

}  // namespace

TEST(PageSize, APageNeedsTheLargerOfItsDescribedSizeAndItsTemplatesPixels) {
    ProgramWindow program;
    MainWindow& window = program.start();
    // The cases are every page the window has.
    std::set<int> pages, cases;
    // Comparing the two sets makes a page without a case fail here, and equally a case whose page
    // no longer exists.
    for (const PageDescriptor& page : window.pages().descriptors()) pages.insert(page.id);
    for (const PageCase& c : kPages) cases.insert(c.pageId);
    EXPECT_EQ(pages, cases);
    for (const PageCase& c : kPages) {
        // A template that could not be measured would otherwise let the described size win
        // unnoticed.
        ASSERT_GT(templatePixels(c.templateId).cx, 0) << c.templateId;
        const SIZE needed = neededRoom(c.templateId, c.described);
        // The window's minimum is read after the switch because it is compared with the needs of
        // the page now showing.
        ASSERT_EQ(program.switchTo(c.pageId), 0);
        EXPECT_EQ(window.pageMinWidth(), needed.cx) << c.pageId;
        EXPECT_EQ(window.pageMinHeight(), needed.cy) << c.pageId;
    }
}

TEST(PageSize, EveryVisibleControlOfEveryPageLiesInsideTheMainWindowOnAFreshStart) {
    for (const PageCase& c : kPages) {
        ProgramWindow program;
        MainWindow& window = program.start();
        // Started at a scale of its own (ScaleTest): the window is laid out for that scale.
        wchar_t expectedDpi[16] = {};
        if (GetEnvironmentVariableW(L"TOKENWERK_EXPECTED_DPI", expectedDpi, 16))
            ASSERT_EQ(window.dpi(), static_cast<UINT>(_wtoi(expectedDpi)));
        ASSERT_EQ(program.switchTo(c.pageId), 0);
        pumpMessages(20);
        // The window's inside is on the screen, maximised or not.
        EXPECT_TRUE(liesInside(clientOnScreen(window.hwnd()), workAreaOf(window.hwnd())))
            << "page " << c.pageId << ": client " << rectText(clientOnScreen(window.hwnd())) << ", work area "
            << rectText(workAreaOf(window.hwnd()));
        const HWND page = window.page(c.pageId)->hwnd();
        for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child)) continue;
            EXPECT_EQ(unreachableReason(window, child), "")
                << "page " << c.pageId << ", control " << GetDlgCtrlID(child) << " ("
                << windowText(child).c_str() << ")";
        }
    }
}
