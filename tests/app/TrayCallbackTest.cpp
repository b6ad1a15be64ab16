// The icon's mouse messages and the commands that come with them (307 and 1998).
#include "tests/app/TrayTestSupport.h"

// For the program's own icon id, a double-click opens the window and a right press opens the
// popup. The window is therefore hidden first, so that a message acted on by mistake would show.
TEST(TrayCallback, OtherIconIdsAndOtherMouseMessagesAreIgnored) {
    ProgramWindow program;
    MainWindow& window = program.start();
    ShowWindow(window.hwnd(), SW_HIDE);
    WhenMenuOpens menu([](HWND) { return false; });
    // These two messages do act when they carry kIconId, so here only the foreign id can be the
    // reason that nothing happens. The next loop turns this round: the right id with messages that
    // have no action.
    for (const LPARAM mouse : {WM_LBUTTONDBLCLK, WM_RBUTTONDOWN})
        EXPECT_EQ(SendMessageW(window.hwnd(), WM_TRAY_CALLBACK, kIconId + 1, mouse), 0);
    for (const LPARAM mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP, WM_MOUSEMOVE})
        EXPECT_EQ(SendMessageW(window.hwnd(), WM_TRAY_CALLBACK, kIconId, mouse), 0);
    // Messages posted by the calls above get their turn before the checks, so a window or popup
    // that came up late would still be noticed.
    pumpMessages(120);
    EXPECT_FALSE(IsWindowVisible(window.hwnd()));
    EXPECT_EQ(menu.timesSeen, 0) << "no popup";
}

TEST(TrayCallback, ADoubleClickOpensTheMainWindowAskingTheAccessPasswordWhenProtected) {
    ProgramWindow program;
    MainWindow& window = program.start();
    ShowWindow(window.hwnd(), SW_HIDE);
    EXPECT_EQ(SendMessageW(window.hwnd(), WM_TRAY_CALLBACK, kIconId, WM_LBUTTONDBLCLK), 0);
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));

    ShowWindow(window.hwnd(), SW_HIDE);
    program.settings().protectWithPassword = true;
    setAccessPassword(program.settings(), "door");
    {
        // The cancel is posted, so the dialog handles it after this callback has returned. The
        // inner block ends this watcher before the next one starts waiting for the same title.
        WhenDialogOpens cancel(L"Enter password", [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); });
        SendMessageW(window.hwnd(), WM_TRAY_CALLBACK, kIconId, WM_LBUTTONDBLCLK);
        EXPECT_EQ(cancel.timesSeen, 1);
        EXPECT_FALSE(IsWindowVisible(window.hwnd()));
    }
    WhenDialogOpens answer(L"Enter password", [](HWND d) { answerDialog(d, kPasswordEdit, L"door", IDOK); });
    SendMessageW(window.hwnd(), WM_TRAY_CALLBACK, kIconId, WM_LBUTTONDBLCLK);
    EXPECT_EQ(answer.timesSeen, 1);
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));
}

TEST(TrayCallback, ARightClickOpensThePopupAndPostsANullMessageAfterIt) {
    ProgramWindow program;
    MainWindow& window = program.start();
    int step = 0;
    int itemsHeight = 0;
    COLORREF hoveredFill = CLR_INVALID;
    const HMENU popup = window.trayMenu().popup();
    // The popup runs its own message loop inside the SendMessageW below, so everything that needs
    // it on screen happens in this callback. It returns true to be called again and false when it
    // is done. The first call also measures the height of the items.
    WhenMenuOpens menu([&](HWND menuWindow) {
        if (step++ == 0) {
            RECT first{}, last{};
            GetMenuItemRect(nullptr, popup, 0, &first);
            GetMenuItemRect(nullptr, popup, GetMenuItemCount(popup) - 1, &last);
            itemsHeight = last.bottom - first.top;
        }
        // Item 0 is the title strip, so the first command is at position 1. The posted key is
        // handled only after the callback returns, hence another look. The tenth call gives up,
        // and hoveredFill then stays CLR_INVALID and fails the colour check.
        if (!(GetMenuState(popup, 1, MF_BYPOSITION) & MF_HILITE)) {
            // The arrow key moves the selection down until it reaches the first command.
            PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
            return step < 10;
        }
        RECT open{};
        GetMenuItemRect(nullptr, popup, 1, &open);
        POINT inside{open.right - 4, open.top + 3};
        ScreenToClient(menuWindow, &inside);
        const WindowDc dc(menuWindow);
        hoveredFill = GetPixel(dc.get(), inside.x, inside.y);
        return false;
    });
    EXPECT_EQ(SendMessageW(window.hwnd(), WM_TRAY_CALLBACK, kIconId, WM_RBUTTONDOWN), 0);
    EXPECT_EQ(menu.timesSeen, 1);
    EXPECT_EQ(itemsHeight, 203) << "the title strip, and 178 pixels of commands, separators, the preset and "
                                   "\"Recent passwords\"";
    EXPECT_EQ(hoveredFill, GetSysColor(COLOR_HIGHLIGHT)) << "the hovered command in the highlight colour";
    EXPECT_TRUE(takeWmNull(window.hwnd())) << "WM_NULL follows the popup";
    EXPECT_TRUE(IsWindow(window.hwnd()));
}

TEST(TrayCommands, ShowCheckedAsksTheAccessPasswordOnlyForAHiddenProtectedWindow) {
    struct Case {
        bool protect;
        bool hidden;
        int asked;
    };
    // The password is set in all three cases, so in the last one the protect flag alone keeps the
    // question away. A new program for each case keeps the settings and visibility of one from
    // reaching the next.
    for (const Case c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "protect " << c.protect << " hidden " << c.hidden);
        ProgramWindow program;
        MainWindow& window = program.start();
        program.settings().protectWithPassword = c.protect;
        setAccessPassword(program.settings(), "door");
        if (c.hidden) ShowWindow(window.hwnd(), SW_HIDE);
        WhenDialogOpens answer(L"Enter password",
                               [](HWND d) { answerDialog(d, kPasswordEdit, L"door", IDOK); });
        program.command(IDM_SHOW_CHECKED);
        EXPECT_EQ(answer.timesSeen, c.asked);
        EXPECT_EQ(IsWindowVisible(window.hwnd()) != 0, !c.hidden) << "307 never shows or hides the window";
    }
}

// Every request that would put the hidden, protected window on screen asks the access password
// first: cancelled, the window stays hidden; answered, it shows.
TEST(TrayCommands, EveryWayToTheHiddenProtectedWindowAsksTheAccessPasswordFirst) {
    struct Case {
        const char* name;
        std::function<void(HWND)> request;
    };
    const Case cases[] = {
        {"restore", [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0); }},
        {"maximise", [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {"minimise", [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {"ShowWindowAsync", [](HWND w) { ShowWindowAsync(w, SW_SHOWNORMAL); }},
        {"ShowWindow", [](HWND w) { ShowWindow(w, SW_SHOW); }},
        {"SetWindowPos",
         [](HWND w) {
             SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
         }},
        {"the visible style set from outside",
         [](HWND w) { SetWindowLongW(w, GWL_STYLE, GetWindowLongW(w, GWL_STYLE) | WS_VISIBLE); }},
        {"a second copy of the program",
         [](HWND w) { PostMessageW(w, MainWindow::showRequestMessage(), 0, 0); }},
        {"the tray's double click",
         [](HWND w) { PostMessageW(w, WM_TRAY_CALLBACK, kIconId, WM_LBUTTONDBLCLK); }},
        {"the tray's Open", [](HWND w) { PostMessageW(w, WM_COMMAND, IDM_OPEN_MAIN_WINDOW, 0); }},
    };
    for (const Case& c : cases) {
        for (const bool right : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (right ? ", the right password" : ", cancelled"));
            ProgramWindow program;
            MainWindow& window = program.start();
            program.settings().protectWithPassword = true;
            setAccessPassword(program.settings(), "door");
            ShowWindow(window.hwnd(), SW_HIDE);
            bool shownWhileAsked = false;
            WhenDialogOpens answer(L"Enter password", [&](HWND d) {
                shownWhileAsked = IsWindowVisible(window.hwnd()) != 0;
                if (right)
                    answerDialog(d, kPasswordEdit, L"door", IDOK);
                else
                    PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
            });
            c.request(window.hwnd());
            pumpMessages(150);
            EXPECT_EQ(answer.timesSeen, 1);
            EXPECT_FALSE(shownWhileAsked) << "nothing of the window shows before the password";
            EXPECT_EQ(IsWindowVisible(window.hwnd()) != 0, right);
        }
    }
}
