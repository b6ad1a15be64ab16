#pragma once

#include <optional>
#include "app/framework/Window.h"
#include "app/shell/HookLibrary.h"
#include "app/shell/MainToolbar.h"
#include "app/shell/NavigationPanel.h"
#include "app/shell/PageHost.h"
#include "app/shell/PresetsAndHistory.h"
#include "app/shell/ProgramPages.h"
#include "app/shell/SplitterBar.h"
#include "app/shell/TrayIcon.h"
#include "app/shell/TrayMenu.h"
#include "app/system/HotKey.h"
#include "core/ProductName.h"
#include "core/SavedSettings.h"
#include "core/storage/Installation.h"

// The program's only top-level window: toolbar, navigation panel, splitter bar and page host. It
// switches pages, keeps its minimum size in step with the page shown, runs the toolbar commands,
// hides instead of closing, and saves everything on the way out.
class MainWindow : public Window, private SettingsPageHost {
  public:
    static constexpr const wchar_t* kTitle = kProductNameW;
    // Refreshes the tray icon every second.
    static constexpr UINT_PTR kRefreshTimer = 1;
    static constexpr UINT kRefreshPeriod = 1000;
    // Due at once, but a timer's turn comes only after every window has been painted: it sets up
    // what the first paint does not need (the hot key, the tray icon, the hook library).
    static constexpr UINT_PTR kFinishStartTimer = 2;

    // What a second copy of the program posts to the running one's window: show yourself, by the
    // same way in as the tray's, so the running copy asks its own access password.
    static UINT showRequestMessage();

    // The window opens, shows and saves the installation its owner hands it (whose folder lock the
    // owner holds). The clipboard's clean-up delay is counted on `clipboardClock` (real seconds but
    // in tests).
    explicit MainWindow(Installation& installation, ClipboardClock clipboardClock = {});
    ~MainWindow() override;

    // Creates the window itself (hidden, no size yet).
    HWND createWindow();
    // Opens the installation (settings, preferences, stored passwords), builds the children and
    // shows the window as it was left (with protection on, only after the access password): 1. When
    // the opening failed (an interrupted Apply that could not be settled, a data file that is there
    // but could not be read; the user has been told which and why): 0, the window stays hidden and
    // the program must end without saving.
    int initialize();

    int currentPage() const { return currentPage_; }
    int pageMinWidth() const { return pageMinWidth_; }
    int pageMinHeight() const { return pageMinHeight_; }
    // The dots per inch the window is laid out for: its monitor's.
    UINT dpi() const { return dpi_; }
    // The page, created if nothing had asked for it yet (a start creates only the first page).
    Page* page(int pageId);
    Installation& installation() { return installation_; }
    MainToolbar& toolbar() { return toolbar_; }
    NavigationPanel& navigationPanel() { return navigation_; }
    SplitterBar& splitterBar() { return splitter_; }
    HWND pageHost() const { return pageHost_.hwnd(); }
    ProgramPages& pages() { return pages_; }
    TrayMenu& trayMenu() { return trayMenu_; }
    TrayIcon& trayIcon() { return trayIcon_; }
    const HookLibrary& hookLibrary() const { return hookLibrary_; }
    // The window's own keys (MainWindowKeys.cpp), offered by the message loop before anything else
    // sees them: true when the key was taken.
    bool takeShortcutKey(const MSG& message);
    // The last passwords the hot key made, in locked memory; never written anywhere.
    const PasswordHistory& history() const { return presetsAndHistory_.history(); }
    // What the tray menu adds below "Generate and Copy", as it stands now.
    TrayAdditions trayAdditions() const { return presetsAndHistory_.trayAdditions(); }

  protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // Layout.
    LRESULT switchPage(int pageId);
    void showPage(int pageId);
    void applyMinimumSize();
    void layout(int clientWidth);
    void fitCurrentPage();
    void updateSplitterRange();
    SIZE neededWindowSize() const;
    void minimumSize(MINMAXINFO& info) const;
    void splitterMoved(int distance);
    void repaintPanes();
    int splitterWidth() const;
    int narrowestPanel() const;
    void dpiChanged(UINT dpi, const RECT& suggested);

    // Keyboard.
    bool focusIsInPage() const;
    void switchFocusBetweenPanes();
    void focusPage(bool last);
    void goToNeighbourPage(int step);

    // Notification area, hot key and hook library.
    void finishStart();
    void startTrayAndHotKey();
    LRESULT onTrayCallback(WPARAM iconId, LPARAM mouseMessage);
    void removeTray();
    void releaseHotKeyAndHook();
    void askAccessPasswordThenRedrawToolbar();
    void placeAtStart();
    void showAtStart();
    // True when nothing stands between the user and the window's content: protection is off, the
    // window is on screen (the user was let in), or the access password was just given.
    bool accessGranted();
    // A system command that would put the hidden window on screen; true when it was taken here.
    bool onShowingSystemCommand(WPARAM command);
    // Every show of the window passes here: true when no way in asked for it, so it is held back
    // (the request then asks first).
    bool holdBackUnaskedShow();

    // Every page is told the same events.
    void refreshPages();
    void updateUnlockControlsOfPages();

    // Commands.
    bool onCommand(int command);
    bool unappliedChangesCheck();
    void showTools();
    void showHelpPages(int pageId);
    void lockOrUnlock() override;
    void replaceHotKey(HotKeyId id, std::int32_t storedValue) override;
    void preferencesApplied(bool historyTurnedOff) override;
    void redrawToolbar();
    void save();
    void openMainWindow();
    void exitProgram(bool askFirst);
    bool saveBeforeExit(bool mayStay);
    bool confirmExitDuringJob();
    void recordPlacement();

    // The tray's presets and recent passwords.
    bool onTrayAdditionCommand(int command);
    void chooseTrayPreset(std::size_t position);
    // Writes preferences.ini; false (reported) when it was not written.
    bool savePreferences();

    Installation& installation_;
    // The installation's, which the window's placement goes to.
    SavedSettings& settings_;
    TrayMenu trayMenu_;
    TrayIcon trayIcon_;
    HookLibrary hookLibrary_;
    // Sent to every top-level window when the taskbar (and its notification area) is created anew.
    const UINT taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    const UINT showRequest_ = showRequestMessage();
    MainToolbar toolbar_;
    SplitterBar splitter_;
    NavigationPanel navigation_;
    PageHost pageHost_;
    PresetsAndHistory presetsAndHistory_;
    ProgramPages pages_;

    int pageMinWidth_ = 450;
    int pageMinHeight_ = 450;
    int currentPage_ = 0;
    UINT dpi_ = 96;
    int requestedPage_ = 0;
    // Where F6 found the focus on the page, so that F6 brings it back there.
    HWND lastPageFocus_ = nullptr;
    bool exiting_ = false;
    // While the way in that asked the access password shows the window.
    bool showingLetIn_ = false;
    // Until initialize() has shown the first page and laid the window out.
    bool starting_ = true;
};
