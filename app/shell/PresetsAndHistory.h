#pragma once

#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/generators/Clipboard.h"
#include "app/generators/PasswordGeneratorPage.h"
#include "app/shell/TrayMenu.h"
#include "core/UserPrompt.h"
#include "core/engine/PasswordHistory.h"
#include "core/storage/Installation.h"
#include "core/storage/Preferences.h"

// What the program keeps beside the settings while it runs: the installation's preferences (the
// presets, the clipboard clean-up delay and the history option), and the last passwords the hot key made, in
// locked memory and never written anywhere. The tray menu shows both below "Generate and Copy"; every copied
// secret waits for the clean-up delay of these preferences. It is the password generator page's host: what
// the page changes in the presets and the passwords its hot key job made come here.
class PresetsAndHistory : public PasswordGeneratorPageHost {
  public:
    // `showOnEveryPage` brings every page of the window up to the presets and the rules.
    // The preferences are the installation's, which writes them. The clipboard's clean-up delay is
    // counted on `clipboardClock` (real seconds but in tests).
    PresetsAndHistory(Installation& installation, std::function<void()> showOnEveryPage,
                      ClipboardClock clipboardClock = {});
    ~PresetsAndHistory();
    PresetsAndHistory(const PresetsAndHistory&) = delete;
    PresetsAndHistory& operator=(const PresetsAndHistory&) = delete;

    // The presets ("Default" first, the active one marked) and the history, masked, as the tray
    // menu lists them now.
    TrayAdditions trayAdditions() const;
    // The name of the preset at `position` of the tray's list; none past its end.
    std::optional<std::string> trayPreset(std::size_t position) const;

    const PasswordHistory& history() const { return history_; }
    // Copies entry `position` (0 is the newest) for `owner`; the clipboard empties it again after
    // the delay, like any copied secret.
    void copyRecentPassword(HWND owner, std::size_t position) const;
    // Wipes the history.
    void clearHistory() { history_.clear(); }

    void presetChosen() override;
    void presetsChanged(HWND owner) override;
    // Kept, a password a line, while the history option is on.
    void hotKeyPasswordsMade(std::string_view jobText) override;

  private:
    Installation& installation_;
    Preferences& preferences_;
    const std::function<void()> showOnEveryPage_;
    PasswordHistory history_;
};
