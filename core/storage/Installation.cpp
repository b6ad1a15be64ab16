#include "core/storage/Installation.h"

#include "core/InstallFolder.h"
#include "core/storage/FormsFile.h"
#include "core/storage/MissingFileRecovery.h"
#include "core/storage/Passwords.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordEdits.h"
#include "core/storage/StoredPasswordsFile.h"
#include "core/storage/StrongFormsFile.h"
#include "core/storage/StrongStoredPasswords.h"

void UnlockAttempt::readFormsFile() {
    FileSystemAccess& fileSystem = *files_.fileSystem;
    bytes_ = readWholeFile(encryptedFormsPath(files_), readResult_,
                           static_cast<std::size_t>(fileSystem.storedPasswordsFileLimit()), fileSystem);
}

// The one read of forms.dat, and with the strong key its one decryption, whose records are kept for
// finishUnlock. A file that cannot be tried lets finishUnlock say why.
bool UnlockAttempt::tryPassword(std::string_view password) {
    keys_.wipe();
    opened_.records.clear();
    haveRecords_ = accepted_ = false;
    if (!usesStrongKey(settings_)) {
        if (!checkStoredPasswordsPassword(settings_, files_, keys_, password)) return false;
        readFormsFile();
        return accepted_ = true;
    }
    readFormsFile();
    if (!bytes_) {
        if (!readResult_.absent) return accepted_ = true;
        // No list yet: it is empty, and the password becomes its key.
        keys_.strongKey = StrongKey::establish(password, keys_.newKeyParameters());
        return accepted_ = keys_.strongKey != nullptr;
    }
    if (!readStrongParameters(*bytes_)) return accepted_ = true;
    std::shared_ptr<const StrongKey> key;
    const StrongOpen opened = unlockStrongForms(*bytes_, password, key, opened_.records);
    if (opened == StrongOpen::WrongPassword) return false;
    keys_.strongKey = std::move(key);
    haveRecords_ = opened == StrongOpen::Opened;
    return accepted_ = true;
}

bool SettingsChange::derive(SettingsPageValues& values, IndexSource& source) {
    return applyPageValues(settings_, keys_, preferences_, values, source);
}

Installation::Installation(const std::filesystem::path& folder, FileSystemAccess& fileSystem) {
    useInstallFolder(files_, folder);
    files_.fileSystem = &fileSystem;
}

bool Installation::lockFolder(std::chrono::milliseconds patience) {
    folderLock_ = FolderLock(files_.installFolder, patience);
    return folderLock_.held();
}

bool Installation::needsSettling() const {
    return hasUnsettledReplacement(files_.installFolder, *files_.fileSystem);
}

bool Installation::settleInterruptedApply(UserPrompt& prompt) {
    return finishInterruptedApply(files_.installFolder, prompt, *files_.fileSystem);
}

bool Installation::open(UserPrompt& prompt, const Opening& opening) {
    files_.settingsFileMissing = false;
    files_.dataFileUnreadable = false;
    // An Apply or a replacement a killed run left half done is settled first: the files would
    // otherwise be read in a state no save left them in.
    if (opening.settle && !settleInterruptedApply(prompt)) return false;
    if (opening.settings && !loadSettings(settings_, files_, prompt) && opening.requireSettings &&
        !files_.settingsFileMissing)
        return false;
    // A data file that is there but could not be read has been named with the reason: nothing may
    // run on the defaults or an empty list, which a save would put in the file's place.
    if (files_.dataFileUnreadable) return false;
    if (opening.preferences) {
        preferencesFile_.emplace(files_.installFolder, opening.damagedPreferences, *files_.fileSystem);
        if (preferencesFile_->load(preferences_, prompt) == PreferencesFile::Outcome::Unreadable)
            return false;
    }
    if (!opening.storedPasswords) return true;
    // An encrypted list starts locked and empty; a plain one is loaded now.
    store_.start(prompt);
    return !files_.dataFileUnreadable;
}

std::optional<SavedSettings> Installation::settingsOnDisk(UserPrompt& prompt) const {
    SavedSettings onDisk;
    DataFiles files;
    files.installFolder = files_.installFolder;
    files.fileSystem = files_.fileSystem;
    if (!loadSettings(onDisk, files, prompt) && !files.settingsFileMissing) return std::nullopt;
    return onDisk;
}

bool Installation::usesStrongKey() const {
    return ::usesStrongKey(settings_);
}

std::unique_ptr<UnlockAttempt> Installation::unlockAttempt() const {
    return std::unique_ptr<UnlockAttempt>(new UnlockAttempt(settings_, files_, store_.keys()));
}

bool Installation::finishUnlock(UnlockAttempt& attempt, UserPrompt& prompt) {
    if (!attempt.accepted_ || !isLocked()) return false;
    // The attempt brings the key; the layout is the one the settings named at the start.
    const ListFormat format = store_.keys().format;
    store_.keys() = attempt.keys_;
    store_.keys().format = format;
    attempt.keys_.wipe();
    store_.unlockRead(attempt.bytes_, attempt.readResult_,
                      attempt.haveRecords_ ? &attempt.opened_.records : nullptr, prompt);
    attempt.bytes_.reset();
    attempt.opened_.records.clear();
    return !isLocked();
}

Installation::UnlockOutcome Installation::unlock(std::string_view password, UserPrompt& prompt) {
    const std::unique_ptr<UnlockAttempt> attempt = unlockAttempt();
    if (!attempt->tryPassword(password)) return UnlockOutcome::WrongPassword;
    return finishUnlock(*attempt, prompt) ? UnlockOutcome::Unlocked : UnlockOutcome::Unreadable;
}

StoredPasswordsStore::LockOutcome Installation::lock(UserPrompt& prompt) {
    return store_.lock(prompt);
}

void Installation::addRecord(StoredPassword record) {
    if (isLocked()) return;
    store_.records().push_back(std::move(record));
}

void Installation::replaceRecord(std::size_t index, StoredPassword record) {
    if (isLocked()) return;
    replaceStoredPassword(store_.records(), index, std::move(record));
}

void Installation::deleteRecords(const std::vector<std::int32_t>& rows) {
    if (isLocked()) return;
    deleteStoredPasswords(store_.records(), rows);
}

void Installation::discardRecords() {
    wipeRecords(store_.records());
    store_.records().shrink_to_fit();
}

SettingsChange Installation::settingsChange() const {
    return SettingsChange(settings_, store_.keys(), preferences_);
}

// The change takes the fields' places only with the files: a write that fails puts back what was.
ApplyWrite Installation::apply(SettingsChange&& change, UserPrompt& prompt) {
    SavedSettings settingsBefore = settings_;
    const StoredPasswordsKeys keysBefore = store_.keys();
    Preferences preferencesBefore = preferences_;
    settings_ = std::move(change.settings_);
    store_.keys() = change.keys_;
    change.keys_.wipe();
    preferences_ = std::move(change.preferences_);
    // preferences.ini goes with settings.dat: it holds the access record settings.dat may name.
    const ApplyWrite written = store_.saveAllTogether(prompt, &preferences_);
    if (written == ApplyWrite::NotWritten) {
        settings_ = std::move(settingsBefore);
        store_.keys() = keysBefore;
        preferences_ = std::move(preferencesBefore);
    }
    return written;
}

bool Installation::saveAll(UserPrompt& prompt) {
    return store_.saveAll(prompt);
}

bool Installation::savePreferences(UserPrompt& prompt) {
    if (!preferencesFile_) return true;
    return preferencesFile_->save(preferences_, prompt);
}

bool Installation::saveRecords(UserPrompt& prompt) {
    if (files_.settingsFileMissing && !saveSettings(settings_, files_, prompt)) return false;
    return store_.keys().format == ListFormat::Encrypted
               ? saveEncryptedStoredPasswords(store_.records(), settings_, files_, store_.keys(), prompt)
               : savePlainStoredPasswords(store_.records(), files_, files_.formsFilePath, prompt);
}

bool Installation::importRecords(const std::filesystem::path& file, ImportLayout layout, UserPrompt& prompt,
                                 std::size_t* bytesAfterLastRecord) {
    if (refuseWhileLocked(lockState(), prompt)) return false;
    return importStoredPasswordsFromFile(store_.records(), format(), file, layout, prompt,
                                         bytesAfterLastRecord, *files_.fileSystem);
}

bool Installation::importRecordsNamed(std::string_view file, ImportLayout layout, UserPrompt& prompt,
                                      std::size_t* bytesAfterLastRecord) {
    if (refuseWhileLocked(lockState(), prompt)) return false;
    return importStoredPasswordsFrom(store_.records(), format(), file, layout, prompt, bytesAfterLastRecord,
                                     *files_.fileSystem);
}

bool Installation::importCsvRecords(const std::filesystem::path& file, UserPrompt& prompt,
                                    CsvImportSummary& summary) {
    if (refuseWhileLocked(lockState(), prompt)) return false;
    return importCsvStoredPasswordsFromFile(store_.records(), format(), file, prompt, summary,
                                            *files_.fileSystem);
}

bool Installation::exportRecords(const std::filesystem::path& file, UserPrompt& prompt) {
    if (refuseWhileLocked(lockState(), prompt)) return false;
    return exportStoredPasswordsToFile(store_.records(), files_, file, prompt);
}

bool Installation::exportRecordsNamed(std::string_view file, UserPrompt& prompt) {
    if (refuseWhileLocked(lockState(), prompt)) return false;
    return exportStoredPasswordsTo(store_.records(), files_, file, prompt);
}
