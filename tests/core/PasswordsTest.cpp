/*
 * Tests the two kinds of password the settings hold. The access password is kept as a digest of
 * its text and checked by comparing digests. The stored-passwords password goes through salts,
 * seeds and a verifier in SavedSettings, and a successful check fills StoredPasswordsKeys with a
 * key and a vector. The shuffle and the salt maker are pinned down on their own, since stored
 * material opens again only if the same inputs give the same results.
 */
#include "core/storage/Passwords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "core/storage/Sha256.h"

TEST(AccessPassword, OnlyTheUpperCaseDigestIsKeptAndCompared) {
    SavedSettings settings;
    setAccessPassword(settings, "open sesame");
    EXPECT_EQ(settings.accessPasswordHash, sha256Hex("open sesame"));
    // A hex digest has no 'o', 'p' or 'n', so this cannot fail by chance, only if the plain text
    // is stored.
    EXPECT_EQ(settings.accessPasswordHash.find("open"), std::string::npos);
    EXPECT_TRUE(checkAccessPassword(settings, "open sesame"));
    EXPECT_FALSE(checkAccessPassword(settings, "open Sesame"));
    EXPECT_FALSE(checkAccessPassword(settings, ""));

    // A hand-edited lower-case digest never matches.
    std::transform(settings.accessPasswordHash.begin(), settings.accessPasswordHash.end(),
                   settings.accessPasswordHash.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_FALSE(checkAccessPassword(settings, "open sesame"));
}

// The two 16-character texts together hold 0-9 and a-v once each, so the 32-character result shows
// where every single character ended up.
TEST(MixAndShuffle, FollowsTheExactGeneratorSequence) {
    // Derived step by step from the generator's published recurrence.
    EXPECT_EQ(mixAndShuffle("0123456789abcdef", "ghijklmnopqrstuv", 5), "0org59i6hslf48m2epudktjn731aqbvc");
}

TEST(MixAndShuffle, IsAReproduciblePermutationOfTheInterleavedTexts) {
    const std::string first = sha256Hex("one"), second = sha256Hex("two");
    const std::string once = mixAndShuffle(first, second, 4242);
    EXPECT_EQ(mixAndShuffle(first, second, 4242), once);
    EXPECT_NE(mixAndShuffle(first, second, 4243), once);
    // Seed 0 is no sequence of its own: it must give the same result as seed 1.
    EXPECT_EQ(mixAndShuffle(first, second, 0), mixAndShuffle(first, second, 1));

    std::string interleaved;
    // Takes one character of each digest in turn, 64 pairs and so 128 characters.
    for (std::size_t i = 0; i < 64; ++i) interleaved += std::string{first[i], second[i]};
    std::string sortedResult = once, sortedInput = interleaved;
    std::sort(sortedResult.begin(), sortedResult.end());
    std::sort(sortedInput.begin(), sortedInput.end());
    // Sorting removes the order, so equality means that no character was lost, added or changed by
    // the shuffle.
    EXPECT_EQ(sortedResult, sortedInput);
}

TEST(StoredPasswordsPassword, SaltsHaveTheirShape) {
    SecureRandom source;
    // Salts are random, so one draw would prove little about their shape.
    for (int i = 0; i < 500; ++i) {
        const std::string salt = makeSalt(source);
        ASSERT_EQ(salt.size(), 6u);
        // The pattern of digit, capital and small letter occurs twice, at offsets 0 and 3, as in
        // "1Aa2Bb".
        for (int half = 0; half < 6; half += 3) {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(salt[half]))) << salt;
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(salt[half + 1]))) << salt;
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(salt[half + 2]))) << salt;
        }
    }
}

TEST(StoredPasswordsPassword, StoredMaterialGivesTheKnownVerifierKeyAndVector) {
    // Material as a settings file holds it; the expected digests were worked out independently.
    SavedSettings settings;
    StoredPasswordsKeys keys;
    settings.verifierSalt = "1Aa2Bb";
    settings.keySalt = "3Cc4Dd";
    settings.ivSalt = "5Ee6Ff";
    settings.verifierSeed = 777;
    settings.keySeed = 1234;
    settings.ivSeed = 32767;
    settings.encryptionVerifier = "5896FECF6967FEDC992DFAEA9DD15FDCAF790689F169FAA8AC8CE1A7DE4DB171";
    // The wrong password goes first, while the keys are still empty, to show that a refused check
    // leaves no key behind.
    EXPECT_FALSE(checkStoredPasswordsPassword(settings, DataFiles{}, keys, "Secret"));
    EXPECT_TRUE(keys.compatibleKey().empty());
    ASSERT_TRUE(checkStoredPasswordsPassword(settings, DataFiles{}, keys, "secret"));
    EXPECT_EQ(keys.compatibleKey(), "521881B9B21B83D485CDCF7B1CE6260B0A3BE90D0EA46F82BD566277CBD09C24");
    EXPECT_EQ(keys.compatibleIv(), "AA8BF501675380E7A60D4A13BAA60A9A20A3655FDA3B595EA51E71D74321662E");
}

TEST(StoredPasswordsPassword, EstablishedMaterialChecksTheSamePasswordOnly) {
    SavedSettings settings;
    StoredPasswordsKeys keys;
    establishEncryption(settings, keys, "correct horse");
    EXPECT_EQ(keys.format, ListFormat::Encrypted);
    // The seeds must stay within 0 to 32767, both ends included.
    for (std::int32_t seed : {settings.verifierSeed, settings.keySeed, settings.ivSeed}) {
        EXPECT_GE(seed, 0);
        EXPECT_LE(seed, 32767);
    }
    EXPECT_EQ(settings.encryptionVerifier.size(), 64u);
    const std::string key(keys.compatibleKey()), iv(keys.compatibleIv());
    EXPECT_NE(key, iv);

    // After clearing, the key and vector compared below can only come from the new check.
    keys.clearCompatible();
    // The trailing space counts: a password is not trimmed before it is checked.
    EXPECT_FALSE(checkStoredPasswordsPassword(settings, DataFiles{}, keys, "correct horse "));
    ASSERT_TRUE(checkStoredPasswordsPassword(settings, DataFiles{}, keys, "correct horse"));
    EXPECT_EQ(keys.compatibleKey(), key);
    EXPECT_EQ(keys.compatibleIv(), iv);

    // A new password replaces salts and seeds: the old one no longer opens anything.
    const std::string oldSalts = settings.verifierSalt + settings.keySalt + settings.ivSalt;
    establishEncryption(settings, keys, "battery staple");
    EXPECT_NE(settings.verifierSalt + settings.keySalt + settings.ivSalt, oldSalts);
    EXPECT_FALSE(checkStoredPasswordsPassword(settings, DataFiles{}, keys, "correct horse"));
    EXPECT_TRUE(checkStoredPasswordsPassword(settings, DataFiles{}, keys, "battery staple"));
}

// Fresh settings have had neither establishEncryption() nor stored material, so there is nothing
// an attempt could match.
TEST(StoredPasswordsPassword, WithoutAVerifierNothingIsAccepted) {
    SavedSettings settings;
    StoredPasswordsKeys keys;
    for (const char* attempt : {"", "anything"})
        EXPECT_FALSE(checkStoredPasswordsPassword(settings, DataFiles{}, keys, attempt));
}
