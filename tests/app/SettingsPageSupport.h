#pragma once

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/settings/StartWithWindows.h"
#include "core/storage/Passwords.h"
#include "tests/app/ProgramWindow.h"
#include "tests/support/StoredPasswordFields.h"

// The Settings page of a started program, driven through its controls as a user does.
struct SettingsPageDriver {
    ProgramWindow& program;

    HWND page() const { return program.window->pages().settingsPage().hwnd(); }
    HWND control(int id) const { return GetDlgItem(page(), id); }
    bool hasUnappliedChanges() const { return program.window->pages().settingsPage().hasUnappliedChanges(); }

    void click(int id) const { clickButton(page(), id); }
    // Typing into a box: the edit reports the change as it does for keys.
    void type(int id, const std::wstring& text) const { SetDlgItemTextW(page(), id, text.c_str()); }
    void typeTwice(int passwordId, int confirmationId, const std::wstring& text) const {
        type(passwordId, text);
        type(confirmationId, text);
    }
    std::wstring text(int id) const { return windowText(control(id)); }
    bool checked(int id) const { return IsDlgButtonChecked(page(), id) == BST_CHECKED; }
    bool enabled(int id) const { return IsWindowEnabled(control(id)) != FALSE; }
    bool visible(int id) const { return IsWindowVisible(control(id)) != FALSE; }
    // A key pressed in a hot key control, with the modifiers held as the keyboard state says.
    void pressKey(int hotKeyId, UINT virtualKey) const {
        SendMessageW(control(hotKeyId), WM_KEYDOWN, virtualKey, 0);
        SendMessageW(control(hotKeyId), WM_KEYUP, virtualKey, 0);
    }
    WORD hotKeyShown(int hotKeyId) const {
        return static_cast<WORD>(SendMessageW(control(hotKeyId), HKM_GETHOTKEY, 0, 0));
    }

    SavedSettings savedSettings() const { return program.savedSettings(); }
    NextStart nextStart() const { return program.nextStart(); }
};

// The start-with-Windows value as the registry holds it; nothing when there is none.
inline std::optional<std::wstring> runValue() {
    wchar_t value[2048] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKeyPath, kRunValueName, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

inline void deleteRunValue() {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKeyPath, kRunValueName);
}

// A program whose Settings page a test drives. Every test leaves the registry's Run key as it found
// it: without the program's value.
class SettingsPageFixture : public testing::Test {
  protected:
    SettingsPageFixture() { deleteRunValue(); }
    ~SettingsPageFixture() override { deleteRunValue(); }

    // Two records in a plain list, as a previous run left them.
    void preparePlainList() {
        program.prepare([](SavedSettings&, StoredPasswordList& list) {
            list.insert(list.end(), {{"alice", "pw1", "http://a/"}, {"bob", "pw2", ""}});
        });
    }
    // The list in forms.dat as the next start opens it with `password`; nothing when it does not open.
    std::optional<std::vector<std::string>> encryptedListOnDisk(const std::string& password) const {
        NextStart reader = page.nextStart();
        StoredPasswordList readerList;
        StoredPasswordsKeys readerKeys;
        if (!checkStoredPasswordsPassword(reader.saved, reader.files, readerKeys, password))
            return std::nullopt;
        RecordingPrompt quiet;
        if (!loadEncryptedStoredPasswords(readerList, reader.saved, reader.files, readerKeys, quiet))
            return std::nullopt;
        return nameLogins(readerList);
    }

    ProgramWindow program;
    SettingsPageDriver page{program};
};
