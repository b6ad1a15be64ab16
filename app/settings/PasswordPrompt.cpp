#include "app/settings/PasswordPrompt.h"

#include "app/framework/BusyCursor.h"
#include "app/framework/MessageBoxes.h"
#include "app/framework/Text.h"
#include "core/storage/Passwords.h"
#include "core/storage/StrongAccessPassword.h"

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
    const Outcome outcome = check(password);
    // The typed password is not kept in memory longer than the check needs.
    std::fill(password.begin(), password.end(), '\0');
    if (outcome == Outcome::Accepted) {
        release();
        close(IDOK);
        return;
    }
    // A record that cannot be checked accepts nothing, and says so rather than calling every
    // password wrong.
    report(hwnd(), Severity::error,
           outcome == Outcome::Unusable ? widen(kAccessRecordUnusableMessage) : L"Wrong password.");
    setItemText(kPasswordEditId, L"");
    SetFocus(hwnd());
}

void PasswordPrompt::onCancel() {
    release();
    close(IDCANCEL);
}

PasswordPrompt::Outcome PasswordPrompt::check(const std::string& password) {
    // A strong key's or access record's derivation takes about half a second.
    BusyCursor busy;
    if (purpose_ == kStoredPasswordsPassword)
        return checkStoredPasswordsPassword(settings_, files_, keys_, password) ? Outcome::Accepted
                                                                                : Outcome::Wrong;
    switch (checkAccess(settings_, preferences_, password)) {
        case AccessVerdict::Accepted:
            return Outcome::Accepted;
        case AccessVerdict::Refused:
            return Outcome::Wrong;
        case AccessVerdict::RecordUnusable:
            break;
    }
    return Outcome::Unusable;
}

void PasswordPrompt::release() {
    if (ownsOpenFlag_) dialogOpen_ = false;
    ownsOpenFlag_ = false;
}
