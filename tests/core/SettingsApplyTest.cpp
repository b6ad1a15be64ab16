#include "core/storage/SettingsApply.h"

#include <gtest/gtest.h>

#include "core/storage/Passwords.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/Sha256.h"
#include "core/storage/StrongAccessPassword.h"
#include "core/storage/StrongKey.h"
#include "core/storage/StrongStoredPasswords.h"

namespace {

SavedSettings freshSettings() {
    SavedSettings settings;
    setDefaultSettings(settings);
    return settings;
}

// The page as the user leaves it: ticks and what was typed into the boxes.
SettingsPageValues typed(std::int32_t protect, const std::string& protectPassword,
                         const std::string& protectConfirmation, std::int32_t encrypt,
                         const std::string& encryptPassword, const std::string& encryptConfirmation) {
    SettingsPageValues values;
    values.startWithWindows = 1;
    values.protect = protect;
    values.protectPassword = protectPassword;
    values.protectConfirmation = protectConfirmation;
    values.encrypt = encrypt;
    values.encryptPassword = encryptPassword;
    values.encryptConfirmation = encryptConfirmation;
    // Text in either box counts as a change. typed(1, "", "x", ...) is therefore flagged as
    // changed although its password box is empty. The strongKey tick is not set here, so a test
    // that depends on it assigns it after the call.
    values.protectPasswordChanged = !protectPassword.empty() || !protectConfirmation.empty();
    values.encryptPasswordChanged = !encryptPassword.empty() || !encryptConfirmation.empty();
    return values;
}

}  // namespace

TEST(SettingsApply, StandInsAreTheFirstEightCharactersOrTheWholeShorterText) {
    EXPECT_EQ(passwordStandIn("0123456789ABCDEF"), "01234567");
    EXPECT_EQ(passwordStandIn("0123456"), "0123456");
    EXPECT_EQ(passwordStandIn(""), "");
}

// The cases with two faults at once fix the order of the checks. With "a" and "b" in the access
// boxes and nothing in the encryption boxes, the answer is the empty encryption password, so both
// checks for empty boxes come before either comparison. "Secret" against "secret" and "pw" against
// "pw " show that neither case nor a trailing space is forgiven.
TEST(SettingsApply, RefusalsComeInTheirOrderAndCompareExactly) {
    struct Case {
        SettingsPageValues values;
        const char* refusal;
    };
    const Case cases[] = {
        {typed(0, "", "", 0, "", ""), nullptr},
        {typed(1, "", "", 1, "", ""), kProtectPasswordEmptyMessage},
        {typed(1, "", "x", 0, "", ""), kProtectPasswordEmptyMessage},
        {typed(1, "a", "b", 1, "", ""), kEncryptPasswordEmptyMessage},
        {typed(1, "Secret", "secret", 1, "a", "b"), kProtectConfirmationWrongMessage},
        {typed(1, "Secret", "Secret", 1, "Crypt", "CRYPT"), kEncryptConfirmationWrongMessage},
        {typed(1, "Secret", "Secret", 1, "Crypt", "Crypt"), nullptr},
        // Unticked options are not looked at.
        {typed(0, "a", "b", 0, "c", "d"), nullptr},
        {typed(0, "", "", 1, "pw", "pw "), kEncryptConfirmationWrongMessage},
    };
    for (const Case& c : cases) {
        const char* refusal = applyRefusal(c.values);
        // EXPECT_STREQ compares the text and takes two null pointers as equal, so the accepted
        // cases with a null refusal go through the same line as the refused ones.
        EXPECT_STREQ(refusal, c.refusal) << c.values.protectPassword << "/" << c.values.encryptPassword;
    }
}

// Seven characters still ask for more and eight are enough. The last case has a single character,
// but its option is unticked, so its length does not count.
TEST(SettingsApply, OnlyATickedEncryptionShorterThanEightCharactersWantsALongerPassword) {
    EXPECT_TRUE(wantsLongerEncryptionPassword(typed(0, "", "", 1, "1234567", "1234567")));
    EXPECT_FALSE(wantsLongerEncryptionPassword(typed(0, "", "", 1, "12345678", "12345678")));
    EXPECT_FALSE(wantsLongerEncryptionPassword(typed(0, "", "", 0, "1", "1")));
}

// Runs three applies over the same objects. Each one depends on what the one before left in the
// values, so their order matters.
TEST(SettingsApply, ProtectionStoresTheDigestAndShowsItsStandIn) {
    SavedSettings settings = freshSettings();
    StoredPasswordsKeys keys;
    SettingsPageValues values = typed(1, "Secret", "Secret", 0, "", "");
    SecureRandom source;
    Preferences preferences;
    applyPageValues(settings, keys, preferences, values, source);
    EXPECT_EQ(settings.protectWithPassword, 1);
    EXPECT_EQ(settings.accessPasswordHash, sha256Hex("Secret"));
    // The apply replaces the typed text with the first eight characters of the digest, so the
    // password itself does not stay in the page values.
    EXPECT_EQ(values.protectPassword, sha256Hex("Secret").substr(0, 8));
    EXPECT_EQ(values.protectConfirmation, values.protectPassword);
    EXPECT_FALSE(values.protectPasswordChanged);

    // An apply that leaves the boxes alone keeps the digest.
    values.startWithWindows = 0;
    applyPageValues(settings, keys, preferences, values, source);
    EXPECT_EQ(settings.accessPasswordHash, sha256Hex("Secret"));
    EXPECT_EQ(settings.startWithWindows, 0);

    // Unticked: the digest and the boxes are emptied, so a later tick needs a new password.
    values.protect = 0;
    applyPageValues(settings, keys, preferences, values, source);
    EXPECT_EQ(settings.protectWithPassword, 0);
    EXPECT_EQ(settings.accessPasswordHash, "");
    EXPECT_EQ(values.protectPassword, "");
    values.protect = 1;
    // The boxes were emptied along with the digest, so ticking the option again meets the check
    // for an empty password rather than bringing the old protection back.
    EXPECT_STREQ(applyRefusal(values), kProtectPasswordEmptyMessage);
}

// Follows one list through encryption switched on, an apply without changes, a new password and
// encryption switched off. The settings and keys are carried from step to step.
TEST(SettingsApply, EncryptionOnNewPasswordAndOff) {
    SavedSettings settings = freshSettings();
    StoredPasswordsKeys keys;
    SecureRandom source;
    Preferences preferences;
    SettingsPageValues values = typed(0, "", "", 1, "first pw", "first pw");
    applyPageValues(settings, keys, preferences, values, source);
    EXPECT_EQ(settings.encryptStoredPasswords, 1);
    EXPECT_EQ(keys.format, ListFormat::Encrypted);
    EXPECT_EQ(values.encryptPassword, settings.encryptionVerifier.substr(0, 8));
    EXPECT_FALSE(values.encryptPasswordChanged);
    const std::string firstVerifier = settings.encryptionVerifier;
    // Takes a copy of the key's text, because the later applies change the keys object it is read
    // from.
    const std::string firstKey(keys.compatibleKey());

    // Untouched boxes keep the material.
    applyPageValues(settings, keys, preferences, values, source);
    EXPECT_EQ(settings.encryptionVerifier, firstVerifier);

    // A new password: new material, and the old password no longer opens the list.
    values.encryptPassword = values.encryptConfirmation = "second pw";
    values.encryptPasswordChanged = true;
    applyPageValues(settings, keys, preferences, values, source);
    EXPECT_NE(keys.compatibleKey(), firstKey);
    // The password checks get their own settings and keys, so nothing they may write reaches the
    // objects the rest of the test goes on using.
    SavedSettings check = settings;
    StoredPasswordsKeys checkKeys;
    EXPECT_FALSE(checkStoredPasswordsPassword(check, DataFiles{}, checkKeys, "first pw"));
    EXPECT_TRUE(checkStoredPasswordsPassword(check, DataFiles{}, checkKeys, "second pw"));

    // Off: salts and verifier emptied, the seeds stay, the list is written plain.
    const std::int32_t keySeed = settings.keySeed;
    values.encrypt = 0;
    applyPageValues(settings, keys, preferences, values, source);
    EXPECT_EQ(settings.encryptStoredPasswords, 0);
    EXPECT_EQ(keys.format, ListFormat::Plain);
    // The joined text is empty only if each of the four strings is, so one comparison covers the
    // three salts and the verifier.
    EXPECT_EQ(settings.verifierSalt + settings.keySalt + settings.ivSalt + settings.encryptionVerifier, "");
    EXPECT_EQ(keys.compatibleKey(), "");
    EXPECT_EQ(settings.keySeed, keySeed);
    EXPECT_EQ(values.encryptPassword, "");
}

// typed() sets the changed flag here because the boxes hold text, so the missing tick alone has to
// keep the password from being used. The verifier seed still at 0 and the empty salt and verifier
// show that no key material was made. The box is emptied too, so the unused text does not linger.
TEST(SettingsApply, APasswordTypedForAnUntickedEncryptionChangesNothing) {
    SavedSettings settings = freshSettings();
    StoredPasswordsKeys keys;
    SecureRandom source;
    Preferences preferences;
    SettingsPageValues values = typed(0, "", "", 0, "typed", "typed");
    applyPageValues(settings, keys, preferences, values, source);
    EXPECT_EQ(settings.encryptStoredPasswords, 0);
    EXPECT_EQ(keys.format, ListFormat::Plain);
    EXPECT_EQ(settings.verifierSalt + settings.encryptionVerifier, "");
    EXPECT_EQ(settings.verifierSeed, 0);
    EXPECT_EQ(values.encryptPassword, "");
}

TEST(SettingsApply, StoredValuesShowTheTicksAndStandIns) {
    SavedSettings settings = freshSettings();
    StoredPasswordsKeys keys;
    settings.startWithWindows = false;
    settings.protectWithPassword = true;
    setAccessPassword(settings, "a");
    settings.encryptStoredPasswords = true;
    // A verifier set by hand is enough, since the page shows its first eight characters and no
    // list is opened. "ABCDEF0123456789" appears as "ABCDEF01" in both encryption boxes.
    settings.encryptionVerifier = "ABCDEF0123456789";
    const SettingsPageValues values = storedPageValues(settings);
    EXPECT_EQ(values.startWithWindows, 0);
    EXPECT_EQ(values.protect, 1);
    EXPECT_EQ(values.encrypt, 1);
    EXPECT_EQ(values.protectPassword, sha256Hex("a").substr(0, 8));
    EXPECT_EQ(values.encryptPassword, "ABCDEF01");
    EXPECT_EQ(values.encryptConfirmation, "ABCDEF01");
    EXPECT_FALSE(values.protectPasswordChanged || values.encryptPasswordChanged);
}

TEST(SettingsApply, ABoxBackAtItsStandInHoldsNoNewPasswordWhateverWasTyped) {
    SavedSettings stored = freshSettings();
    StoredPasswordsKeys storedKeys;
    stored.protectWithPassword = true;
    setAccessPassword(stored, "Secret");
    stored.encryptStoredPasswords = true;
    establishEncryption(stored, storedKeys, "crypt words");
    const SettingsPageValues shown = storedPageValues(stored);

    // Both kinds of box, typed into and put back (the changed flags stay set), next to a real change.
    struct Case {
        const char* what;
        std::string protectPassword, encryptPassword;
        // A null password here means that the text put into the box is itself the password
        // expected to work afterwards.
        const char* accessPassword;
        const char* encryptionPassword;
    };
    const Case cases[] = {
        {"both back at their stand-ins", shown.protectPassword, shown.encryptPassword, "Secret",
         "crypt words"},
        {"a new access password", "New secret", shown.encryptPassword, "New secret", "crypt words"},
        {"a new encryption password", shown.protectPassword, "new words", "Secret", "new words"},
        {"the stand-in with one more character", shown.protectPassword + "x", shown.encryptPassword + "x",
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Each case works on its own copies of the stored state, so a password changed in one case
        // does not carry over into the next.
        SavedSettings settings = stored;
        StoredPasswordsKeys keys = storedKeys;
        SettingsPageValues values = shown;
        values.protectPassword = values.protectConfirmation = c.protectPassword;
        values.encryptPassword = values.encryptConfirmation = c.encryptPassword;
        // Both flags are set in each case, which leaves the text of the boxes as the only
        // difference between keeping a password and replacing it.
        values.protectPasswordChanged = values.encryptPasswordChanged = true;
        ASSERT_EQ(applyRefusal(values), nullptr) << c.what;
        SecureRandom source;
        Preferences preferences;
        applyPageValues(settings, keys, preferences, values, source);

        const std::string access = c.accessPassword ? c.accessPassword : c.protectPassword;
        const std::string encryption = c.encryptionPassword ? c.encryptionPassword : c.encryptPassword;
        EXPECT_TRUE(checkAccessPassword(settings, access)) << c.what;
        SavedSettings check = settings;
        StoredPasswordsKeys checkKeys;
        EXPECT_TRUE(checkStoredPasswordsPassword(check, DataFiles{}, checkKeys, encryption)) << c.what;
        if (encryption != shown.encryptPassword) {
            EXPECT_FALSE(checkStoredPasswordsPassword(check, DataFiles{}, checkKeys, shown.encryptPassword))
                << c.what;
        }
        if (access != shown.protectPassword) {
            EXPECT_FALSE(checkAccessPassword(settings, shown.protectPassword)) << c.what;
        }
        EXPECT_FALSE(values.protectPasswordChanged || values.encryptPasswordChanged) << c.what;
    }
}

// AppliedFields::of() has to run before the apply, since restore() can only put back what was
// captured then. Comparing the serialized settings covers each field the file holds, without
// naming them one by one.
TEST(SettingsApply, AppliedFieldsPutBackEverythingAnApplyChanged) {
    SavedSettings settings = freshSettings();
    StoredPasswordsKeys keys;
    settings.protectWithPassword = true;
    setAccessPassword(settings, "Secret");
    settings.encryptStoredPasswords = true;
    establishEncryption(settings, keys, "crypt words");
    const std::string before = serializeSettings(settings);
    const SavedSettings original = settings;
    const StoredPasswordsKeys originalKeys = keys;
    const AppliedFields fields = AppliedFields::of(settings, keys);

    SettingsPageValues values = typed(0, "", "", 0, "", "");
    values.startWithWindows = 0;
    SecureRandom source;
    Preferences preferences;
    applyPageValues(settings, keys, preferences, values, source);
    // The page values built here carry no hot keys, so the test changes them itself to show that
    // restore() puts these back as well.
    settings.generateHotKey = settings.fillFormHotKey = settings.fillSubmitHotKey = 7;
    // If nothing had changed, the comparison after restore() would pass without proving anything.
    ASSERT_NE(serializeSettings(settings), before);

    fields.restore(settings, keys);
    EXPECT_EQ(serializeSettings(settings), before);
    // The key, the IV and the list format are held in the keys object and not in the settings, so
    // the serialized text cannot vouch for them.
    EXPECT_EQ(keys.compatibleKey(), originalKeys.compatibleKey());
    EXPECT_EQ(keys.compatibleIv(), originalKeys.compatibleIv());
    EXPECT_EQ(keys.format, originalKeys.format);
}

// A new encryption password gets the strong key while its box is ticked, as the page offers it; the
// stored boxes then show a stand-in nobody types, and an apply that leaves them alone keeps the key.
TEST(SettingsApply, StrongKeyForANewPasswordAndItsStandIn) {
    SavedSettings settings = freshSettings();
    StoredPasswordsKeys keys;
    keys.setupParameters = kArgon2Floor;
    EXPECT_EQ(storedPageValues(settings).strongKey, 1) << "offered ticked";
    SettingsPageValues values = typed(0, "", "", 1, "correct horse", "correct horse");
    values.strongKey = 1;
    RandomSource source;
    Preferences preferences;
    applyPageValues(settings, keys, preferences, values, source);
    ASSERT_TRUE(keys.strongKey);
    EXPECT_TRUE(usesStrongKey(settings));
    EXPECT_EQ(settings.encryptStoredPasswords, 1);
    EXPECT_TRUE(settings.encryptionVerifier.empty() && settings.keySalt.empty());
    EXPECT_EQ(values.strongKey, 1);
    EXPECT_EQ(values.encryptPassword, std::string(8, '\x01'));
    EXPECT_EQ(applyRefusal(values), nullptr) << "the stand-in is not an empty password";

    const auto key = keys.strongKey;
    values.startWithWindows = 0;
    values.encryptPasswordChanged = true;  // typed, then put back
    applyPageValues(settings, keys, preferences, values, source);
    EXPECT_EQ(keys.strongKey, key);

    // Back to the compatible format: a new password with the box unticked.
    values = typed(0, "", "", 1, "other password", "other password");
    // typed() built a new page, so the tick must be cleared after that call. The format follows
    // the tick when a new password is set, and the strong key is dropped in the same apply.
    values.strongKey = 0;
    applyPageValues(settings, keys, preferences, values, source);
    EXPECT_FALSE(keys.strongKey);
    EXPECT_FALSE(usesStrongKey(settings));
    EXPECT_FALSE(settings.encryptionVerifier.empty());
    EXPECT_EQ(storedPageValues(settings).strongKey, 0) << "the compatible list shows what it is";

    values = typed(0, "", "", 0, "", "");
    applyPageValues(settings, keys, preferences, values, source);
    EXPECT_FALSE(keys.strongKey);
    EXPECT_EQ(settings.encryptStoredPasswords, 0);
}

// An apply whose files could not be written puts the key back as well: the compatible list's key
// material, and no strong key in memory.
TEST(SettingsApply, AppliedFieldsPutBackTheKeyAStrongApplyReplaced) {
    SavedSettings settings = freshSettings();
    StoredPasswordsKeys keys;
    keys.setupParameters = kArgon2Floor;
    settings.encryptStoredPasswords = true;
    establishEncryption(settings, keys, "old password");
    const SavedSettings original = settings;
    const StoredPasswordsKeys originalKeys = keys;
    const AppliedFields before = AppliedFields::of(settings, keys);
    SettingsPageValues values = typed(0, "", "", 1, "new password", "new password");
    values.strongKey = 1;
    RandomSource source;
    Preferences preferences;
    applyPageValues(settings, keys, preferences, values, source);
    ASSERT_TRUE(keys.strongKey);
    before.restore(settings, keys);
    EXPECT_FALSE(keys.strongKey);
    EXPECT_FALSE(usesStrongKey(settings));
    EXPECT_EQ(settings.encryptionVerifier, original.encryptionVerifier);
    EXPECT_EQ(keys.compatibleKey(), originalKeys.compatibleKey());
    // Equal fields alone would not show that they still belong together, so the old password is
    // finally tried on the restored settings and keys themselves.
    EXPECT_TRUE(checkStoredPasswordsPassword(settings, DataFiles{}, keys, "old password"));
}

namespace {

// A list in one of the three states an apply moves between, protected by "door" kept as that list
// wants it.
enum class List { Plain, Compatible, Strong };

// Builds a stored state in which the access password has the form its list calls for: a record in
// the preferences beside a strong key, a digest in the settings otherwise.
struct Stored {
    SavedSettings settings = freshSettings();
    StoredPasswordsKeys keys;
    Preferences preferences;

    explicit Stored(List list) {
        keys.setupParameters = kArgon2Floor;
        settings.protectWithPassword = 1;
        if (list != List::Plain) settings.encryptStoredPasswords = 1;
        if (list == List::Compatible) establishEncryption(settings, keys, "crypt words");
        if (list == List::Strong) {
            // EXPECT is used because the ASSERT macros return from the function they stand in,
            // which does not compile in a constructor.
            EXPECT_TRUE(establishStrongEncryption(settings, keys, "crypt words"));
            EXPECT_TRUE(setStrongAccessPassword(settings, preferences, "door", kArgon2Floor));
        } else {
            setAccessPassword(settings, "door");
        }
    }
};

// The page's values for a move to `list`: a new encryption password with its key's box, or none.
SettingsPageValues movedTo(const SavedSettings& settings, List list) {
    SettingsPageValues values = storedPageValues(settings);
    values.encrypt = list != List::Plain;
    if (list != List::Plain) {
        values.encryptPassword = values.encryptConfirmation = "new words";
        values.encryptPasswordChanged = true;
        values.strongKey = list == List::Strong;
    }
    return values;
}

// Each TEST_F gets a fixture object of its own, so the random source is shared by the applies
// within one test but not between tests.
class SettingsApplyAccess : public testing::Test {
  protected:
    RandomSource source;
};

}  // namespace

// The access password is kept as the list is: Argon2id beside the strong key, the digest otherwise.
// A move between them without the access password typed again is refused (neither form gives the
// password back); with it, the check moves too and only the new form is left.
TEST_F(SettingsApplyAccess, TheAccessPasswordMovesWithTheListsKey) {
    const List lists[] = {List::Plain, List::Compatible, List::Strong};
    for (const List from : lists) {
        for (const List to : lists) {
            SCOPED_TRACE(testing::Message()
                         << "from " << static_cast<int>(from) << " to " << static_cast<int>(to));
            Stored stored(from);
            const SettingsPageValues values = movedTo(stored.settings, to);
            ASSERT_EQ(applyRefusal(values), nullptr);
            // The form changes when exactly one side is strong. Of the nine pairs that makes four:
            // plain or compatible to strong, and strong to either of them. From compatible to
            // plain both sides are false, so the digest stays and nothing has to be typed again.
            const bool moves = (from == List::Strong) != (to == List::Strong);
            EXPECT_EQ(accessPasswordRefusal(stored.settings, values) != nullptr, moves);

            SettingsPageValues retyped = values;
            retyped.protectPassword = retyped.protectConfirmation = "new door";
            retyped.protectPasswordChanged = true;
            EXPECT_EQ(accessPasswordRefusal(stored.settings, retyped), nullptr);
            SettingsPageValues applied = moves ? retyped : values;
            ASSERT_TRUE(applyPageValues(stored.settings, stored.keys, stored.preferences, applied, source));
            const char* password = moves ? "new door" : "door";
            EXPECT_TRUE(checkAccessPassword(stored.settings, stored.preferences, password));
            // After a move the old "door" must fail. Without one, "new door" was never applied and
            // must fail just the same.
            EXPECT_FALSE(
                checkAccessPassword(stored.settings, stored.preferences, moves ? "door" : "new door"));
            EXPECT_EQ(usesStrongAccessPassword(stored.settings), to == List::Strong);
            EXPECT_EQ(stored.preferences.value(kAccessPasswordKey) != nullptr, to == List::Strong)
                << "only the form that counts is kept";
            EXPECT_EQ(applyRefusal(storedPageValues(stored.settings)), nullptr)
                << "the boxes show a stand-in";
        }
    }
}

// Beside a strong list the boxes show the stand-in nobody types: an apply of another option keeps
// the record, a new password replaces it, and protection switched off removes it.
TEST_F(SettingsApplyAccess, TheStrongRecordIsKeptReplacedOrRemovedAsTheBoxesSay) {
    Stored stored(List::Strong);
    // The record exists at this point because the strong Stored state has just written it. The
    // copy is what the later applies are compared with.
    const std::string record = *stored.preferences.value(kAccessPasswordKey);
    SettingsPageValues values = storedPageValues(stored.settings);
    EXPECT_EQ(values.protectPassword, std::string(8, '\x01'));
    values.startWithWindows = 0;
    values.protectPasswordChanged = true;  // typed, then put back
    ASSERT_EQ(applyRefusal(values), nullptr);
    ASSERT_TRUE(applyPageValues(stored.settings, stored.keys, stored.preferences, values, source));
    EXPECT_EQ(*stored.preferences.value(kAccessPasswordKey), record);
    EXPECT_TRUE(stored.settings.accessPasswordHash.empty());

    values.protectPassword = values.protectConfirmation = "new door";
    values.protectPasswordChanged = true;
    ASSERT_TRUE(applyPageValues(stored.settings, stored.keys, stored.preferences, values, source));
    EXPECT_NE(*stored.preferences.value(kAccessPasswordKey), record);
    EXPECT_TRUE(checkAccessPassword(stored.settings, stored.preferences, "new door"));
    EXPECT_FALSE(checkAccessPassword(stored.settings, stored.preferences, "door"));

    values.protect = 0;
    ASSERT_TRUE(applyPageValues(stored.settings, stored.keys, stored.preferences, values, source));
    // With protection off the record is gone from the preferences altogether, not merely ignored,
    // while the list itself stays encrypted.
    EXPECT_EQ(stored.preferences.value(kAccessPasswordKey), nullptr);
    EXPECT_EQ(stored.settings.protectWithPassword, 0);
    EXPECT_EQ(values.protectPassword, "");
}
