#include "core/storage/SettingsApply.h"

#include "core/storage/Passwords.h"
#include "core/storage/StrongAccessPassword.h"
#include "core/storage/StrongStoredPasswords.h"

namespace {
constexpr std::size_t kStandInLength = 8;
constexpr std::size_t kSafeEncryptionPasswordLength = 8;

bool typedNewPassword(bool typed, const std::string& password, std::string_view standIn) {
    return typed && password != standIn;
}

// The strong format stores no verifier to take a stand-in from: its boxes hold eight control
// characters instead, which no one types (and which show as the usual dots).
const std::string kStrongKeyStandIn(kStandInLength, '\x01');

std::string encryptionStandIn(const SavedSettings& settings) {
    return usesStrongKey(settings) ? kStrongKeyStandIn : passwordStandIn(settings.encryptionVerifier);
}

// The access record has no digest to take a stand-in from either.
std::string accessStandIn(const SavedSettings& settings) {
    return usesStrongAccessPassword(settings) ? kStrongKeyStandIn
                                              : passwordStandIn(settings.accessPasswordHash);
}

bool newAccessPassword(const SavedSettings& settings, const SettingsPageValues& values) {
    return typedNewPassword(values.protectPasswordChanged, values.protectPassword, accessStandIn(settings));
}

bool newEncryptionPassword(const SavedSettings& settings, const SettingsPageValues& values) {
    return typedNewPassword(values.encryptPasswordChanged, values.encryptPassword,
                            encryptionStandIn(settings));
}

// Whether the list has the strong key once `values` are applied.
bool strongListAfter(const SavedSettings& settings, const SettingsPageValues& values) {
    if (!values.encrypt) return false;
    if (!settings.encryptStoredPasswords || newEncryptionPassword(settings, values)) return values.strongKey;
    return usesStrongKey(settings);
}
}  // namespace

std::string passwordStandIn(std::string_view stored) {
    return std::string(stored.substr(0, kStandInLength));
}

SettingsPageValues storedPageValues(const SavedSettings& settings) {
    SettingsPageValues values;
    values.startWithWindows = settings.startWithWindows;
    values.protect = settings.protectWithPassword;
    values.encrypt = settings.encryptStoredPasswords;
    values.protectPassword = values.protectConfirmation = accessStandIn(settings);
    values.encryptPassword = values.encryptConfirmation = encryptionStandIn(settings);
    // A new password gets the strong key unless the user unticks it; the compatible list, until its
    // password changes, shows what it is.
    values.strongKey = !settings.encryptStoredPasswords || usesStrongKey(settings);
    return values;
}

const char* applyRefusal(const SettingsPageValues& values) {
    if (values.protect && values.protectPassword.empty()) return kProtectPasswordEmptyMessage;
    if (values.encrypt && values.encryptPassword.empty()) return kEncryptPasswordEmptyMessage;
    if (values.protect && values.protectConfirmation != values.protectPassword)
        return kProtectConfirmationWrongMessage;
    if (values.encrypt && values.encryptConfirmation != values.encryptPassword)
        return kEncryptConfirmationWrongMessage;
    return nullptr;
}

const char* accessPasswordRefusal(const SavedSettings& settings, const SettingsPageValues& values) {
    const bool stays = values.protect && settings.protectWithPassword && !newAccessPassword(settings, values);
    return stays && usesStrongAccessPassword(settings) != strongListAfter(settings, values)
               ? kAccessPasswordAgainMessage
               : nullptr;
}

bool wantsLongerEncryptionPassword(const SettingsPageValues& values) {
    return values.encrypt && values.encryptPassword.size() < kSafeEncryptionPasswordLength;
}

bool applyPageValues(SavedSettings& settings, StoredPasswordsKeys& keys, Preferences& preferences,
                     SettingsPageValues& values, IndexSource& source) {
    settings.startWithWindows = values.startWithWindows;
    // A box typed into and put back to its stand-in holds no new password.
    values.protectPasswordChanged = newAccessPassword(settings, values);
    values.encryptPasswordChanged = newEncryptionPassword(settings, values);
    bool derived = true;

    if (values.encrypt && (!settings.encryptStoredPasswords || values.encryptPasswordChanged)) {
        // A strong key that cannot be derived (the system refused the memory) leaves no key: the
        // list cannot be sealed, so the caller writes nothing and puts every field back.
        if (values.strongKey) {
            derived = establishStrongEncryption(settings, keys, values.encryptPassword);
        } else {
            establishEncryption(settings, keys, values.encryptPassword, source);
        }
        values.encryptPasswordChanged = false;
    }
    if (!values.encrypt && settings.encryptStoredPasswords) {
        // The seeds stay; without salts and verifier they open nothing. The key and vector of the
        // old list have no use any more and are not kept in memory.
        settings.verifierSalt.clear();
        settings.keySalt.clear();
        settings.ivSalt.clear();
        keys.wipe();
        keys.format = ListFormat::Plain;
    }
    settings.encryptStoredPasswords = values.encrypt;
    if (!values.encrypt) settings.encryptionVerifier.clear();

    // The access password follows the list's key (an apply that would move it without the password
    // has been refused). Without protection neither form is kept.
    if ((values.protect && !settings.protectWithPassword) || values.protectPasswordChanged) {
        if (usesStrongKey(settings)) {
            derived = setStrongAccessPassword(settings, preferences, values.protectPassword,
                                              keys.newKeyParameters()) &&
                      derived;
        } else {
            setCompatibleAccessPassword(settings, preferences, values.protectPassword);
        }
        values.protectPasswordChanged = false;
    }
    settings.protectWithPassword = values.protect;
    if (!values.protect) {
        settings.accessPasswordHash.clear();
        preferences.removeValue(kAccessPasswordKey);
    }

    const bool protectTyped = values.protectPasswordChanged;
    const bool encryptTyped = values.encryptPasswordChanged;
    values = storedPageValues(settings);
    values.protectPasswordChanged = protectTyped;
    values.encryptPasswordChanged = encryptTyped;
    return derived;
}

AppliedFields AppliedFields::of(const SavedSettings& s, const StoredPasswordsKeys& keys) {
    return {s.startWithWindows,
            s.protectWithPassword,
            s.accessPasswordHash,
            s.generateHotKey,
            s.fillFormHotKey,
            s.fillSubmitHotKey,
            s.encryptStoredPasswords,
            s.verifierSalt,
            s.keySalt,
            s.ivSalt,
            s.encryptionVerifier,
            s.verifierSeed,
            s.keySeed,
            s.ivSeed,
            keys};
}

void AppliedFields::restore(SavedSettings& s, StoredPasswordsKeys& keys) const {
    s.startWithWindows = startWithWindows;
    s.protectWithPassword = protectWithPassword;
    s.accessPasswordHash = accessPasswordHash;
    s.generateHotKey = generateHotKey;
    s.fillFormHotKey = fillFormHotKey;
    s.fillSubmitHotKey = fillSubmitHotKey;
    s.encryptStoredPasswords = encryptStoredPasswords;
    s.verifierSalt = verifierSalt;
    s.keySalt = keySalt;
    s.ivSalt = ivSalt;
    s.encryptionVerifier = encryptionVerifier;
    s.verifierSeed = verifierSeed;
    s.keySeed = keySeed;
    s.ivSeed = ivSeed;
    keys = this->keys;
}
