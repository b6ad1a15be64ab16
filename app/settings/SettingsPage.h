#pragma once

#include <cstdint>

#include "app/framework/Page.h"
#include "app/resources/resource.h"
#include "app/system/HotKey.h"
#include "core/SavedSettings.h"
#include "core/storage/Installation.h"
#include "core/storage/Preferences.h"
#include "core/storage/SettingsApply.h"

// What the Settings page asks of the window that shows it.
class SettingsPageHost {
  public:
    // "Unlock": the same step as the toolbar's Lock/Unlock.
    virtual void lockOrUnlock() = 0;
    // Apply took a new value for hot key `id`: it replaces the one registered under that id.
    virtual void replaceHotKey(HotKeyId id, std::int32_t storedValue) = 0;
    // Apply took the clipboard and history options: preferences.ini is written; a history turned
    // off is wiped at once, not at the next start.
    virtual void preferencesApplied(bool historyTurnedOff) = 0;

  protected:
    ~SettingsPageHost() = default;
};

// The Settings page: start with Windows, the access password, the generate hot key and the stored
// passwords' encryption; below them the clipboard clean-up delay and the hot key's history. Its options take
// effect only at "Apply"; until then the main window asks before anything else happens, and "Reset" throws
// the edits away.
class SettingsPage : public Page {
  public:
    static constexpr int kTemplate = IDD_SETTINGS;
    static constexpr PageDescriptor kDescriptor{kPageSettings,         L"Settings", nullptr,
                                                NavigationTree::Tools, 0,           {470, 400}};

    // The page shows `installation`'s settings and preferences, and applies through it.
    SettingsPage(Installation& installation, SettingsPageHost& host)
        : Page(kTemplate, kDescriptor),
          installation_(installation),
          settings_(installation.settings()),
          preferences_(installation.preferences()),
          host_(host) {}
    // The passwords typed on the page are wiped with it.
    ~SettingsPage() override;

    bool hasUnappliedChanges() const override { return unappliedChanges_; }
    // "Reset": the stored values back in the controls, nothing left to apply.
    void discardChanges() override;
    // While the list is locked its encryption cannot change: the option is disabled and "Unlock" shown.
    void updateUnlockControls() override;

    // The controls from the stored values; also writes the start-with-Windows entry again.
    void resetToStored();
    // "Apply": checks the passwords, saves both files with the new values as one step, then takes
    // them into the settings and registers the hot keys; a failed write changes nothing.
    void applySettings();

  protected:
    BOOL onInitDialog() override;
    bool onButtonClicked(int id) override;
    bool onCommand(int id, int code, HWND control) override;
    // Enter and Esc do nothing on this page.
    void onOk() override {}
    void onCancel() override {}

  private:
    void markChanged();
    void setUnappliedChanges(bool changed);
    // The password boxes follow their ticks; the encryption ones are also closed while locked.
    void enablePasswordBoxes();
    void showHotKey(int id, std::int32_t storedValue);
    // The clean-up delay and the history option, shown and taken at Apply into the preferences,
    // which are written with the other files; true when the history was turned off.
    void showClipboardAndHistory();
    bool takeClipboardAndHistory(Preferences& preferences);
    std::int32_t hotKeyShown(int id) const;
    // The hot key controls' keys into the settings; registered only once the files took them.
    void storeHotKeys(SavedSettings& settings);
    void registerHotKeys();
    // The top-level window the page is shown in: it owns the page's message boxes.
    HWND boxOwner() const { return GetAncestor(hwnd(), GA_ROOT); }

    Installation& installation_;
    // Read here; changed only by the installation's apply.
    const SavedSettings& settings_;
    const Preferences& preferences_;
    SettingsPageHost& host_;
    SettingsPageValues values_;
    bool unappliedChanges_ = false;
    bool applying_ = false;
    bool strongKeyOffered_ = false;
};
