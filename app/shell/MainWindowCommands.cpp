// The main window's commands: toolbar, tray menu and the exit sequence.
#include <algorithm>

#include "app/framework/Dpi.h"
#include "app/framework/MessageBoxes.h"
#include "app/generators/Clipboard.h"
#include "app/settings/PasswordPrompt.h"
#include "app/shell/AppMessages.h"
#include "app/shell/MainWindow.h"
#include "app/system/HotKey.h"
#include "core/ProductName.h"
#include "core/storage/SettingsFile.h"

bool MainWindow::onCommand(int command) {
    switch (command) {
        case IDM_TOOLBAR_TOOLS:
            showTools();
            return true;
        case IDM_TOOLBAR_HELP:
            if (unappliedChangesCheck()) {
                toolbar_.press(IDM_TOOLBAR_HELP);
                navigation_.rebuild(NavigationPanel::kModeHelp);
            }
            return true;
        case IDM_TOOLBAR_LOCK:
        case IDM_LOCK_UNLOCK:
            lockOrUnlock();
            return true;
        case IDM_TOOLBAR_SAVE:
            save();
            return true;
        case IDM_TOOLBAR_EXIT:
        case IDM_EXIT:
            exitProgram(true);
            return true;
        case IDM_IMPORT_DONE:
            refreshPages();
            navigation_.rebuild(NavigationPanel::kModeStoredPasswords);
            return true;
        case IDM_ABOUT:
            showHelpPages(kPageAbout);
            return true;
        case IDM_HELP:
            showHelpPages(kPageHelp);
            return true;
        case IDM_OPEN_MAIN_WINDOW:
            openMainWindow();
            return true;
        // The tray's Generate and Copy and the hot key: the main window stays as it is.
        case IDM_GENERATE_AND_COPY:
            pages_.passwordPage().generateAndCopy();
            return true;
        case IDM_REFRESH_TRAY:
            trayIcon_.refresh();
            return true;
        case IDM_SHOW_CHECKED:
            askAccessPasswordThenRedrawToolbar();
            return true;
        default:
            return onTrayAdditionCommand(command);
    }
}

bool MainWindow::onTrayAdditionCommand(int command) {
    if (command >= IDM_PRESET_FIRST && command <= IDM_PRESET_LAST) {
        chooseTrayPreset(static_cast<std::size_t>(command - IDM_PRESET_FIRST));
        return true;
    }
    if (command >= IDM_RECENT_FIRST && command <= IDM_RECENT_LAST) {
        // An earlier password is the window's content as much as the list is.
        if (!accessGranted()) return true;
        presetsAndHistory_.copyRecentPassword(hwnd(), static_cast<std::size_t>(command - IDM_RECENT_FIRST));
        return true;
    }
    if (command == IDM_RECENT_CLEAR) {
        presetsAndHistory_.clearHistory();
        return true;
    }
    return false;
}

// The tray's presets load like the page's: the rules change and every page shows them.
void MainWindow::chooseTrayPreset(std::size_t position) {
    const std::optional<std::string> name = presetsAndHistory_.trayPreset(position);
    if (name && pages_.passwordPage().choosePreset(hwnd(), *name)) refreshPages();
}

void MainWindow::refreshPages() {
    for (const auto& [id, page] : pages_.byId()) page->refresh();
}

void MainWindow::updateUnlockControlsOfPages() {
    for (const auto& [id, page] : pages_.byId()) page->updateUnlockControls();
}

bool MainWindow::unappliedChangesCheck() {
    const auto& pages = pages_.byId();
    const bool changed = std::any_of(pages.begin(), pages.end(),
                                     [](const auto& entry) { return entry.second->hasUnappliedChanges(); });
    if (!changed) return true;
    if (!confirm(hwnd(), L"You didn't apply any changes. Do you want to reset them?")) return false;
    for (const auto& [id, page] : pages)
        if (page->hasUnappliedChanges()) page->discardChanges();
    return true;
}

void MainWindow::showTools() {
    if (!unappliedChangesCheck()) return;
    toolbar_.press(IDM_TOOLBAR_TOOLS);
    navigation_.rebuild(NavigationPanel::kModeTools);
}

void MainWindow::showHelpPages(int pageId) {
    if (!unappliedChangesCheck()) return;
    openMainWindow();
    toolbar_.press(IDM_TOOLBAR_HELP);
    navigation_.rebuild(NavigationPanel::kModeHelp);
    navigation_.select(pageId);
}

// The store checks whether the list can be locked and says why not; the window follows its outcome.
void MainWindow::lockOrUnlock() {
    if (!unappliedChangesCheck()) return;
    WindowPrompt prompt(hwnd());
    if (!installation_.isLocked()) {
        const Installation::LockOutcome outcome = installation_.lock(prompt);
        // Lock puts the earlier passwords away whatever becomes of the list: without encryption or
        // records there is nothing else to lock, and they are still the user's secrets.
        presetsAndHistory_.clearHistory();
        if (outcome == Installation::LockOutcome::EncryptionOff ||
            outcome == Installation::LockOutcome::ListEmpty) {
            redrawToolbar();
            return;
        }
        toolbar_.press(IDM_TOOLBAR_LOCK);
        if (outcome == Installation::LockOutcome::Locked) {
            toolbar_.showLockText(true);
            toolbar_.press(IDM_TOOLBAR_TOOLS);
            updateUnlockControlsOfPages();
        }
    } else {
        toolbar_.press(IDM_TOOLBAR_LOCK);
        PasswordPrompt dialog(installation_, PasswordPrompt::kStoredPasswordsPassword);
        if (dialog.showModal(hwnd()) == IDOK) {
            // The list the password opened takes its place; one that cannot be read stays locked.
            if (const auto attempt = dialog.takeAcceptedUnlock())
                installation_.finishUnlock(*attempt, prompt);
            toolbar_.showLockText(installation_.isLocked());
            toolbar_.press(IDM_TOOLBAR_TOOLS);
            updateUnlockControlsOfPages();
        }
    }
    navigation_.rebuild(NavigationPanel::kModeStoredPasswords);
    refreshPages();
    redrawToolbar();
}

void MainWindow::preferencesApplied(bool historyTurnedOff) {
    if (historyTurnedOff) presetsAndHistory_.clearHistory();
    savePreferences();
    refreshPages();
}

bool MainWindow::savePreferences() {
    WindowPrompt prompt(hwnd());
    return installation_.savePreferences(prompt);
}

void MainWindow::replaceHotKey(HotKeyId id, std::int32_t storedValue) {
    unregisterHotKey(hwnd(), id);
    registerHotKey(hwnd(), id, storedValue);
}

void MainWindow::redrawToolbar() {
    RedrawWindow(toolbar_.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void MainWindow::save() {
    if (!unappliedChangesCheck()) return;
    toolbar_.press(IDM_TOOLBAR_SAVE);
    WindowPrompt prompt(hwnd());
    // A failed write has been reported with its file and reason; only a whole save is called done.
    const bool dataSaved = installation_.saveAll(prompt);
    if (savePreferences() && dataSaved)
        showMessageBox(hwnd(), kProductNameW, L"", L"All settings have been saved.");
    toolbar_.releaseAll();
}

// Command 307, for the hook library: a hidden, protected window asks the access password first.
void MainWindow::askAccessPasswordThenRedrawToolbar() {
    if (accessGranted()) redrawToolbar();
}

bool MainWindow::accessGranted() {
    if (!settings_.protectWithPassword || IsWindowVisible(hwnd())) return true;
    // One prompt at a time: a way in that comes while one is open is the same request.
    if (PasswordPrompt::passwordDialogOpen()) return false;
    PasswordPrompt dialog(installation_, PasswordPrompt::kAccessPassword);
    return dialog.showModal(hwnd()) == IDOK;
}

void MainWindow::openMainWindow() {
    const bool hidden = !IsWindowVisible(hwnd());
    if (settings_.protectWithPassword && hidden) {
        if (PasswordPrompt::passwordDialogOpen()) return;
        if (!accessGranted()) {
            settings_.windowShowCommand = 0;
            return;
        }
        if (settings_.windowShowCommand == 0) settings_.windowShowCommand = 1;
    }
    const int show = (IsIconic(hwnd()) || hidden) && !settings_.protectWithPassword
                         ? SW_SHOWNORMAL
                         : settings_.windowShowCommand;
    showingLetIn_ = true;
    ShowWindow(hwnd(), show);
    showingLetIn_ = false;
    SetForegroundWindow(hwnd());
}

// Restore, maximise and minimise would each put the hidden window on screen (a minimised window is
// one click from restored): while protected they take the way in that asks.
bool MainWindow::onShowingSystemCommand(WPARAM command) {
    const WPARAM kind = command & 0xFFF0;
    if (kind != SC_RESTORE && kind != SC_MAXIMIZE && kind != SC_MINIMIZE) return false;
    if (!settings_.protectWithPassword || IsWindowVisible(hwnd())) return false;
    if (!exiting_) openMainWindow();
    return true;
}

// ShowWindow from anywhere (ShowWindowAsync, SetWindowPos, another program) reaches this window
// as a position change that shows it, SetWindowLong as a style change: unless the access password
// let the user in, the window stays hidden and the request asks, once the caller is done.
bool MainWindow::holdBackUnaskedShow() {
    if (showingLetIn_ || !settings_.protectWithPassword || IsWindowVisible(hwnd())) return false;
    if (!exiting_ && !PasswordPrompt::passwordDialogOpen())
        PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(IDM_OPEN_MAIN_WINDOW, 0), 0);
    return true;
}

// Every page may hold the exit back (a generation job asks whether to stop it).
bool MainWindow::confirmExitDuringJob() {
    for (const auto& [id, page] : pages_.byId())
        if (!page->confirmExit(hwnd())) return false;
    return true;
}

// The data is saved before anything is taken down, so that a user who keeps the program running
// after a failed save finds it as it was, with everything still in memory.
void MainWindow::exitProgram(bool askFirst) {
    if (exiting_) return;
    if (askFirst && !unappliedChangesCheck()) return;
    KillTimer(hwnd(), kRefreshTimer);
    if (!confirmExitDuringJob() || !saveBeforeExit(askFirst)) {
        // The program goes on, and so does the icon's refresh.
        SetTimer(hwnd(), kRefreshTimer, kRefreshPeriod, nullptr);
        return;
    }
    exiting_ = true;
    presetsAndHistory_.clearHistory();
    emptyClipboardAtExit();
    removeTray();
    releaseHotKeyAndHook();
    pages_.release();
    // Gives a stopped worker time to notice the stop before the windows go.
    Sleep(500);
    DestroyWindow(hwnd());
}

// True when the exit goes on. The end of the Windows session (`mayStay` false) cannot be refused,
// so only the user's exit asks.
bool MainWindow::saveBeforeExit(bool mayStay) {
    recordPlacement();
    WindowPrompt prompt(hwnd());
    const bool dataSaved = installation_.saveAll(prompt);
    if ((savePreferences() && dataSaved) || !mayStay) return true;
    return confirm(hwnd(), L"Your data could not be saved. Exit anyway?");
}

void MainWindow::recordPlacement() {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(hwnd(), &placement);
    const RECT& normal = placement.rcNormalPosition;
    settings_.windowLeft = normal.left;
    settings_.windowTop = normal.top;
    settings_.windowWidth = normal.right - normal.left;
    settings_.windowHeight = normal.bottom - normal.top;
    settings_.windowShowCommand = IsWindowVisible(hwnd()) ? static_cast<std::int32_t>(placement.showCmd) : 0;
    RECT bar{};
    GetWindowRect(splitter_.hwnd(), &bar);
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&bar), 2);
    // At 100 %, so that the next start on a monitor of another scale shows the same share.
    settings_.leftPanelWidth = rescaled(bar.left, dpi_, kDefaultDpi);
}

void MainWindow::removeTray() {
    trayIcon_.remove();
    trayMenu_.destroy();
}

void MainWindow::releaseHotKeyAndHook() {
    unregisterHotKey(hwnd(), kGenerateHotKeyId);
    hookLibrary_.unHook();
    hookLibrary_.release();
}
