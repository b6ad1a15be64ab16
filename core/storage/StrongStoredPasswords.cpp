/*
 * Connects the sealed list file with the settings, the session's keys and the messages to the
 * user. A password is first checked or established, which leaves the derived key in
 * keys.strongKey; loading and saving then use that key and never see the password. A check that
 * cannot try the file still succeeds, but without a key, and the load that follows reports the
 * problem and marks the list as unread.
 */
#include "core/storage/StrongStoredPasswords.h"

#include "core/ProductName.h"
#include "core/storage/FileIO.h"
#include "core/storage/FormsFile.h"
#include "core/storage/StrongFormsFile.h"

namespace {

std::string excessiveParametersText(const std::filesystem::path& path, const Argon2Parameters& named) {
    return pathForMessages(path) + " was not opened: it asks for " + argon2ParametersText(named) +
           " to derive its key, more than any setup of " + std::string(kProductName) +
           " writes, so it is damaged or was not made by this program.";
}

}  // namespace

// The strong form has no mark of its own in the settings: it is recognised by the four compatible
// fields being empty, so one leftover value makes this false.
bool usesStrongKey(const SavedSettings& s) {
    return s.encryptStoredPasswords && s.verifierSalt.empty() && s.keySalt.empty() && s.ivSalt.empty() &&
           s.encryptionVerifier.empty();
}

bool establishStrongEncryption(SavedSettings& settings, StoredPasswordsKeys& keys,
                               std::string_view password) {
    keys.strongKey = StrongKey::establish(password, keys.newKeyParameters());
    // Emptied even when the derivation failed. encryptStoredPasswords is not touched here, and
    // usesStrongKey needs it on as well.
    settings.verifierSalt.clear();
    settings.keySalt.clear();
    settings.ivSalt.clear();
    settings.encryptionVerifier.clear();
    keys.clearCompatible();
    keys.format = ListFormat::Encrypted;
    return keys.strongKey != nullptr;
}

bool checkStrongPassword(const DataFiles& files, StoredPasswordsKeys& keys, std::string_view password) {
    // Dropped first, so that a refused password leaves no earlier key in place.
    keys.strongKey.reset();
    FileResult result;
    const auto bytes = readWholeFile(encryptedFormsPath(files), result,
                                     static_cast<std::size_t>(files.fileSystem->storedPasswordsFileLimit()),
                                     *files.fileSystem);
    if (!bytes) {
        if (!result.absent) return true;  // the load says why it cannot be read
        // No file means nothing to test the password against, so any password is taken and gets a
        // new salt.
        keys.strongKey = StrongKey::establish(password, keys.newKeyParameters());
        return keys.strongKey != nullptr;
    }
    if (!readStrongParameters(*bytes)) return true;  // the load reports the damage
    WipedRecords tried;                              // opened only to try the password
    std::shared_ptr<const StrongKey> key;
    const StrongOpen opened = unlockStrongForms(*bytes, password, key, tried.records);
    if (opened == StrongOpen::WrongPassword) return false;
    // Empty when unlocking ended in Damaged; the load then finds no key and reports it.
    keys.strongKey = std::move(key);
    return true;
}

bool loadStrongStoredPasswords(StoredPasswordList& list, DataFiles& files, const StoredPasswordsKeys& keys,
                               std::string_view bytes, UserPrompt& prompt) {
    WipedRecords read;
    std::vector<StoredPassword>& records = read.records;
    if (!keys.strongKey || openStrongForms(bytes, *keys.strongKey, records) != StrongOpen::Opened) {
        // The header is read again only to choose the message; the file is refused either way.
        const std::optional<Argon2Parameters> named = namedStrongParameters(bytes);
        prompt.report(Severity::error, named && !acceptableArgon2Parameters(*named)
                                           ? excessiveParametersText(encryptedFormsPath(files), *named)
                                           : std::string(kCorruptedFormsMessage));
        // Without a key that opens it nothing could be saved in its place: the list stays locked.
        files.formsFileUnread = files.dataFileUnreadable = true;
        return false;
    }
    // Reached only after the whole file has opened, so `list` never receives part of one.
    list.insert(list.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    return true;
}

std::optional<StrongImage> strongFormsImage(const StoredPasswordList& list, const StoredPasswordsKeys& keys,
                                            UserPrompt& prompt) {
    std::optional<std::string> bytes;
    // Without a key `bytes` stays empty and takes the same path as a cipher failure.
    if (keys.strongKey) bytes = sealStrongForms(list, *keys.strongKey);
    if (!bytes) {
        prompt.report(Severity::error,
                      "The stored passwords could not be encrypted. forms.dat was not written.");
        return std::nullopt;
    }
    // Opens the written bytes with the same key and compares every record with the list. Both
    // `list` and `keys` are captured by reference: they must outlive the returned image and stay
    // unchanged until the check has run, or a good file is rejected.
    ReadBackCheck readBack = [&list, &keys](std::string_view written) {
        WipedRecords read;
        return keys.strongKey &&
               openStrongForms(written, *keys.strongKey, read.records) == StrongOpen::Opened &&
               read.records == list;
    };
    return StrongImage{std::move(*bytes), std::move(readBack)};
}
