#include "app/settings/PasswordPrompt.h"

#include "app/framework/BusyCursor.h"
#include "app/framework/MessageBoxes.h"
#include "app/framework/Text.h"
#include "core/storage/Passwords.h"

bool PasswordPrompt::dialogOpen_ = false;

PasswordPrompt::~PasswordPrompt() {
    release();
}

BOOL PasswordPrompt::onInitDialog() {
    if (dialogOpen_) {
        close(IDCANCEL);
        return TRUE;
    }
    dialogOpen_ = true;
    ownsOpenFlag_ = true;
    setItemText(kPurposeLabelId,
                purpose_ == kStoredPasswordsPassword ? kStoredPasswordsLabel : kAccessPasswordLabel);
    return TRUE;
}

void PasswordPrompt::onOk() {
    std::string password = narrow(itemText(kPasswordEditId));
    if (password.empty()) {
        report(hwnd(), Severity::error, L"Please enter password.");
        return;
    }
    const bool accepted = accepts(password);
    // The typed password is not kept in memory longer than the check needs.
    std::fill(password.begin(), password.end(), '\0');
    if (accepted) {
        release();
        close(IDOK);
        return;
    }
    report(hwnd(), Severity::error, L"Wrong password.");
    setItemText(kPasswordEditId, L"");
    SetFocus(hwnd());
}

void PasswordPrompt::onCancel() {
    release();
    close(IDCANCEL);
}

bool PasswordPrompt::accepts(const std::string& password) {
    // The strong key's derivation takes about half a second.
    BusyCursor busy;
    return purpose_ == kStoredPasswordsPassword ? checkStoredPasswordsPassword(settings_, keys_, password)
                                                : checkAccessPassword(settings_, password);
}

void PasswordPrompt::release() {
    if (ownsOpenFlag_) dialogOpen_ = false;
    ownsOpenFlag_ = false;
}
