// The strong key on the Settings page: offered ticked with every new encryption password, the
// compatible key one untick away, and the move between them an Apply of both files.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/framework/Text.h"
#include "app/settings/PasswordPrompt.h"
#include "app/shell/Application.h"
#include "core/storage/FileIO.h"
#include "core/storage/Passwords.h"
#include "core/storage/PreferencesFile.h"
#include "core/storage/Sha256.h"
#include "core/storage/StrongAccessPassword.h"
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
    StrongKeySettingsTest() { program.keySetup = kArgon2Floor; }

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
    const SavedSettings saved = page.savedSettings();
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
    program.prepare([](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys& keys) {
        list.insert(list.end(), {{"alice", "pw1", "http://a/"}, {"bob", "pw2", ""}});
        s.encryptStoredPasswords = true;
        establishStrongEncryption(s, keys, "correct horse");
    });
    program.start();
    ASSERT_TRUE(program.window->installation().isLocked());
    EXPECT_FALSE(strongBoxShown()) << "the unlock note takes its place while locked";

    // A wrong password is refused and the dialog asks again; the right one opens the list.
    bool lockedAfterWrongPassword = false;
    WhenDialogOpens answer(L"Enter password", [&](HWND dialog) {
        submitPassword(dialog, IDC_ENTER_PASSWORD_EDIT, L"wrong horse");
        lockedAfterWrongPassword = program.window->installation().isLocked();
        answerDialog(dialog, IDC_ENTER_PASSWORD_EDIT, L"correct horse", IDOK);
    });
    page.click(IDC_SETTINGS_UNLOCK);
    EXPECT_TRUE(lockedAfterWrongPassword);
    EXPECT_EQ(program.boxes.texts(), std::vector<std::wstring>{L"Wrong password."});
    program.boxes.boxes.clear();
    ASSERT_FALSE(program.window->installation().isLocked());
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

namespace {

constexpr int kProtectPassword = IDC_SETTINGS_PROTECT_PASSWORD;
constexpr int kProtectConfirm = IDC_SETTINGS_PROTECT_CONFIRM;

// Whether the window opens from the tray with `password`; the dialog is cancelled after it.
bool opensFromTheTray(ProgramWindow& program, const std::wstring& password) {
    ShowWindow(program.hwnd(), SW_HIDE);
    WhenDialogOpens answer(L"Enter password", [&](HWND dialog) {
        submitPassword(dialog, IDC_ENTER_PASSWORD_EDIT, password.c_str());
        if (PasswordPrompt::passwordDialogOpen()) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    program.command(IDM_OPEN_MAIN_WINDOW);
    EXPECT_EQ(answer.timesSeen, 1);
    return IsWindowVisible(program.hwnd()) != FALSE;
}

// A plain list of one record, the access password "door", and the window hidden at exit.
void protectedByDoor(SavedSettings& s, StoredPasswordList& list) {
    list.push_back({"alice", "pw1", "http://a/"});
    s.protectWithPassword = 1;
    setAccessPassword(s, "door");
    s.windowShowCommand = 0;
}

}  // namespace

// With the strong key the access password is checked with Argon2id too: the move to the strong key
// asks for it again, and afterwards settings.dat holds no digest, preferences.ini the record, and
// the tray's way in checks it.
TEST_F(StrongKeySettingsTest, TheAccessPasswordMovesToTheStrongKeyWithTheList) {
    program.prepare(protectedByDoor);
    program.start();
    page.click(kEncrypt);
    page.typeTwice(kEncryptPassword, kEncryptConfirm, L"correct horse");
    ASSERT_TRUE(page.checked(kStrong));
    page.click(kApply);
    EXPECT_EQ(program.boxes.texts(), std::vector<std::wstring>{widen(kAccessPasswordAgainMessage)});
    EXPECT_FALSE(strongOnDisk()) << "refused: nothing written";
    EXPECT_TRUE(page.hasUnappliedChanges());
    program.boxes.boxes.clear();

    page.typeTwice(kProtectPassword, kProtectConfirm, L"new door");
    page.click(kApply);
    EXPECT_TRUE(program.boxes.boxes.empty()) << narrow(program.boxes.texts().at(0));
    EXPECT_TRUE(strongOnDisk());
    const SavedSettings saved = page.savedSettings();
    EXPECT_EQ(saved.protectWithPassword, 1);
    EXPECT_EQ(saved.accessPasswordHash, "") << "settings.dat keeps no digest beside the strong key";
    Preferences onDisk;
    RecordingPrompt quiet;
    ASSERT_EQ(PreferencesFile(program.folder.path()).load(onDisk, quiet), PreferencesFile::Outcome::Read);
    ASSERT_TRUE(onDisk.value(kAccessPasswordKey));
    EXPECT_EQ(checkAccess(saved, onDisk, "new door"), AccessVerdict::Accepted);
    EXPECT_EQ(checkAccess(saved, onDisk, "door"), AccessVerdict::Refused);
    EXPECT_EQ(page.text(kProtectPassword).size(), 8u) << "a stand-in, not the record";

    // The window's own check: the old password is wrong, with today's message; the new one opens it.
    EXPECT_FALSE(opensFromTheTray(program, L"door"));
    EXPECT_EQ(program.boxes.texts(), std::vector<std::wstring>{L"Wrong password."});
    EXPECT_TRUE(opensFromTheTray(program, L"new door"));

    // Another option applied alone keeps the record; unticking protection removes it.
    page.click(IDC_SETTINGS_START_WITH_WINDOWS);
    page.click(kApply);
    ASSERT_EQ(PreferencesFile(program.folder.path()).load(onDisk, quiet), PreferencesFile::Outcome::Read);
    EXPECT_EQ(checkAccess(page.savedSettings(), onDisk, "new door"), AccessVerdict::Accepted);
    page.click(IDC_SETTINGS_PROTECT);
    page.click(kApply);
    ASSERT_EQ(PreferencesFile(program.folder.path()).load(onDisk, quiet), PreferencesFile::Outcome::Read);
    EXPECT_EQ(onDisk.value(kAccessPasswordKey), nullptr);
    EXPECT_EQ(page.savedSettings().protectWithPassword, 0);
}

// preferences.ini is written with settings.dat and forms.dat: when it cannot be, none of them is,
// and the window still opens with the old access password only.
TEST_F(StrongKeySettingsTest, AnApplyWhoseRecordCannotBeWrittenChangesNothing) {
    program.prepare(protectedByDoor);
    program.start();
    const std::filesystem::path obstacle = program.folder / "preferences.ini.tokenwerk-apply";
    std::filesystem::create_directory(obstacle);
    page.click(kEncrypt);
    page.typeTwice(kEncryptPassword, kEncryptConfirm, L"correct horse");
    page.typeTwice(kProtectPassword, kProtectConfirm, L"new door");
    page.click(kApply);
    ASSERT_EQ(program.boxes.boxes.size(), 1u);
    EXPECT_EQ(narrow(program.boxes.texts()[0]).rfind("preferences.ini could not be written: ", 0), 0u)
        << narrow(program.boxes.texts()[0]);
    program.boxes.boxes.clear();
    EXPECT_FALSE(strongOnDisk());
    EXPECT_EQ(page.savedSettings().accessPasswordHash, sha256Hex("door"));
    EXPECT_EQ(program.preferences().value(kAccessPasswordKey), nullptr) << "put back in memory too";
    EXPECT_TRUE(page.hasUnappliedChanges());

    EXPECT_FALSE(opensFromTheTray(program, L"new door"));
    EXPECT_TRUE(opensFromTheTray(program, L"door"));
    std::filesystem::remove(obstacle);
}

// The new key is derived off the window's thread: while Apply waits for it, the window answers what
// other threads send it (as the system's check for a hung window does), and a second Apply sent
// meanwhile starts nothing.
TEST_F(StrongKeySettingsTest, TheWindowAnswersWhileTheNewKeyIsDerived) {
    preparePlainList();
    program.start();
    page.click(kEncrypt);
    page.typeTwice(kEncryptPassword, kEncryptConfirm, L"correct horse");
    std::atomic<bool> applying{false}, stop{false};
    std::atomic<int> answeredDuringApply{0};
    const HWND pageWindow = page.page();
    std::thread other([&] {
        while (!stop) {
            DWORD_PTR unused = 0;
            const bool during = applying;
            if (SendMessageTimeoutW(pageWindow, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &unused) && during &&
                applying)
                ++answeredDuringApply;
            // An Apply clicked again while the first one waits for its key.
            if (during && applying)
                SendMessageTimeoutW(pageWindow, WM_COMMAND, kApply, 0, SMTO_NORMAL, 10000, &unused);
        }
    });
    applying = true;
    page.click(kApply);
    applying = false;
    stop = true;
    other.join();
    EXPECT_GT(answeredDuringApply.load(), 0) << "the window's thread waited inside the derivation";
    EXPECT_TRUE(program.boxes.boxes.empty());
    EXPECT_TRUE(strongOnDisk());
    EXPECT_EQ(encryptedListOnDisk("correct horse"), kNames);
    EXPECT_FALSE(page.hasUnappliedChanges());
}
