// A decrypted list and the texts built from it are wiped before their memory goes back: every
// block operator delete is given while the list is opened, saved and closed is searched for a
// stored secret.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include "core/platform/LockedMemory.h"
#include "core/storage/StoredPasswordsStore.h"
#include "core/storage/StrongKey.h"
#include "core/storage/StrongStoredPasswords.h"
#include "tests/support/FreedMemoryWatch.h"
#include "tests/support/Installation.h"

namespace {

TEST(SecretWiping, AWipedStringLeavesNothingOfWhatItHeld) {
    std::string text(40, 's');
    text = "short";  // the 40 bytes stay behind the shorter text
    const std::size_t held = text.capacity();
    const char* bytes = text.data();
    wipeString(text);
    EXPECT_TRUE(text.empty());
    ASSERT_EQ(text.data(), bytes) << "the buffer is kept, so it can be looked at";
    for (std::size_t i = 0; i < held; ++i) EXPECT_EQ(bytes[i], '\0') << "byte " << i;
}

// Opens the list of `install`'s folder as the next start does, saves it and closes it.
void openSaveAndClose(const TestInstallation& install, RecordingPrompt& prompt) {
    NextStart next = install.restart();
    StoredPasswordsStore store(next.saved, next.files);
    store.start(prompt);
    ASSERT_TRUE(checkStoredPasswordsPassword(next.saved, next.files, store.keys(), "pw"));
    store.unlockLoaded(prompt);
    ASSERT_EQ(store.records().size(), 2u);
    ASSERT_TRUE(store.saveAll(prompt));
    ASSERT_EQ(store.lock(prompt), StoredPasswordsStore::LockOutcome::Locked);
    store.start(prompt);
    ASSERT_TRUE(checkStoredPasswordsPassword(next.saved, next.files, store.keys(), "pw"));
    store.unlockLoaded(prompt);
}

TEST(SecretWiping, AnOpenedListLeavesNoCopyInFreedMemory) {
    // One secret long enough to live on the heap, one that fits in a string's own small buffer.
    const std::string secrets[] = {"pw-4c1f9e0b7a2d5e83-stored", "Sh0rt!x9"};
    for (const bool strong : {false, true}) {
        TestInstallation install;
        install.settings.encryptStoredPasswords = true;
        install.keys.setupParameters = kArgon2Floor;
        if (strong)
            ASSERT_TRUE(establishStrongEncryption(install.settings, install.keys, "pw"));
        else
            install.encrypt("pw");
        install.add({{"alice", secrets[0], "https://a.example/"}, {secrets[1], "other", "u"}});
        install.save();
        for (const std::string& secret : secrets) {
            RecordingPrompt prompt;
            const FreedMemoryWatch watch(secret);
            openSaveAndClose(install, prompt);
            EXPECT_EQ(watch.blocksHoldingTheSecret(), 0)
                << (strong ? "strong" : "compatible") << " format, secret " << secret;
        }
    }
}

}  // namespace

#endif
