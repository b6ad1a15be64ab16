/*
 * Checks one password on a worker thread and posts kFinishedMessage to the window when done. The
 * constructor copies the password, start launches the check, and outcome joins the thread before
 * reading the result. That join is the only synchronisation of outcome_, so the result is read
 * through outcome alone. An object serves one start, since the password is wiped after the check.
 */
#include "app/settings/PasswordCheck.h"

#include <cstring>
#include <system_error>

#include "core/storage/StrongAccessPassword.h"

PasswordCheck::PasswordCheck(Purpose purpose, const Installation& installation, std::string_view password)
    : purpose_(purpose),
      settings_(installation.settings()),
      preferences_(installation.preferences()),
      unlock_(purpose == Purpose::StoredPasswordsPassword ? installation.unlockAttempt() : nullptr),
      password_(password.size() + 1),
      passwordLength_(password.size()) {
    std::memcpy(password_.data(), password.data(), password.size());
}

PasswordCheck::~PasswordCheck() {
    // Destroying a joinable std::thread ends the program, and the worker uses this object's
    // members, so destruction waits for the check.
    if (thread_.joinable()) thread_.join();
}

std::string_view PasswordCheck::password() const {
    return {reinterpret_cast<const char*>(password_.data()), passwordLength_};
}

void PasswordCheck::start(HWND window) {
    try {
        thread_ = std::thread([this, window] { run(window); });
    } catch (const std::system_error&) {
        // Without a thread the check runs here and blocks the caller, but the message is posted
        // all the same, so the window finishes in the same way.
        run(window);
    }
}

PasswordCheck::Outcome PasswordCheck::outcome() {
    if (thread_.joinable()) thread_.join();
    return outcome_;
}

// Nothing thrown leaves the thread: a check that could not be made (memory ran out) is Failed.
void PasswordCheck::run(HWND window) noexcept {
    try {
        if (purpose_ == Purpose::StoredPasswordsPassword) {
            outcome_ = unlock_->tryPassword(password()) ? Outcome::Accepted : Outcome::Wrong;
        } else {
            switch (checkAccess(settings_, preferences_, password())) {
                case AccessVerdict::Accepted:
                    outcome_ = Outcome::Accepted;
                    break;
                case AccessVerdict::Refused:
                    outcome_ = Outcome::Wrong;
                    break;
                case AccessVerdict::RecordUnusable:
                    outcome_ = Outcome::RecordUnusable;
                    break;
            }
        }
    } catch (...) {
        outcome_ = Outcome::Failed;
    }
    // The typed password is not kept longer than the check needs.
    password_.wipe();
    // Posted last, once the outcome is set. Posting does not wait for the window's thread, which
    // may itself be blocked in the join; sending could deadlock there.
    PostMessageW(window, kFinishedMessage, 0, 0);
}
