#include "core/storage/StrongStoredPasswords.h"

#include "core/storage/FormsFile.h"
#include "core/storage/StrongFormsFile.h"

bool usesStrongKey(const AppSettings& s) {
    return s.encryptStoredPasswords && s.verifierSalt.empty() && s.keySalt.empty() && s.ivSalt.empty() &&
           s.encryptionVerifier.empty();
}

bool establishStrongEncryption(AppSettings& settings, std::string_view password) {
    settings.strongKey = StrongKey::establish(password);
    settings.verifierSalt.clear();
    settings.keySalt.clear();
    settings.ivSalt.clear();
    settings.encryptionVerifier.clear();
    settings.storedPasswordsKey.clear();
    settings.storedPasswordsIv.clear();
    settings.storageMode = 1;
    return settings.strongKey != nullptr;
}

bool checkStrongPassword(AppSettings& settings, std::string_view password) {
    settings.strongKey.reset();
    FileResult result;
    const auto bytes = readWholeFile(encryptedFormsPath(settings), result,
                                     static_cast<std::size_t>(storedPasswordsFileLimit()));
    if (!bytes) {
        if (!result.absent) return true;  // the load says why it cannot be read
        settings.strongKey = StrongKey::establish(password);
        return settings.strongKey != nullptr;
    }
    if (!readStrongParameters(*bytes)) return true;  // the load reports the damage
    std::vector<StoredPassword> records;
    std::shared_ptr<const StrongKey> key;
    const StrongOpen opened = unlockStrongForms(*bytes, password, key, records);
    if (opened == StrongOpen::WrongPassword) return false;
    settings.strongKey = std::move(key);
    return true;
}

bool loadStrongStoredPasswords(AppSettings& settings, std::string_view bytes, UserPrompt& prompt) {
    std::vector<StoredPassword> records;
    if (!settings.strongKey || openStrongForms(bytes, *settings.strongKey, records) != StrongOpen::Opened) {
        prompt.report(Severity::error, kCorruptedFormsMessage);
        // Without a key that opens it nothing could be saved in its place: the list stays locked.
        settings.formsFileUnread = settings.dataFileUnreadable = true;
        return false;
    }
    settings.storedPasswords.insert(settings.storedPasswords.end(), std::make_move_iterator(records.begin()),
                                    std::make_move_iterator(records.end()));
    return true;
}

std::optional<StrongImage> strongFormsImage(const AppSettings& settings, UserPrompt& prompt) {
    std::optional<std::string> bytes;
    if (settings.strongKey) bytes = sealStrongForms(settings.storedPasswords, *settings.strongKey);
    if (!bytes) {
        prompt.report(Severity::error,
                      "The stored passwords could not be encrypted. forms.dat was not written.");
        return std::nullopt;
    }
    ReadBackCheck readBack = [&settings](std::string_view written) {
        std::vector<StoredPassword> records;
        return settings.strongKey &&
               openStrongForms(written, *settings.strongKey, records) == StrongOpen::Opened &&
               records == settings.storedPasswords;
    };
    return StrongImage{std::move(*bytes), std::move(readBack)};
}
