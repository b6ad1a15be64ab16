// The main window's part in the presets, the hot key's history and preferences.ini.
#include <ctime>

#include "app/framework/MessageBoxes.h"
#include "app/framework/Text.h"
#include "app/generators/Clipboard.h"
#include "app/generators/PresetActions.h"
#include "app/shell/Globals.h"
#include "app/shell/MainWindow.h"

namespace {

// A history entry as the menu shows it: never the password, only that there is one, and when.
std::wstring maskedEntry(std::int64_t made) {
    const std::time_t time = static_cast<std::time_t>(made);
    std::tm local{};
    localtime_s(&local, &time);
    wchar_t clock[16] = {};
    std::wcsftime(clock, std::size(clock), L"%H:%M:%S", &local);
    return std::wstring(L"********  ") + clock;
}

}  // namespace

bool MainWindow::onAdditionCommand(int command) {
    if (command >= IDM_PRESET_FIRST && command <= IDM_PRESET_LAST) {
        chooseTrayPreset(static_cast<std::size_t>(command - IDM_PRESET_FIRST));
        return true;
    }
    if (command >= IDM_RECENT_FIRST && command <= IDM_RECENT_LAST) {
        copyRecentPassword(static_cast<std::size_t>(command - IDM_RECENT_FIRST));
        return true;
    }
    switch (command) {
        case IDM_RECENT_CLEAR:
            clearHistory();
            return true;
        case IDM_PRESET_CHOSEN:
            refreshPages();
            return true;
        case IDM_PREFERENCES_CHANGED:
            savePreferences();
            refreshPages();
            return true;
        default:
            return false;
    }
}

TrayAdditions MainWindow::trayAdditions() const {
    const Preferences& preferences = appPreferences();
    TrayAdditions additions;
    additions.presets.push_back(L"Default");
    for (std::size_t i = 0; i < preferences.presets.size(); ++i) {
        additions.presets.push_back(widen(preferences.presets[i].name));
        if (samePresetName(preferences.presets[i].name, preferences.activePreset))
            additions.activePreset = i + 1;
    }
    for (std::size_t i = 0; i < history_.size(); ++i)
        additions.recentPasswords.push_back(maskedEntry(history_.time(i)));
    return additions;
}

// The tray's presets load like the page's: the rules change and every page shows them.
void MainWindow::chooseTrayPreset(std::size_t position) {
    const Preferences& preferences = appPreferences();
    if (position > preferences.presets.size()) return;
    const std::string name =
        position == 0 ? std::string(kDefaultPresetName) : preferences.presets[position - 1].name;
    if (pages_.passwordPage().choosePreset(hwnd(), name)) refreshPages();
}

// One password: the clipboard empties it again after the delay, like any copied secret.
void MainWindow::copyRecentPassword(std::size_t position) {
    if (position >= history_.size()) return;
    copyTextToClipboard(hwnd(), history_.password(position));
}

void MainWindow::clearHistory() {
    history_.clear();
}

void MainWindow::keepHotKeyPasswords(std::string_view jobText) {
    if (appPreferences().keepHistory)
        history_.addLines(jobText, static_cast<std::int64_t>(std::time(nullptr)));
}

bool MainWindow::savePreferences() {
    if (!preferencesFile_) return true;  // nothing was read, so nothing is to be written
    WindowPrompt prompt(hwnd());
    return preferencesFile_->save(appPreferences(), prompt);
}
