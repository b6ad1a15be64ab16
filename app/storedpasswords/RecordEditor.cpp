/*
 * Edits a private copy of one record, so the caller's list changes only if the caller takes
 * record() after IDOK. The exchange ties the record's strings to the boxes: each action reads the
 * boxes first, works on record_, and writes the boxes again if it changed the record. Password
 * copies that are replaced, and the last one, are wiped.
 */
#include "app/storedpasswords/RecordEditor.h"

#include "app/framework/MessageBoxes.h"
#include "app/framework/Shell.h"
#include "app/framework/Text.h"
#include "core/engine/QuickGenerator.h"
#include "core/engine/RandomSource.h"
#include "core/storage/StoredPasswordEdits.h"

RecordEditor::RecordEditor(const SavedSettings& settings, StoredPassword record, std::size_t number)
    : Dialog(kTemplate),
      settings_(settings),
      record_(std::move(record)),
      numberText_(number > 0 ? std::to_string(number) : std::string()) {
    // The exchange is bound to these members themselves, so later changes to record_ are what
    // writeControls shows.
    exchange_.text(IDC_RECORD_NUMBER, numberText_);
    exchange_.text(IDC_RECORD_NAME_LOGIN, record_.nameLogin);
    exchange_.text(IDC_RECORD_PASSWORD, record_.password);
    exchange_.text(IDC_RECORD_URL, record_.url);
}

BOOL RecordEditor::onInitDialog() {
    maskCharacter_ = static_cast<wchar_t>(SendMessageW(item(IDC_RECORD_PASSWORD), EM_GETPASSWORDCHAR, 0, 0));
    // An edit control without a mask character answers 0, which would show the password in clear;
    // a black circle stands in.
    if (maskCharacter_ == L'\0') maskCharacter_ = L'\x25CF';
    SendMessageW(item(IDC_RECORD_PASSWORD), EM_SETPASSWORDCHAR, maskCharacter_, 0);
    // Shown in clear, a password must not leave l, I, 1, O and 0 to be guessed.
    passwordFont_.emplace(reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0)));
    passwordFont_->applyTo(item(IDC_RECORD_PASSWORD));
    writeControls();
    readControls();
    return TRUE;
}

bool RecordEditor::onButtonClicked(int id) {
    switch (id) {
        case IDC_RECORD_GENERATE:
            quickGenerate();
            return true;
        case IDC_RECORD_GO:
            openUrl();
            return true;
        case IDC_RECORD_SHOW_PASSWORD:
            showPassword(isChecked(IDC_RECORD_SHOW_PASSWORD));
            return true;
        default:
            return false;
    }
}

RecordEditor::~RecordEditor() {
    wipeText(record_.password);
}

void RecordEditor::onOk() {
    readControls();
    // Stripping goes into a separate record, so a refused OK leaves the dialog open with the texts
    // as typed. A password of spaces alone strips to nothing and counts as missing.
    StoredPassword stripped{stripWhiteSpace(record_.nameLogin), stripWhiteSpace(record_.password),
                            stripWhiteSpace(record_.url)};
    if (stripped.password.empty()) {
        ::report(hwnd(), Severity::warning, widen(kEnterPasswordMessage));
        return;
    }
    // The typed password's copy goes before the stripped one takes its place.
    wipeText(record_.password);
    record_ = std::move(stripped);
    writeControls();
    readControls();
    close(IDOK);
}

void RecordEditor::quickGenerate() {
    readControls();
    // Like every generator, the editor draws from the secure source, never from a seeded one.
    SecureRandom source;
    WindowPrompt prompt(hwnd());
    std::string password;
    // When the generator returns false, the old password stays in the record and in the box.
    if (!::quickGenerate(settings_.characterSets, settings_.passwordLength, source, prompt, password)) return;
    wipeText(record_.password);
    record_.password = std::move(password);
    writeControls();
}

void RecordEditor::openUrl() {
    readControls();
    if (!isWebAddress(record_.url)) {
        ::report(hwnd(), Severity::warning, widen(kOnlyWebAddressesMessage));
        return;
    }
    shellExecute(hwnd(), L"open", widen(record_.url).c_str(), SW_SHOWNORMAL);
}

void RecordEditor::showPassword(bool shown) {
    const HWND box = item(IDC_RECORD_PASSWORD);
    // A mask character of 0 makes the edit control show its text; the remembered character hides
    // it again.
    SendMessageW(box, EM_SETPASSWORDCHAR, shown ? 0 : maskCharacter_, 0);
    // The edit control does not repaint itself when its mask character changes.
    InvalidateRect(box, nullptr, TRUE);
}
