/*
 * Checks the Argon2id access password, which is kept as a text record in the preferences, and how
 * it shares the decision with the older digest in settings.dat. While settings.dat holds a digest,
 * that digest alone decides; once its field is empty, the record does. A record is read and its
 * parameters judged before any key is derived, so one that cannot be used costs no derivation and
 * is reported apart from a wrong password. The derivation counter, read before and after a call,
 * is how the tests prove that.
 */
#include "core/storage/SettingsFile.h"
#include "core/storage/StrongAccessPassword.h"

#include <gtest/gtest.h>

#include "core/storage/Passwords.h"
#include "core/storage/PreferencesFile.h"
#include "core/storage/StrongKey.h"

namespace {

using StrongAccessPassword = ::testing::Test;

TEST_F(StrongAccessPassword, StoredInPreferencesOnlyAndCheckedThere) {
    SavedSettings settings;
    setDefaultSettings(settings);
    // An ordinary digest is set first, so the empty field checked below shows that the strong
    // setter clears it rather than that it was never filled.
    setAccessPassword(settings, "Secret");
    Preferences preferences;
    ASSERT_TRUE(setStrongAccessPassword(settings, preferences, "Secret", kArgon2Floor));
    EXPECT_TRUE(settings.accessPasswordHash.empty()) << "settings.dat keeps no digest of it";
    const std::string* record = preferences.value(kAccessPasswordKey);
    ASSERT_TRUE(record);
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix. The numbers are 65536 KiB of memory (64 MiB), 3 passes and 1 lane.
    EXPECT_EQ(record->rfind("argon2id$m=65536,t=3,p=1$", 0), 0u) << *record;

    // Through preferences.ini's own text, as the next start reads it.
    Preferences next;
    // A false result means the text was parsed; going through text catches a record whose '$', '='
    // or ',' would not survive the file.
    ASSERT_FALSE(parsePreferences(serializePreferences(preferences), next));
    EXPECT_TRUE(checkAccessPassword(settings, next, "Secret"));
    EXPECT_FALSE(checkAccessPassword(settings, next, "secret"));
    EXPECT_FALSE(checkAccessPassword(settings, next, ""));
}

TEST_F(StrongAccessPassword, WithoutARecordTheDigestDecides) {
    SavedSettings settings;
    setAccessPassword(settings, "Secret");
    // With no record at all, the digest that setAccessPassword left in settings is the only thing
    // to compare with.
    const Preferences none;
    EXPECT_TRUE(checkAccessPassword(settings, none, "Secret"));
    EXPECT_FALSE(checkAccessPassword(settings, none, "Other"));
}

// A record that is damaged or asks for parameters no setup writes opens nothing and costs nothing.
TEST_F(StrongAccessPassword, MalformedOrHostileRecordsMatchNothingBeforeAnyDerivation) {
    const std::string record = *strongAccessPasswordRecord("Secret", kArgon2Floor);
    ASSERT_TRUE(matchesStrongAccessPassword(record, "Secret"));
    // "argon2id$" is 9 characters, so the search from index 9 skips the first '$' and finds the
    // one after the parameters. The tail therefore begins with '$', followed by the salt, and can
    // be joined to any other parameters.
    const std::string tail = record.substr(record.find("$", 9));
    // Most entries pair a genuine tail with altered parameters, so the parameters alone are the
    // reason for refusal. In the salt case, substr(2) drops the '$' and the first salt digit, and
    // the '$' is written back by hand.
    const std::string refused[] = {
        "",
        "argon2id$",
        "argon2i$m=65536,t=3,p=1" + tail,
        "argon2id$m=4294967295,t=3,p=1" + tail,
        "argon2id$m=2097152,t=3,p=1" + tail,
        "argon2id$m=65536,t=65,p=1" + tail,
        "argon2id$m=1048576,t=100,p=1" + tail,  // a minute and more per attempt
        "argon2id$m=262144,t=33,p=4" + tail,    // more than four times a setup's work
        "argon2id$m=65536,t=3,p=17" + tail,
        "argon2id$m=65536,t=3,p=0" + tail,
        "argon2id$m=1024,t=1,p=1" + tail,
        "argon2id$m=65536,t=3,p=1$" + tail.substr(2),  // a salt one digit short
        "argon2id$m=65536,t=3,p=1" + tail + "0",
        "argon2id$m=65536,t=3,p=1" + tail.substr(0, tail.size() - 1) + "g",
        "argon2id$m=+65536,t=3,p=1" + tail,
        "argon2id$t=3,m=65536,p=1" + tail,
    };
    // Read only after the genuine record was made and matched, so that their derivations do not
    // count against the refused ones.
    const std::uint64_t before = argon2idDerivationsStarted();
    for (const std::string& text : refused) EXPECT_FALSE(matchesStrongAccessPassword(text, "Secret")) << text;
    EXPECT_EQ(argon2idDerivationsStarted(), before);
}

// settings.dat names the check: its digest while it holds one, else the record. A record a failed
// Apply left beside a digest decides nothing.
TEST_F(StrongAccessPassword, SettingsDatNamesWhichCheckCounts) {
    Preferences withRecord;
    ASSERT_TRUE(
        withRecord.setValue(kAccessPasswordKey, *strongAccessPasswordRecord("record door", kArgon2Floor)));
    struct Case {
        const char* name;
        const char* digestOf;  // nullptr: settings.dat's field is empty
        const Preferences* preferences;
        const char* accepted;
        AccessVerdict otherwise;
    };
    const Preferences none;
    // Row two is the case that matters after a failed Apply: with a digest present, "record door"
    // must be refused although the record would match it. In the last row nothing can be accepted,
    // so every password gets RecordUnusable.
    const Case cases[] = {
        {"a digest and no record", "digest door", &none, "digest door", AccessVerdict::Refused},
        {"a digest beside a record", "digest door", &withRecord, "digest door", AccessVerdict::Refused},
        {"an empty field and a record", nullptr, &withRecord, "record door", AccessVerdict::Refused},
        {"an empty field and no record", nullptr, &none, nullptr, AccessVerdict::RecordUnusable},
    };
    for (const Case& c : cases) {
        SavedSettings settings;
        setDefaultSettings(settings);
        settings.protectWithPassword = 1;
        if (c.digestOf) setAccessPassword(settings, c.digestOf);
        EXPECT_EQ(usesStrongAccessPassword(settings), c.digestOf == nullptr) << c.name;
        for (const char* password : {"digest door", "record door", "other door"}) {
            // The test for null comes first, because comparing a string_view with a null pointer
            // is undefined.
            const bool right = c.accepted && std::string_view(password) == c.accepted;
            EXPECT_EQ(checkAccess(settings, *c.preferences, password),
                      right ? AccessVerdict::Accepted : c.otherwise)
                << c.name << ", " << password;
        }
    }
}

// A damaged or hostile record accepts nothing and says so, without deriving anything for it.
TEST_F(StrongAccessPassword, AnUnusableRecordIsToldApartFromAWrongPassword) {
    SavedSettings settings;
    // The defaults leave the digest field empty, so the record decides in every round below.
    setDefaultSettings(settings);
    settings.protectWithPassword = 1;
    const std::string record = *strongAccessPasswordRecord("Secret", kArgon2Floor);
    const std::string tail = record.substr(record.find("$", 9));
    // Three ways to be unusable: 2 GiB of memory asked for, a tail cut by two digits, and another
    // algorithm's name. The password is right for the genuine record, so Refused here would
    // wrongly blame the user's typing.
    for (const std::string& text : {std::string("argon2id$m=2097152,t=3,p=1") + tail,
                                    std::string("argon2id$m=65536,t=3,p=1") + tail.substr(0, tail.size() - 2),
                                    std::string("sha256$") + tail}) {
        Preferences preferences;
        ASSERT_TRUE(preferences.setValue(kAccessPasswordKey, text));
        const std::uint64_t before = argon2idDerivationsStarted();
        EXPECT_EQ(checkAccess(settings, preferences, "Secret"), AccessVerdict::RecordUnusable) << text;
        EXPECT_EQ(argon2idDerivationsStarted(), before) << text;
    }
}

}  // namespace
