#include "app/settings/PasswordPrompt.h"

#include <new>

#include "app/framework/MessageBoxes.h"
#include "app/framework/Text.h"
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
    if (check_) return;  // one check at a time; Enter again waits for it
    // The typed password is not kept in memory longer than the check needs: both copies read
    // here are wiped, the check holds its own in locked memory.
    std::wstring typed = itemText(kPasswordEditId);
    std::string password = narrow(typed);
    wipeText(typed);
    if (password.empty()) {
        report(hwnd(), Severity::error, L"Please enter password.");
        return;
    }
    try {
        check_ = std::make_unique<PasswordCheck>(purpose_ == kStoredPasswordsPassword
                                                     ? PasswordCheck::Purpose::StoredPasswordsPassword
                                                     : PasswordCheck::Purpose::AccessPassword,
                                                 installation_, password);
    } catch (const std::bad_alloc&) {
        // Nothing thrown leaves the window procedure: without the memory for its copies there is no
        // check, and the dialog asks again.
        wipeText(password);
        report(hwnd(), Severity::error, kCheckFailedMessage);
        return;
    }
    wipeText(password);
    showChecking(true);
    check_->start(hwnd());
}

void PasswordPrompt::onCancel() {
    if (check_) {
        // The check cannot be stopped midway; its outcome is dropped when it comes.
        cancelledWhileChecking_ = true;
        return;
    }
    release();
    close(IDCANCEL);
}

INT_PTR PasswordPrompt::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case PasswordCheck::kFinishedMessage:
            checkFinished();
            return TRUE;
        case WM_SETCURSOR:
            if (!check_) break;
            SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
            SetWindowLongPtrW(hwnd(), DWLP_MSGRESULT, TRUE);
            return TRUE;
        default:
            break;
    }
    return Dialog::onMessage(message, wParam, lParam);
}

// On the window's thread, once the check posted its end.
void PasswordPrompt::checkFinished() {
    if (!check_) return;
    const PasswordCheck::Outcome outcome = check_->outcome();
    if (outcome == PasswordCheck::Outcome::Accepted && purpose_ == kStoredPasswordsPassword &&
        !cancelledWhileChecking_)
        acceptedUnlock_ = check_->takeUnlock();
    check_.reset();
    showChecking(false);
    if (cancelledWhileChecking_) {
        onCancel();
        return;
    }
    if (outcome == PasswordCheck::Outcome::Accepted) {
        release();
        close(IDOK);
        return;
    }
    // A record that cannot be checked accepts nothing, and says so rather than calling every
    // password wrong.
    const std::wstring text = outcome == PasswordCheck::Outcome::RecordUnusable
                                  ? widen(kAccessRecordUnusableMessage)
                              : outcome == PasswordCheck::Outcome::Failed ? kCheckFailedMessage
                                                                          : L"Wrong password.";
    report(hwnd(), Severity::error, text);
    setItemText(kPasswordEditId, L"");
    SetFocus(item(kPasswordEditId));
}

// The box and OK are off while the check runs, and the cursor says the dialog is busy.
void PasswordPrompt::showChecking(bool checking) {
    enableItem(kPasswordEditId, !checking);
    enableItem(IDOK, !checking);
    SetCursor(LoadCursorW(nullptr, checking ? IDC_APPSTARTING : IDC_ARROW));
}

void PasswordPrompt::release() {
    if (ownsOpenFlag_) dialogOpen_ = false;
    ownsOpenFlag_ = false;
}
