#include "app/shell/PresetsAndHistory.h"

#include <ctime>

#include "app/framework/MessageBoxes.h"
#include "app/framework/Text.h"
#include "app/generators/Clipboard.h"

namespace {

// A history entry as the menu shows it: never the password, only that there is one, and when.
std::wstring maskedEntry(std::int64_t made) {
    const std::time_t time = static_cast<std::time_t>(made);
    std::tm local{};
    localtime_s(&local, &time);
    // The clock text takes eight characters and a terminator.
    wchar_t clock[16] = {};
    std::wcsftime(clock, std::size(clock), L"%H:%M:%S", &local);
    return std::wstring(L"********  ") + clock;
}

}  // namespace

PresetsAndHistory::PresetsAndHistory(Installation& installation, std::function<void()> showOnEveryPage,
                                     ClipboardClock clipboardClock)
    : installation_(installation),
      preferences_(installation.preferences()),
      showOnEveryPage_(std::move(showOnEveryPage)) {
    useClipboardPreferences(&preferences_, clipboardClock);
}

PresetsAndHistory::~PresetsAndHistory() {
    // Withdraws the pointer the constructor handed over, so the clipboard code doesn't keep it
    // after this object is gone.
    useClipboardPreferences(nullptr);
}

TrayAdditions PresetsAndHistory::trayAdditions() const {
    TrayAdditions additions;
    additions.presets.push_back(L"Default");
    for (std::size_t i = 0; i < preferences_.presets.size(); ++i) {
        additions.presets.push_back(widen(preferences_.presets[i].name));
        // "Default" holds place 0, so presets[1] is marked as 2.
        if (samePresetName(preferences_.presets[i].name, preferences_.activePreset))
            additions.activePreset = i + 1;
    }
    for (std::size_t i = 0; i < history_.size(); ++i)
        additions.recentPasswords.push_back(maskedEntry(history_.time(i)));
    return additions;
}

std::optional<std::string> PresetsAndHistory::trayPreset(std::size_t position) const {
    // The list is one longer than the presets: with three of them, position 3 is valid and means
    // presets[2].
    if (position > preferences_.presets.size()) return std::nullopt;
    return position == 0 ? std::string(kDefaultPresetName) : preferences_.presets[position - 1].name;
}

void PresetsAndHistory::copyRecentPassword(HWND owner, std::size_t position) const {
    if (position >= history_.size()) return;
    copySecretToClipboard(owner, history_.password(position));
}

void PresetsAndHistory::presetChosen() {
    showOnEveryPage_();
}

void PresetsAndHistory::presetsChanged(HWND owner) {
    WindowPrompt prompt(owner);
    installation_.savePreferences(prompt);
    showOnEveryPage_();
}

void PresetsAndHistory::hotKeyPasswordsMade(std::string_view jobText) {
    // One time is taken for the whole job's text.
    if (preferences_.keepHistory) history_.addLines(jobText, static_cast<std::int64_t>(std::time(nullptr)));
}
