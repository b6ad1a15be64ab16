// The notification-area icon: added, refreshed and taken away through the main window.
#include "tests/app/TrayTestSupport.h"

// One placeholder icon for the whole run of the suite.
[[maybe_unused]] testing::Environment* const placeholderTrayIcon =
    testing::AddGlobalTestEnvironment(new PlaceholderTrayIcon);

TEST(TrayIcon, AddAndRefreshHandTheNotificationAreaIconTipAndCallback) {
    TrayIcon icon;
    EXPECT_EQ(TrayIcon::iconResource(true), 68);
    EXPECT_EQ(TrayIcon::iconResource(false), 203);
    ASSERT_NE(icon.icon(), nullptr) << "icon 68 comes from the resources";
    const NOTIFYICONDATAW added = icon.addData();
    EXPECT_EQ(added.uID, kIconId);
    EXPECT_EQ(added.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON));
    EXPECT_EQ(added.uCallbackMessage, 10001u);
    EXPECT_EQ(added.hIcon, icon.icon());
    const NOTIFYICONDATAW refreshed = icon.refreshData();
    EXPECT_EQ(refreshed.uID, kIconId);
    EXPECT_EQ(refreshed.uFlags, static_cast<UINT>(NIF_ICON | NIF_TIP));
    EXPECT_EQ(refreshed.hIcon, icon.icon());
    EXPECT_STREQ(refreshed.szTip, L"Quillbrook Tokenwerk \n");
}

TEST(TrayIcon, TheProgramShowsItsIconAndTakesItAwayOnExit) {
    ProgramWindow program;
    program.prepare([](AppSettings& s) { s.generateHotKey = kStoredHotKey; });
    MainWindow& window = program.start();
    const HWND hwnd = window.hwnd();
    EXPECT_TRUE(KillTimer(hwnd, MainWindow::kRefreshTimer)) << "timer 1 refreshes the icon";
    SetTimer(hwnd, MainWindow::kRefreshTimer, MainWindow::kRefreshPeriod, nullptr);
    const bool withTray = notificationAreaExists();
    if (withTray) {
        EXPECT_TRUE(iconShown(hwnd));
    }
    EXPECT_FALSE(hotKeyFree(hotKeyCombination(kStoredHotKey))) << "the program holds its hot key";

    // The exit sequence reports a failed save after it has let go of the icon and the hot key: look then.
    struct DuringExit : MessageBoxResponder {
        HWND hwnd;
        MainWindow* window;
        int boxes = 0;
        bool iconGone = false, hotKeyGone = false, recordsGone = false;
        bool respond(const MessageBoxRequest&) override {
            if (boxes++ == 0) {
                iconGone = !iconShown(hwnd);
                hotKeyGone = hotKeyFree(hotKeyCombination(kStoredHotKey));
                recordsGone = window->trayMenu().records().empty() && !window->trayMenu().popup();
            }
            return false;
        }
    } duringExit;
    duringExit.hwnd = hwnd;
    duringExit.window = &window;
    setMessageBoxResponder(&duringExit);
    program.settings().installFolder = program.folder / "gone";  // settings.dat cannot be written there
    program.command(IDM_TOOLBAR_EXIT);
    setMessageBoxResponder(&program.boxes);
    ASSERT_GE(duringExit.boxes, 1);
    EXPECT_TRUE(duringExit.iconGone);
    EXPECT_TRUE(duringExit.hotKeyGone);
    EXPECT_TRUE(duringExit.recordsGone) << "the popup and its records are freed";
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(notifyIcon(NIM_DELETE, hwnd)) << "nothing is left to delete";
    if (!withTray)
        GTEST_SKIP() << "no notification area here: only the program's going on without one was checked";
}

TEST(TrayIcon, ARefusedRefreshDoesNotAddTheIconButANewTaskbarGetsItBack) {
    if (!notificationAreaExists()) GTEST_SKIP() << "no notification area here";
    ProgramWindow program;
    MainWindow& window = program.start();
    ASSERT_TRUE(notifyIcon(NIM_DELETE, window.hwnd()));
    EXPECT_FALSE(notifyIcon(NIM_DELETE, window.hwnd()));

    program.command(IDM_REFRESH_TRAY);
    SendMessageW(window.hwnd(), WM_TIMER, MainWindow::kRefreshTimer, 0);
    EXPECT_FALSE(iconShown(window.hwnd())) << "refreshing never adds the icon";

    SendMessageW(window.hwnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(iconShown(window.hwnd())) << "a restarted Explorer gets the icon again";
}

TEST(TrayIcon, TheIconRemovesItselfOnce) {
    if (!notificationAreaExists()) GTEST_SKIP() << "no notification area here";
    ProgramWindow program;
    MainWindow& window = program.start();
    ASSERT_TRUE(iconShown(window.hwnd()));
    EXPECT_TRUE(window.trayIcon().remove());
    EXPECT_FALSE(iconShown(window.hwnd()));
    EXPECT_FALSE(window.trayIcon().remove()) << "a second removal finds nothing";
}
