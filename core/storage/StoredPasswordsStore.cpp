#include "core/storage/StoredPasswordsStore.h"

#include "core/ProductName.h"
#include "core/storage/ApplyBothFiles.h"
#include "core/storage/FileIO.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"

bool StoredPasswordsStore::start(UserPrompt& prompt) {
    keys_.format = settings_.encryptStoredPasswords ? ListFormat::Encrypted : ListFormat::Plain;
    lockState_ = settings_.encryptStoredPasswords ? LockState::Locked : LockState::Unlocked;
    if (isLocked()) return false;
    return loadPlainStoredPasswords(records_, files_, prompt);
}

bool keyMaterialOnDiskMatches(const SavedSettings& settings, const DataFiles& files) {
    FileResult result;
    const auto bytes =
        readWholeFile(settingsFilePath(files), result, std::size_t{1} << 30, *files.fileSystem);
    SavedSettings onDisk;
    if (!bytes || parseSettings(*bytes, onDisk) != SettingsParse::Ok) return false;
    return onDisk.encryptStoredPasswords == settings.encryptStoredPasswords &&
           onDisk.verifierSalt == settings.verifierSalt && onDisk.keySalt == settings.keySalt &&
           onDisk.ivSalt == settings.ivSalt && onDisk.encryptionVerifier == settings.encryptionVerifier &&
           onDisk.verifierSeed == settings.verifierSeed && onDisk.keySeed == settings.keySeed &&
           onDisk.ivSeed == settings.ivSeed;
}

bool StoredPasswordsStore::saveAll(UserPrompt& prompt) {
    // A list an Apply left beside forms.dat takes its place first; written over, it would later
    // replace a newer list.
    if (!finishInterruptedApply(files_.installFolder, prompt)) return false;
    const bool settingsSaved = saveSettings(settings_, files_, prompt);
    // The plain layout needs no key material, so the list is written whatever became of settings.dat.
    if (keys_.format == ListFormat::Plain)
        return savePlainStoredPasswords(records_, files_, files_.formsFilePath, prompt) && settingsSaved;
    if (isLocked()) return settingsSaved;
    // A list encrypted with key material that settings.dat does not hold could never be opened.
    if (!settingsSaved && !keyMaterialOnDiskMatches(settings_, files_)) return false;
    return saveEncryptedStoredPasswords(records_, settings_, files_, keys_, prompt) && settingsSaved;
}

ApplyWrite StoredPasswordsStore::saveAllTogether(UserPrompt& prompt, const Preferences* preferences) {
    return writeSettingsAndList(settings_, files_, records_, keys_, !isLocked(), prompt, preferences);
}

StoredPasswordsStore::LockOutcome StoredPasswordsStore::lock(UserPrompt& prompt) {
    if (!settings_.encryptStoredPasswords) {
        prompt.showMessageBox(kProductName, "", kLockNeedsEncryptionMessage, kNoticeIcon);
        return LockOutcome::EncryptionOff;
    }
    if (records_.empty()) {
        prompt.showMessageBox(kProductName, "", kLockEmptyListMessage, kNoticeIcon);
        return LockOutcome::ListEmpty;
    }
    if (!saveAll(prompt)) return LockOutcome::SaveFailed;
    clearList();
    // The key is derived again at the next unlock; until then it has no use in memory.
    keys_.wipe();
    lockState_ = LockState::Locked;
    return LockOutcome::Locked;
}

void StoredPasswordsStore::unlockLoaded(UserPrompt& prompt) {
    clearList();
    files_.dataFileUnreadable = false;
    loadEncryptedStoredPasswords(records_, settings_, files_, keys_, prompt);
    // A forms.dat that is there but could not be read (it has been said why) stays locked: an
    // empty list in its place would be saved over it.
    if (files_.dataFileUnreadable) return;
    lockState_ = LockState::Unlocked;
}

void StoredPasswordsStore::unlockRead(const std::optional<std::string>& bytes, FileResult result,
                                      std::vector<StoredPassword>* opened, UserPrompt& prompt) {
    clearList();
    files_.dataFileUnreadable = false;
    if (opened && !files_.settingsFileMissing) {
        records_ = std::move(*opened);
    } else {
        loadEncryptedStoredPasswords(records_, settings_, files_, keys_, bytes, std::move(result), prompt);
    }
    if (files_.dataFileUnreadable) return;
    lockState_ = LockState::Unlocked;
}

StoredPasswordsStore::~StoredPasswordsStore() {
    clearList();
}

void StoredPasswordsStore::clearList() {
    wipeRecords(records_);
}
