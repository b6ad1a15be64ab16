#pragma once

#include <memory>

#include "app/framework/Dialog.h"
#include "app/resources/resource.h"
#include "app/settings/PasswordCheck.h"
#include "core/ProductName.h"
#include "core/storage/Installation.h"

// "Enter password": checks the access password or the stored-passwords password (which also
// derives the key and vector), as its creator says, and names on its top line which one it asks
// for. The purpose is the dialog's own, given when it is created. At most one is open at a time: a
// second request ends as cancelled at once. The check runs off the window's thread (a strong key's
// derivation takes hundreds of milliseconds): meanwhile the dialog keeps answering, its box and
// OK are off and it shows the busy cursor; Cancel then closes it as cancelled once the check ends.
class PasswordPrompt : public Dialog {
  public:
    static constexpr int kTemplate = IDD_ENTER_PASSWORD;
    static constexpr int kPasswordEditId = IDC_ENTER_PASSWORD_EDIT;
    static constexpr int kPurposeLabelId = IDC_ENTER_PASSWORD_PURPOSE;

    // Which password the dialog asks for.
    enum Purpose : std::int32_t { kAccessPassword = 0, kStoredPasswordsPassword = 1 };

    // The dialog's top line for each purpose: both passwords are asked in the same frame.
    static constexpr const wchar_t* kAccessPasswordLabel = L"Access password of " TOKENWERK_PRODUCT_NAME;
    static constexpr const wchar_t* kStoredPasswordsLabel = L"Password of the encrypted Stored Passwords";
    // When the check itself could not be made (the memory its derivation needs was refused).
    static constexpr const wchar_t* kCheckFailedMessage =
        L"The password could not be checked: not enough memory. Please try again.";

    // The passwords are checked against `installation`'s settings and preferences; the stored-passwords
    // password, once accepted, leaves the attempt that opened the list (takeAcceptedUnlock), which the
    // installation finishes.
    PasswordPrompt(const Installation& installation, Purpose purpose)
        : Dialog(kTemplate), installation_(installation), purpose_(purpose) {}
    ~PasswordPrompt() override;

    Purpose purpose() const { return purpose_; }
    static bool passwordDialogOpen() { return dialogOpen_; }

    // After OK for the stored-passwords password: its key and list, for Installation::finishUnlock.
    std::unique_ptr<UnlockAttempt> takeAcceptedUnlock() { return std::move(acceptedUnlock_); }

    // True from OK until the check's outcome has been taken.
    bool checking() const { return check_ != nullptr; }

  protected:
    BOOL onInitDialog() override;
    void onOk() override;
    void onCancel() override;
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void checkFinished();
    void showChecking(bool checking);
    void release();

    const Installation& installation_;
    const Purpose purpose_;
    std::unique_ptr<UnlockAttempt> acceptedUnlock_;
    bool ownsOpenFlag_ = false;
    std::unique_ptr<PasswordCheck> check_;
    bool cancelledWhileChecking_ = false;
    static bool dialogOpen_;
};
