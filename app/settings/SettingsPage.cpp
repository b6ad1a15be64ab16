#include "app/settings/SettingsPage.h"

#include <commctrl.h>

#include "app/framework/MessageBoxes.h"
#include "app/framework/Text.h"
#include "app/framework/WorkWhilePainting.h"
#include "app/generators/Clipboard.h"
#include "app/settings/StartWithWindows.h"
#include "core/storage/Preferences.h"

namespace {

// Shown beside "Apply" once both files took the new values, until the next change.
constexpr const wchar_t* kAppliedNote = L"Settings applied.";

// The page's password boxes hold typed secrets: wiped before their values are replaced or dropped.
void wipePasswords(SettingsPageValues& values) {
    for (std::string* text : {&values.protectPassword, &values.protectConfirmation, &values.encryptPassword,
                              &values.encryptConfirmation})
        wipeText(*text);
}

struct WipedAtScopeEnd {
    SettingsPageValues& values;
    ~WipedAtScopeEnd() { wipePasswords(values); }
};

}  // namespace

SettingsPage::~SettingsPage() {
    wipePasswords(values_);
}

BOOL SettingsPage::onInitDialog() {
    // The controls are tied to values_ before resetToStored, whose writeControls depends on these
    // ties.
    exchange_.check(IDC_SETTINGS_START_WITH_WINDOWS, values_.startWithWindows);
    exchange_.check(IDC_SETTINGS_PROTECT, values_.protect);
    exchange_.text(IDC_SETTINGS_PROTECT_PASSWORD, values_.protectPassword);
    exchange_.text(IDC_SETTINGS_PROTECT_CONFIRM, values_.protectConfirmation);
    exchange_.check(IDC_SETTINGS_ENCRYPT, values_.encrypt);
    exchange_.text(IDC_SETTINGS_ENCRYPT_PASSWORD, values_.encryptPassword);
    exchange_.text(IDC_SETTINGS_ENCRYPT_CONFIRM, values_.encryptConfirmation);
    exchange_.check(IDC_SETTINGS_STRONG_KEY, values_.strongKey);
    resetToStored();
    updateUnlockControls();
    return TRUE;
}

void SettingsPage::resetToStored() {
    wipePasswords(values_);
    values_ = storedPageValues(settings_);
    showHotKey(IDC_SETTINGS_HOTKEY_GENERATE, settings_.generateHotKey);
    writeStartWithWindowsEntry(settings_.startWithWindows, true);
    writeControls();
    strongKeyOffered_ = false;
    showClipboardAndHistory();
    enablePasswordBoxes();
}

void SettingsPage::showClipboardAndHistory() {
    const HWND box = item(IDC_SETTINGS_CLIPBOARD_DELAY);
    // This runs at every reset, so the old entries must go first or the choices would pile up.
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    SendMessageW(box, CB_SETMINVISIBLE, kClipboardClearChoices.size(), 0);
    const Preferences& preferences = preferences_;
    for (std::size_t i = 0; i < kClipboardClearChoices.size(); ++i) {
        const std::int32_t seconds = kClipboardClearChoices[i];
        const std::wstring text = seconds == 0 ? L"Off" : std::to_wstring(seconds) + L" seconds";
        SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // List position i stands for choice i, so the combo box must keep the order of insertion.
        // A stored delay that matches no choice leaves nothing selected.
        if (seconds == preferences.clipboardClearSeconds) SendMessageW(box, CB_SETCURSEL, i, 0);
    }
    setChecked(IDC_SETTINGS_HISTORY, preferences.keepHistory);
}

bool SettingsPage::takeClipboardAndHistory(Preferences& preferences) {
    const auto chosen = SendDlgItemMessageW(hwnd(), IDC_SETTINGS_CLIPBOARD_DELAY, CB_GETCURSEL, 0, 0);
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < kClipboardClearChoices.size())
        preferences.clipboardClearSeconds = kClipboardClearChoices[static_cast<std::size_t>(chosen)];
    const bool keepHistory = isChecked(IDC_SETTINGS_HISTORY);
    const bool historyTurnedOff = preferences.keepHistory && !keepHistory;
    preferences.keepHistory = keepHistory;
    return historyTurnedOff;
}

void SettingsPage::discardChanges() {
    resetToStored();
    // Comes after the reset because filling the boxes can raise EN_CHANGE, which onCommand counts
    // as a change by the user.
    setUnappliedChanges(false);
    SetDlgItemTextW(hwnd(), IDC_SETTINGS_DONE_NOTE, L"");
}

void SettingsPage::updateUnlockControls() {
    const bool locked = installation_.isLocked();
    for (int id : {IDC_SETTINGS_UNLOCK_NOTE, IDC_SETTINGS_UNLOCK}) {
        showItem(id, locked);
        enableItem(id, locked);
    }
    enablePasswordBoxes();
}

void SettingsPage::enablePasswordBoxes() {
    const bool locked = installation_.isLocked();
    const bool protect = isChecked(IDC_SETTINGS_PROTECT);
    const bool encrypt = isChecked(IDC_SETTINGS_ENCRYPT);
    enableItem(IDC_SETTINGS_PROTECT_PASSWORD, protect);
    enableItem(IDC_SETTINGS_PROTECT_CONFIRM, protect);
    enableItem(IDC_SETTINGS_ENCRYPT, !locked);
    enableItem(IDC_SETTINGS_ENCRYPT_PASSWORD, encrypt && !locked);
    enableItem(IDC_SETTINGS_ENCRYPT_CONFIRM, encrypt && !locked);
    // The key's kind is chosen with a new password: when encryption is switched on or its password
    // typed anew. Offered, it starts ticked; the compatible key is one untick away.
    const bool offered =
        encrypt && !locked && (!settings_.encryptStoredPasswords || values_.encryptPasswordChanged);
    if (offered && !strongKeyOffered_) setChecked(IDC_SETTINGS_STRONG_KEY, true);
    if (!offered && strongKeyOffered_)
        setChecked(IDC_SETTINGS_STRONG_KEY, storedPageValues(settings_).strongKey);
    strongKeyOffered_ = offered;
    showItem(IDC_SETTINGS_STRONG_KEY, !locked);
    enableItem(IDC_SETTINGS_STRONG_KEY, offered);
}

bool SettingsPage::onButtonClicked(int id) {
    switch (id) {
        case IDC_SETTINGS_START_WITH_WINDOWS:
        case IDC_SETTINGS_STRONG_KEY:
        case IDC_SETTINGS_HISTORY:
            markChanged();
            return true;
        case IDC_SETTINGS_PROTECT:
        case IDC_SETTINGS_ENCRYPT:
            // Ticking or unticking decides whether the matching password boxes can be used, so
            // they follow at once.
            enablePasswordBoxes();
            markChanged();
            return true;
        case IDC_SETTINGS_APPLY:
            applySettings();
            return true;
        case IDC_SETTINGS_RESET:
            discardChanges();
            return true;
        case IDC_SETTINGS_UNLOCK:
            host_.lockOrUnlock();
            return true;
        default:
            return false;
    }
}

bool SettingsPage::onCommand(int id, int code, HWND) {
    if (id == IDC_SETTINGS_CLIPBOARD_DELAY) {
        if (code == CBN_SELCHANGE) markChanged();
        return true;
    }
    // Hot key controls report their changes with EN_CHANGE just as edit boxes do, so one test
    // covers both.
    if (code != EN_CHANGE) return false;
    switch (id) {
        case IDC_SETTINGS_PROTECT_PASSWORD:
        case IDC_SETTINGS_PROTECT_CONFIRM:
            values_.protectPasswordChanged = true;
            break;
        case IDC_SETTINGS_ENCRYPT_PASSWORD:
        case IDC_SETTINGS_ENCRYPT_CONFIRM:
            values_.encryptPasswordChanged = true;
            // With encryption already on, the first character typed here is what puts the strong
            // key on offer.
            enablePasswordBoxes();
            break;
        case IDC_SETTINGS_HOTKEY_GENERATE:
        case IDC_SETTINGS_HOTKEY_FILL_FORM:
        case IDC_SETTINGS_HOTKEY_FILL_SUBMIT:
            break;
        default:
            return false;
    }
    markChanged();
    return true;
}

void SettingsPage::markChanged() {
    setUnappliedChanges(true);
}

void SettingsPage::setUnappliedChanges(bool changed) {
    unappliedChanges_ = changed;
    // Only a new change removes the note here. applySettings clears the change state first and
    // writes the note afterwards, and discardChanges empties it itself.
    if (changed) SetDlgItemTextW(hwnd(), IDC_SETTINGS_DONE_NOTE, L"");
    enableItem(IDC_SETTINGS_APPLY, changed);
    enableItem(IDC_SETTINGS_RESET, changed);
}

void SettingsPage::applySettings() {
    // While a key is derived the window answers other threads' messages: none of them starts a
    // second Apply.
    if (applying_) return;
    applying_ = true;
    const struct Ended {
        bool& applying;
        ~Ended() { applying = false; }
    } ended{applying_};
    readControls();
    if (const char* refusal = applyRefusal(values_)) {
        report(boxOwner(), Severity::warning, widen(refusal));
        return;
    }
    if (wantsLongerEncryptionPassword(values_))
        report(boxOwner(), Severity::warning, widen(kShortEncryptionPasswordMessage));

    if (const char* refusal = accessPasswordRefusal(settings_, values_)) {
        report(boxOwner(), Severity::warning, widen(refusal));
        return;
    }

    SettingsPageValues applied = values_;
    const WipedAtScopeEnd appliedWiped{applied};
    // A new strong key and access record take about half a second each to derive: off the window's
    // thread, on the installation's copies. They take the fields' places only with the files: a
    // write that fails changes nothing and leaves the page as the user left it, its changes still
    // to apply.
    SettingsChange change = installation_.settingsChange();
    bool derived = false;
    const bool ran = runWhilePainting([&] {
        SecureRandom source;
        derived = change.derive(applied, source);
    });
    if (!ran || !derived) {
        report(boxOwner(), Severity::error, widen(kKeyNotDerivedMessage));
        return;
    }
    storeHotKeys(change.settings());
    const bool historyTurnedOff = takeClipboardAndHistory(change.preferences());
    WindowPrompt prompt(boxOwner());
    if (installation_.apply(std::move(change), prompt) == ApplyWrite::NotWritten) return;
    wipePasswords(values_);
    values_ = applied;
    if (preferences_.clipboardClearSeconds == 0) forgetClipboardCleanup();
    host_.preferencesApplied(historyTurnedOff);
    writeStartWithWindowsEntry(settings_.startWithWindows, false);
    writeControls();
    enablePasswordBoxes();
    setUnappliedChanges(false);
    registerHotKeys();
    SetDlgItemTextW(hwnd(), IDC_SETTINGS_DONE_NOTE, kAppliedNote);
}

// Each hot key's box carries the hot key's id. Each box's key replaces the one registered under
// its id; no key registers none. A key another program holds is not reported, and the value is
// stored all the same.
void SettingsPage::storeHotKeys(SavedSettings& settings) {
    std::int32_t* const fields[] = {&settings.generateHotKey, &settings.fillFormHotKey,
                                    &settings.fillSubmitHotKey};
    for (std::size_t i = 0; i < std::size(kHotKeyIds); ++i) *fields[i] = hotKeyShown(kHotKeyIds[i]);
}

void SettingsPage::registerHotKeys() {
    const std::int32_t fields[] = {settings_.generateHotKey, settings_.fillFormHotKey,
                                   settings_.fillSubmitHotKey};
    for (std::size_t i = 0; i < std::size(kHotKeyIds); ++i) host_.replaceHotKey(kHotKeyIds[i], fields[i]);
}

void SettingsPage::showHotKey(int id, std::int32_t storedValue) {
    // The stored value is translated into the word the hot key control expects; hotKeyShown
    // translates in the other direction.
    SendDlgItemMessageW(hwnd(), id, HKM_SETHOTKEY, hotKeyControlWord(storedValue), 0);
}

std::int32_t SettingsPage::hotKeyShown(int id) const {
    return storedHotKey(SendDlgItemMessageW(hwnd(), id, HKM_GETHOTKEY, 0, 0));
}
