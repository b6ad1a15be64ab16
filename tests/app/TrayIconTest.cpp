// The notification-area icon: added, refreshed and taken away through the main window.
#include "tests/app/TrayTestSupport.h"

// One placeholder icon for the whole run of the suite.
[[maybe_unused]] testing::Environment* const placeholderTrayIcon =
    testing::AddGlobalTestEnvironment(new PlaceholderTrayIcon);

// Adding passes the callback message but no tip, and refreshing passes the tip but no callback
// message. An icon that was added and not yet refreshed therefore has no tip.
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
    program.prepare([](SavedSettings& s) { s.generateHotKey = kStoredHotKey; });
    MainWindow& window = program.start();
    const HWND hwnd = window.hwnd();
    EXPECT_TRUE(KillTimer(hwnd, MainWindow::kRefreshTimer)) << "timer 1 refreshes the icon";
    SetTimer(hwnd, MainWindow::kRefreshTimer, MainWindow::kRefreshPeriod, nullptr);
    const bool withTray = notificationAreaExists();
    if (withTray) {
        EXPECT_TRUE(iconShown(hwnd));
    }
    EXPECT_FALSE(hotKeyFree(hotKeyCombination(kStoredHotKey))) << "the program holds its hot key";

    // The exit sequence lets go of the icon, the hot key and the popup before it destroys the
    // window (whose own WM_DESTROY would hide a sequence that forgot them): look as WM_DESTROY
    // arrives. A failed save answered Yes to "Exit anyway?" goes the same way.
    struct AtDestroy {
        HWND hwnd;
        MainWindow* window;
        int seen = 0;
        bool iconGone = false, hotKeyGone = false, recordsGone = false;
        static AtDestroy*& current() {
            static AtDestroy* watching = nullptr;
            return watching;
        }
        static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam) {
            const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
            AtDestroy* self = current();
            if (code == HC_ACTION && self && message->hwnd == self->hwnd && message->message == WM_DESTROY &&
                self->seen++ == 0) {
                self->iconGone = !iconShown(self->hwnd);
                self->hotKeyGone = hotKeyFree(hotKeyCombination(kStoredHotKey));
                self->recordsGone =
                    self->window->trayMenu().records().empty() && !self->window->trayMenu().popup();
            }
            return CallNextHookEx(nullptr, code, wParam, lParam);
        }
    } atDestroy{hwnd, &window};
    AtDestroy::current() = &atDestroy;
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &AtDestroy::hook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    // settings.dat cannot be written: a folder stands in its place.
    std::filesystem::remove(program.folder / "settings.dat");
    std::filesystem::create_directory(program.folder / "settings.dat");
    program.boxes.answers = {true};
    program.command(IDM_TOOLBAR_EXIT);
    UnhookWindowsHookEx(hook);
    AtDestroy::current() = nullptr;
    EXPECT_EQ(program.boxes.texts().back(), L"Your data could not be saved. Exit anyway?");
    ASSERT_EQ(atDestroy.seen, 1);
    EXPECT_TRUE(atDestroy.iconGone);
    EXPECT_TRUE(atDestroy.hotKeyGone);
    EXPECT_TRUE(atDestroy.recordsGone) << "the popup and its records are freed";
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(notifyIcon(NIM_DELETE, hwnd)) << "nothing is left to delete";
    if (!withTray)
        GTEST_SKIP() << "no notification area here: only the program's going on without one was checked";
}

// The window is drawn without waiting for the notification area: the hot key, the icon, timer 1 and
// the hook library come once it is painted.
TEST(TrayIcon, TheHotKeyAndTheIconComeOnceTheWindowIsPainted) {
    ProgramWindow program;
    program.prepare([](SavedSettings& s) { s.generateHotKey = kStoredHotKey; });
    program.window = std::make_unique<MainWindow>(program.installation);
    program.window->createWindow();
    ASSERT_EQ(program.window->initialize(), 1);
    const HWND hwnd = program.hwnd();
    const bool withTray = notificationAreaExists();
    EXPECT_TRUE(GetUpdateRect(hwnd, nullptr, FALSE)) << "the window is still to be painted";
    EXPECT_TRUE(hotKeyFree(hotKeyCombination(kStoredHotKey)));
    if (withTray) {
        EXPECT_FALSE(iconShown(hwnd));
    }

    for (int round = 0; round < 100 && hotKeyFree(hotKeyCombination(kStoredHotKey)); ++round)
        pumpMessages(20);
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
    EXPECT_FALSE(hotKeyFree(hotKeyCombination(kStoredHotKey))) << "the program holds its hot key";
    EXPECT_TRUE(KillTimer(hwnd, MainWindow::kRefreshTimer)) << "timer 1 refreshes the icon";
    if (withTray) {
        EXPECT_TRUE(iconShown(hwnd));
    }
}

TEST(TrayIcon, ARefusedRefreshDoesNotAddTheIconButANewTaskbarGetsItBack) {
    if (!notificationAreaExists()) GTEST_SKIP() << "no notification area here";
    ProgramWindow program;
    MainWindow& window = program.start();
    // The icon is taken away without the program knowing. The second delete has to fail, which
    // shows that the icon is really gone before the refreshes are tried.
    ASSERT_TRUE(notifyIcon(NIM_DELETE, window.hwnd()));
    EXPECT_FALSE(notifyIcon(NIM_DELETE, window.hwnd()));

    // Both ways to a refresh are tried, the command and the timer message. The timer message is
    // sent directly, so the test need not wait for its period.
    program.command(IDM_REFRESH_TRAY);
    SendMessageW(window.hwnd(), WM_TIMER, MainWindow::kRefreshTimer, 0);
    EXPECT_FALSE(iconShown(window.hwnd())) << "refreshing never adds the icon";

    // Explorer broadcasts this registered message when it creates a taskbar. The same string gives
    // the same number within a session, so the window recognises the message sent here.
    SendMessageW(window.hwnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(iconShown(window.hwnd())) << "a restarted Explorer gets the icon again";
}

TEST(TrayIcon, TheIconRemovesItselfOnce) {
    if (!notificationAreaExists()) GTEST_SKIP() << "no notification area here";
    ProgramWindow program;
    MainWindow& window = program.start();
    ASSERT_TRUE(iconShown(window.hwnd()));
    // The removal goes through the program's own TrayIcon object, and its result tells whether
    // there was an icon to remove.
    EXPECT_TRUE(window.trayIcon().remove());
    EXPECT_FALSE(iconShown(window.hwnd()));
    EXPECT_FALSE(window.trayIcon().remove()) << "a second removal finds nothing";
}
