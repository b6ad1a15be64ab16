#include "core/storage/StoredPasswordsStore.h"

#include "core/ProductName.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"

bool StoredPasswordsStore::start(UserPrompt& prompt) {
    settings_.storageMode = settings_.encryptStoredPasswords ? kLocked : kUnlocked;
    lockState_ = settings_.storageMode;
    if (lockState_ == kLocked) return false;
    return loadPlainStoredPasswords(settings_, settings_.formsFilePath, kStartupLoad, prompt);
}

bool StoredPasswordsStore::saveAll(UserPrompt& prompt) {
    if (!saveSettings(settings_, prompt)) return false;
    if (settings_.storageMode == kUnlocked)
        return savePlainStoredPasswords(settings_, settings_.formsFilePath, prompt);
    if (lockState_ == kUnlocked) return saveEncryptedStoredPasswords(settings_, prompt);
    return true;
}

StoredPasswordsStore::LockOutcome StoredPasswordsStore::lock(UserPrompt& prompt) {
    if (!settings_.encryptStoredPasswords) {
        prompt.showMessageBox(kProductName, "", kLockNeedsEncryptionMessage, kNoticeIcon);
        return LockOutcome::EncryptionOff;
    }
    if (settings_.storedPasswordCount <= 0) {
        prompt.showMessageBox(kProductName, "", kLockEmptyListMessage, kNoticeIcon);
        return LockOutcome::ListEmpty;
    }
    if (!saveAll(prompt)) return LockOutcome::SaveFailed;
    clearList();
    lockState_ = kLocked;
    return LockOutcome::Locked;
}

void StoredPasswordsStore::unlockLoaded(UserPrompt& prompt) {
    clearList();
    loadEncryptedStoredPasswords(settings_, prompt);
    lockState_ = kUnlocked;
}

void StoredPasswordsStore::clearList() {
    settings_.nameLoginList.clear();
    settings_.passwordList.clear();
    settings_.urlList.clear();
    settings_.storedPasswordCount = 0;
}
