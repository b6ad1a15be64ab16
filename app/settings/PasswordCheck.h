#pragma once

#include <windows.h>

#include <memory>
#include <string_view>
#include <thread>

#include "core/SavedSettings.h"
#include "core/platform/LockedMemory.h"
#include "core/storage/Installation.h"
#include "core/storage/Preferences.h"

// One check of a typed password on a thread of its own: the strong access record's and the strong
// key's Argon2id derivations take hundreds of milliseconds and tens of megabytes, and the window
// that asked must keep answering meanwhile. The check works on its own copies of what it reads (the
// password among them, in locked memory that is wiped), so nothing the window changes meanwhile
// reaches it; it posts kFinishedMessage to that window when its outcome is ready. A stored-passwords
// password is tried by the installation's unlock attempt, which then holds the key and the list.
class PasswordCheck {
  public:
    static constexpr UINT kFinishedMessage = WM_APP + 0x31;

    enum class Purpose { AccessPassword, StoredPasswordsPassword };
    enum class Outcome { Accepted, Wrong, RecordUnusable, Failed };

    PasswordCheck(Purpose purpose, const Installation& installation, std::string_view password);
    // Waits for a check still running.
    ~PasswordCheck();
    PasswordCheck(const PasswordCheck&) = delete;
    PasswordCheck& operator=(const PasswordCheck&) = delete;

    // Starts the check, which posts kFinishedMessage to `window` at its end. Without a thread it
    // runs here, and the message is posted all the same.
    void start(HWND window);
    // After kFinishedMessage: the thread is done with.
    Outcome outcome();
    // After an accepted stored-passwords password: the attempt, for the installation to finish.
    std::unique_ptr<UnlockAttempt> takeUnlock() { return std::move(unlock_); }

  private:
    void run(HWND window) noexcept;
    std::string_view password() const;

    const Purpose purpose_;
    // The access check's copies.
    const SavedSettings settings_;
    const Preferences preferences_;
    std::unique_ptr<UnlockAttempt> unlock_;
    LockedBuffer password_;
    const std::size_t passwordLength_;
    Outcome outcome_ = Outcome::Failed;
    std::thread thread_;
};
