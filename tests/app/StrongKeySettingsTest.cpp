// The strong key on the Settings page: offered ticked with every new encryption password, the
// compatible key one untick away, and the move between them an Apply of both files.
#include <gtest/gtest.h>

#include "app/framework/Text.h"
#include "app/shell/Application.h"
#include "core/storage/FileIO.h"
#include "core/storage/Passwords.h"
#include "core/storage/StrongFormsFile.h"
#include "core/storage/StrongStoredPasswords.h"
#include "tests/app/SettingsPageSupport.h"

namespace {

constexpr int kEncrypt = IDC_SETTINGS_ENCRYPT;
constexpr int kEncryptPassword = IDC_SETTINGS_ENCRYPT_PASSWORD;
constexpr int kEncryptConfirm = IDC_SETTINGS_ENCRYPT_CONFIRM;
constexpr int kStrong = IDC_SETTINGS_STRONG_KEY;
constexpr int kApply = IDC_SETTINGS_APPLY;

class StrongKeySettingsTest : public SettingsPageFixture {
  protected:
    StrongKeySettingsTest() { setSetupArgon2ParametersForTesting(kArgon2Floor); }
    ~StrongKeySettingsTest() override { setSetupArgon2ParametersForTesting(std::nullopt); }

    // Shown by the page, whichever page the main window shows (an unlock switches to the list).
    bool strongBoxShown() const {
        return (GetWindowLongW(page.control(kStrong), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    bool strongOnDisk() const {
        FileResult result;
        const auto bytes = readWholeFile(program.folder / "forms.dat", result);
        return bytes && hasStrongFormsHeader(*bytes);
    }

    const std::vector<std::string> kNames{"alice", "bob"};
};

}  // namespace

TEST_F(StrongKeySettingsTest, SwitchingEncryptionOnOffersTheStrongKeyTicked) {
    preparePlainList();
    program.start();
    EXPECT_TRUE(strongBoxShown());
    EXPECT_FALSE(page.enabled(kStrong)) << "nothing to choose without a new password";
    page.click(kEncrypt);
    EXPECT_TRUE(page.enabled(kStrong));
    EXPECT_TRUE(page.checked(kStrong));
    page.typeTwice(kEncryptPassword, kEncryptConfirm, L"correct horse");
    page.click(kApply);
    EXPECT_TRUE(program.boxes.boxes.empty()) << narrow(program.boxes.texts().at(0));

    EXPECT_TRUE(strongOnDisk());
    const AppSettings saved = page.savedSettings();
    EXPECT_TRUE(usesStrongKey(saved));
    EXPECT_EQ(saved.verifierSalt + saved.keySalt + saved.ivSalt + saved.encryptionVerifier, "");
    EXPECT_EQ(encryptedListOnDisk("correct horse"), kNames);
    EXPECT_FALSE(encryptedListOnDisk("correct horsE"));
    // Applied, the choice is made: the box shows it and is closed until the next new password.
    EXPECT_TRUE(page.checked(kStrong));
    EXPECT_FALSE(page.enabled(kStrong));
    EXPECT_FALSE(page.hasUnappliedChanges());
}

TEST_F(StrongKeySettingsTest, UntickedTheCompatibleKeyIsWritten) {
    preparePlainList();
    program.start();
    page.click(kEncrypt);
    page.click(kStrong);
    page.typeTwice(kEncryptPassword, kEncryptConfirm, L"correct horse");
    page.click(kApply);
    EXPECT_FALSE(strongOnDisk());
    EXPECT_FALSE(usesStrongKey(page.savedSettings()));
    EXPECT_EQ(encryptedListOnDisk("correct horse"), kNames);
    EXPECT_FALSE(page.checked(kStrong));
}

TEST_F(StrongKeySettingsTest, AStrongListUnlocksWithItsPasswordAndMovesToTheCompatibleKeyWithANewOne) {
    program.prepare([](AppSettings& s, StoredPasswordsKeys& keys) {
        s.storedPasswords.insert(s.storedPasswords.end(),
                                 {{"alice", "pw1", "http://a/"}, {"bob", "pw2", ""}});
        s.encryptStoredPasswords = true;
        establishStrongEncryption(s, keys, "correct horse");
    });
    program.start();
    ASSERT_TRUE(program.window->store().isLocked());
    EXPECT_FALSE(strongBoxShown()) << "the unlock note takes its place while locked";

    // A wrong password is refused and the dialog asks again; the right one opens the list.
    bool lockedAfterWrongPassword = false;
    WhenDialogOpens answer(L"Enter password", [&](HWND dialog) {
        SetDlgItemTextW(dialog, IDC_ENTER_PASSWORD_EDIT, L"wrong horse");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        lockedAfterWrongPassword = program.window->store().isLocked();
        answerDialog(dialog, IDC_ENTER_PASSWORD_EDIT, L"correct horse", IDOK);
    });
    page.click(IDC_SETTINGS_UNLOCK);
    EXPECT_TRUE(lockedAfterWrongPassword);
    EXPECT_EQ(program.boxes.texts(), std::vector<std::wstring>{L"Wrong password."});
    program.boxes.boxes.clear();
    ASSERT_FALSE(program.window->store().isLocked());
    EXPECT_TRUE(strongBoxShown());
    EXPECT_TRUE(page.checked(kStrong));
    EXPECT_FALSE(page.enabled(kStrong));

    // Another setting applied alone keeps the key and its list.
    page.click(IDC_SETTINGS_START_WITH_WINDOWS);
    page.click(kApply);
    EXPECT_TRUE(program.boxes.boxes.empty()) << narrow(program.boxes.texts().at(0));
    EXPECT_TRUE(strongOnDisk());
    EXPECT_EQ(encryptedListOnDisk("correct horse"), kNames);

    // A new password offers the strong key again; unticked, the list moves to the compatible key.
    page.typeTwice(kEncryptPassword, kEncryptConfirm, L"battery staple");
    EXPECT_TRUE(page.enabled(kStrong));
    EXPECT_TRUE(page.checked(kStrong));
    page.click(kStrong);
    page.click(kApply);
    EXPECT_FALSE(strongOnDisk());
    EXPECT_FALSE(encryptedListOnDisk("correct horse"));
    EXPECT_EQ(encryptedListOnDisk("battery staple"), kNames);

    // And back, with the next new password left ticked.
    page.typeTwice(kEncryptPassword, kEncryptConfirm, L"correct horse 2");
    EXPECT_TRUE(page.checked(kStrong));
    page.click(kApply);
    EXPECT_TRUE(strongOnDisk());
    EXPECT_FALSE(encryptedListOnDisk("battery staple"));
    EXPECT_EQ(encryptedListOnDisk("correct horse 2"), kNames);
}
