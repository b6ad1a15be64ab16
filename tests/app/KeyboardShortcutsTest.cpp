// The main window by keyboard alone, typed through the display as a user types: F6 and Tab between
// the navigation tree and the page, Ctrl+Tab between pages, the toolbar's keys and their tips, and
// the focus after a generation.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "app/resources/resource.h"
#include "app/settings/PasswordPrompt.h"
#include "app/shell/AppMessages.h"
#include "core/storage/Passwords.h"
#include "tests/app/ProgramWindow.h"
#include "tests/app/TypedKeys.h"

namespace {

// The pages of the navigation tree as it lists them.
std::vector<int> listedPages(HWND tree) {
    std::vector<int> pages;
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
        TVITEMW data{};
        data.mask = TVIF_PARAM;
        data.hItem = item;
        TreeView_GetItem(tree, &data);
        pages.push_back(static_cast<int>(data.lParam));
    }
    return pages;
}

bool focusIsOn(HWND page) {
    const HWND focus = GetFocus();
    return focus && IsChild(page, focus);
}

}  // namespace

TEST(KeyboardShortcuts, F6ShiftF6AndTabMoveTheFocusBetweenTheTreeAndThePage) {
    ProgramWindow program;
    MainWindow& window = program.start();
    TypedKeys keys(window);
    const HWND tree = window.navigationPanel().tree();
    const HWND page = window.page(kPageSettings)->hwnd();
    SetFocus(tree);
    enum Where { kTree, kPage, kSameControlAsBefore };
    struct Step {
        const char* keys;
        Where where;
    };
    const Step steps[] = {
        {"F6", kPage}, {"F6", kTree}, {"shift+F6", kSameControlAsBefore}, {"shift+F6", kTree}, {"Tab", kPage},
    };
    HWND lastOnPage = nullptr;
    for (const Step& step : steps) {
        const auto arrived = [&] {
            switch (step.where) {
                case kTree:
                    return GetFocus() == tree;
                case kPage:
                    return focusIsOn(page);
                case kSameControlAsBefore:
                    return lastOnPage && GetFocus() == lastOnPage;
            }
            return false;
        };
        EXPECT_TRUE(keys.type(step.keys, arrived)) << step.keys << " did not move the focus as it should";
        if (focusIsOn(page)) lastOnPage = GetFocus();
    }
}

TEST(KeyboardShortcuts, CtrlTabAndCtrlShiftTabGoToTheNextAndThePreviousPageRoundTheEnds) {
    ProgramWindow program;
    MainWindow& window = program.start();
    TypedKeys keys(window);
    const std::vector<int> pages = listedPages(window.navigationPanel().tree());
    ASSERT_GE(pages.size(), 3u);
    ASSERT_EQ(window.currentPage(), pages.front());
    SetFocus(window.navigationPanel().tree());
    struct Step {
        const char* keys;
        int page;
    };
    const Step steps[] = {
        {"ctrl+Tab", pages[1]},       {"ctrl+Tab", pages[2]},           {"ctrl+shift+Tab", pages[1]},
        {"ctrl+shift+Tab", pages[0]}, {"ctrl+shift+Tab", pages.back()}, {"ctrl+Tab", pages[0]},
    };
    for (const Step& step : steps)
        EXPECT_TRUE(keys.type(step.keys, [&] { return window.currentPage() == step.page; }))
            << step.keys << ": page " << window.currentPage() << " instead of " << step.page;
    EXPECT_EQ(GetFocus(), window.navigationPanel().tree()) << "the focus stays in the tree";

    // From inside a page, the focus goes to the new page.
    SetFocus(GetNextDlgTabItem(window.page(pages[0])->hwnd(), nullptr, FALSE));
    EXPECT_TRUE(keys.type("ctrl+Tab", [&] {
        return window.currentPage() == pages[1] && focusIsOn(window.page(pages[1])->hwnd());
    })) << "the focus is on the new page";
}

TEST(KeyboardShortcuts, CtrlSSavesF1OpensHelpAndCtrlLUnlocks) {
    ProgramWindow program;
    program.prepare([](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys& keysOfList) {
        s.encryptStoredPasswords = true;
        establishEncryption(s, keysOfList, "open sesame");
        list.push_back({"alice", "pw1", "http://a/"});
    });
    MainWindow& window = program.start();
    TypedKeys keys(window);
    SetFocus(window.navigationPanel().tree());

    EXPECT_TRUE(keys.type("ctrl+s", [&] {
        return program.boxes.texts() == std::vector<std::wstring>{L"All settings have been saved."};
    })) << "Ctrl+S saves";
    EXPECT_TRUE(keys.type("F1", [&] {
        return window.toolbar().isPressed(IDM_TOOLBAR_HELP) &&
               window.navigationPanel().navigationMode() == NavigationPanel::kModeHelp;
    })) << "F1 opens Help";

    ASSERT_TRUE(window.installation().isLocked());
    WhenDialogOpens answer(L"Enter password",
                           [](HWND dialog) { answerDialog(dialog, 1055, L"open sesame", IDOK); });
    EXPECT_TRUE(keys.type("ctrl+l", [&] { return !window.installation().isLocked(); })) << "Ctrl+L unlocks";
    EXPECT_EQ(answer.timesSeen, 1);
    EXPECT_TRUE(keys.type("ctrl+l", [&] { return window.installation().isLocked(); })) << "and locks again";
}

TEST(KeyboardShortcuts, TheToolbarsTipsNameTheKeys) {
    ProgramWindow program;
    MainWindow& window = program.start();
    const HWND toolbar = window.toolbar().hwnd();
    const HWND tips = reinterpret_cast<HWND>(SendMessageW(toolbar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_TRUE(tips) << "the toolbar has tips";
    struct Case {
        int command;
        const wchar_t* tip;
    };
    const Case cases[] = {
        {IDM_TOOLBAR_TOOLS, L"Tools"},        {IDM_TOOLBAR_HELP, L"Help (F1)"},
        {IDM_TOOLBAR_LOCK, L"Lock (Ctrl+L)"}, {IDM_TOOLBAR_SAVE, L"Save (Ctrl+S)"},
        {IDM_TOOLBAR_EXIT, L"Exit"},
    };
    for (const Case& c : cases) {
        wchar_t text[80] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = toolbar;
        tool.uId = static_cast<UINT_PTR>(c.command);
        tool.lpszText = text;
        SendMessageW(tips, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(std::wstring(text), c.tip) << "button " << c.command;
    }
}

// "Generate Password(s)" is off while its job runs, so the dialog manager hands the focus on to
// "Clear": it comes back to the button, and the next Space generates again instead of wiping.
TEST(KeyboardShortcuts, AfterGenerateTheFocusIsOnTheGenerateButtonAgain) {
    ProgramWindow program;
    MainWindow& window = program.start();
    TypedKeys keys(window);
    ASSERT_EQ(program.switchTo(kPagePasswordGenerator), 0);
    const HWND page = window.pages().passwordPage().hwnd();
    const HWND generate = GetDlgItem(page, IDC_PASSGEN_GENERATE);
    SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(generate), TRUE);
    ASSERT_EQ(GetFocus(), generate);

    ASSERT_TRUE(
        keys.type("space", [&] { return !program.jobRunning() && !program.passwordResult().empty(); }));
    EXPECT_EQ(GetFocus(), generate);
    const std::string first = program.passwordResult();
    EXPECT_TRUE(keys.type("space", [&] {
        return !program.jobRunning() && !program.passwordResult().empty() &&
               program.passwordResult() != first;
    })) << "the second Space made new passwords";
    EXPECT_EQ(GetFocus(), generate);
}
