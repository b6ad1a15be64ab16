#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "app/resources/resource.h"
#include "core/storage/Passwords.h"
#include "tests/app/ProgramWindow.h"

// Helpers of the stored passwords tests: the page's list, its rows and the record editor.

inline constexpr const wchar_t* kRecordEditorCaption = L"Add/Modify Password";

inline bool isEnabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
}

inline HWND storedList(HWND page) {
    return GetDlgItem(page, IDC_STORED_LIST);
}

inline int rowCount(HWND page) {
    return static_cast<int>(SendMessageW(storedList(page), LVM_GETITEMCOUNT, 0, 0));
}

// The text the list shows in a cell (for owner data the page supplies it on request).
inline std::wstring cellText(HWND page, int row, int column) {
    wchar_t text[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    SendMessageW(storedList(page), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

inline void selectRows(HWND page, const std::vector<int>& rows) {
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED;
    SendMessageW(storedList(page), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&none));
    for (int row : rows) {
        LVITEMW selected{};
        selected.stateMask = LVIS_SELECTED;
        selected.state = LVIS_SELECTED;
        SendMessageW(storedList(page), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&selected));
    }
}

// Records of the list in memory, one "name|password|url" per record.
inline std::vector<std::string> records(const StoredPasswordList& list) {
    std::vector<std::string> all;
    for (const StoredPassword& record : list)
        all.push_back(record.nameLogin + "|" + record.password + "|" + record.url);
    return all;
}

inline void addRecords(StoredPasswordList& list, int count, const std::string& prefix = "name") {
    for (int i = 1; i <= count; ++i)
        list.push_back(
            {prefix + std::to_string(i), "pw" + std::to_string(i), "http://site" + std::to_string(i) + "/"});
}

// The same records added to the program's list.
inline void addRecords(ProgramWindow& program, int count, const std::string& prefix = "name") {
    StoredPasswordList more;
    addRecords(more, count, prefix);
    for (const StoredPassword& record : more) program.installation.addRecord(record);
}

// Replaces the list in memory with `count` records "nameN" / "pwN" / "http://siteN/".
inline void resetRecords(ProgramWindow& program, int count) {
    StoredPasswordList list;
    addRecords(list, count);
    program.setStoredRecords(list);
}

inline constexpr const wchar_t* kListPassword = L"open sesame";

// Writes a folder whose stored passwords are encrypted with kListPassword, so the program starts
// locked; `records` fills the list that is written.
inline void prepareEncrypted(ProgramWindow& program,
                             const std::function<void(StoredPasswordList&)>& records) {
    program.prepare([&](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys& keys) {
        s.encryptStoredPasswords = true;
        establishEncryption(s, keys, "open sesame");
        records(list);
    });
}

// Unlocks through the real command and the real password dialog.
inline void unlock(ProgramWindow& program) {
    WhenDialogOpens answer(L"Enter password", [](HWND d) { answerDialog(d, 1055, kListPassword, IDOK); });
    program.command(IDM_TOOLBAR_LOCK);
}
