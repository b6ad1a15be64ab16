// The Settings page through its real controls; after each apply the files are read back with the
// core's readers and the start-with-Windows value from the registry.
#include <gtest/gtest.h>

#include "app/framework/Text.h"
#include "app/shell/Application.h"
#include "app/system/InstallationFolder.h"
#include "core/storage/ApplyBothFiles.h"
#include "core/storage/FileIO.h"
#include "core/storage/Passwords.h"
#include "core/storage/SettingsApply.h"
#include "core/storage/Sha256.h"
#include "core/text/StartCommand.h"
#include "tests/app/SettingsPageSupport.h"
#include "tests/support/StoredPasswordFields.h"

namespace {

// Short names for the control ids that the driver's click, type, text, checked, enabled and
// visible take; each is looked up as a child of the Settings page.
constexpr int kStart = IDC_SETTINGS_START_WITH_WINDOWS;
constexpr int kProtect = IDC_SETTINGS_PROTECT;
constexpr int kProtectPassword = IDC_SETTINGS_PROTECT_PASSWORD;
constexpr int kProtectConfirm = IDC_SETTINGS_PROTECT_CONFIRM;
constexpr int kEncrypt = IDC_SETTINGS_ENCRYPT;
constexpr int kEncryptPassword = IDC_SETTINGS_ENCRYPT_PASSWORD;
constexpr int kEncryptConfirm = IDC_SETTINGS_ENCRYPT_CONFIRM;
constexpr int kApply = IDC_SETTINGS_APPLY;
constexpr int kReset = IDC_SETTINGS_RESET;
constexpr int kGenerateHotKey = IDC_SETTINGS_HOTKEY_GENERATE;

class SettingsPageTest : public SettingsPageFixture {
  protected:
    MainWindow& start() { return program.start(); }
    std::vector<std::string> plainListOnDisk() const {
        DataFiles files;
        files.formsFilePath = program.folder / "forms.dat";
        StoredPasswordList reader;
        RecordingPrompt quiet;
        EXPECT_TRUE(loadPlainStoredPasswords(reader, files, quiet));
        return nameLogins(reader);
    }
    // The list encrypted under `password`, unlocked through "Unlock" as the user does.
    void startUnlocked(const std::string& password, int records) {
        program.prepare([&](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys& keys) {
            s.encryptStoredPasswords = true;
            establishEncryption(s, keys, password);
            for (int i = 0; i < records; ++i)
                list.insert(list.end(),
                            {{"user" + std::to_string(i), "password-of-record-" + std::to_string(i), ""}});
        });
        start();
        WhenDialogOpens answer(L"Enter password", [&](HWND d) {
            answerDialog(d, IDC_ENTER_PASSWORD_EDIT, widen(password).c_str(), IDOK);
        });
        page.click(IDC_SETTINGS_UNLOCK);
        ASSERT_FALSE(program.window->installation().isLocked());
    }
    static std::vector<std::string> names(int records) {
        std::vector<std::string> all;
        for (int i = 0; i < records; ++i) all.push_back("user" + std::to_string(i));
        return all;
    }
};

}  // namespace

// Nothing is prepared here, so the page shows the defaults. The four password boxes are closed
// because their tick boxes are off, and Apply and Reset are closed because there is no change.
TEST_F(SettingsPageTest, StartsWithTheStoredValuesAndNothingToApply) {
    start();
    EXPECT_TRUE(page.checked(kStart)) << "a fresh installation starts with Windows";
    EXPECT_FALSE(page.checked(kProtect));
    EXPECT_FALSE(page.checked(kEncrypt));
    for (int id : {kProtectPassword, kProtectConfirm, kEncryptPassword, kEncryptConfirm, kApply, kReset})
        EXPECT_FALSE(page.enabled(id)) << id;
    EXPECT_TRUE(page.enabled(kEncrypt));
    EXPECT_FALSE(page.visible(IDC_SETTINGS_UNLOCK));
    EXPECT_FALSE(page.visible(IDC_SETTINGS_UNLOCK_NOTE));
    // A hot key control reports the virtual key in the low byte and the HOTKEYF flags in the high
    // byte: 'G' is 0x47 and Ctrl with Shift is 0x03, so the word is 0x0347.
    EXPECT_EQ(page.hotKeyShown(kGenerateHotKey), MAKEWORD('G', HOTKEYF_CONTROL | HOTKEYF_SHIFT));
    EXPECT_FALSE(page.hasUnappliedChanges());
}

TEST_F(SettingsPageTest, AFreshInstallationWritesTheQuotedProgramPathAtFirstStart) {
    // The fixture's constructor has deleted the value. Without this check, one left in the
    // registry could pass for the one that start() writes.
    ASSERT_FALSE(runValue());
    start();
    const auto value = runValue();
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, startCommandOfThisProgram());
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    // The expected text is built a second time from the module path, so an error inside
    // startCommandOfThisProgram cannot hide behind the comparison with its own result.
    EXPECT_EQ(*value, L"\"" + std::wstring(module) + L"\"");

    // Unticked and applied: the value goes.
    page.click(kStart);
    page.click(kApply);
    EXPECT_FALSE(runValue());
    EXPECT_EQ(page.savedSettings().startWithWindows, 0);
}

// A round trip: a folder is quoted into a command line, turned into the start command, and read
// back by the parser the program uses for its own arguments. The folder must come out unchanged.
TEST_F(SettingsPageTest, APortableCopyStartsWithWindowsAsTheSamePortableCopy) {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    // Each folder tests a different quoting rule. A space splits an unquoted argument, a backslash
    // right before a closing quote would escape that quote, and two spaces in a row must not
    // shrink to one.
    for (const std::wstring folder : {L"C:\\portable data", L"D:\\", L"C:\\two  spaces\\x"}) {
        // The program name x.exe is deliberately not the module's: argument 0 of the result has to
        // be the full path of the running module, whatever name the program was started by.
        const std::wstring started = L"x.exe --portable=" + quoteCommandArgument(folder);
        const std::wstring command = startCommandOfThisProgram(started.c_str());
        int count = 0;
        LPWSTR* arguments = CommandLineToArgvW(command.c_str(), &count);
        // Two arguments are the program and one --portable option. If "C:\portable data" lost its
        // quotes, it would split at the space and the count would be 3.
        ASSERT_EQ(count, 2) << command;
        EXPECT_STREQ(arguments[0], module);
        LocalFree(arguments);
        const auto portable = portableFolderFromCommandLine(command.c_str());
        ASSERT_TRUE(portable) << command;
        EXPECT_EQ(portable->wstring(), folder) << command;
    }
}

TEST_F(SettingsPageTest, ProtectionStoresTheDigestShowsEightCharactersAndKeepsItOnLaterApplies) {
    start();
    page.click(kProtect);
    EXPECT_TRUE(page.enabled(kProtectPassword) && page.enabled(kProtectConfirm));
    EXPECT_TRUE(page.enabled(kApply) && page.enabled(kReset));
    page.typeTwice(kProtectPassword, kProtectConfirm, L"Secret");
    page.click(kApply);
    EXPECT_TRUE(program.boxes.boxes.empty());

    const std::string digest = sha256Hex("Secret");
    SavedSettings saved = page.savedSettings();
    EXPECT_EQ(saved.protectWithPassword, 1);
    EXPECT_EQ(saved.accessPasswordHash, digest);
    // After an apply the boxes hold the first eight characters of the digest in place of the
    // password. Later applies find this text in the boxes and must not hash it as if it were a new
    // password.
    EXPECT_EQ(page.text(kProtectPassword), widen(digest.substr(0, 8)));
    EXPECT_EQ(page.text(kProtectConfirm), widen(digest.substr(0, 8)));
    EXPECT_FALSE(page.enabled(kApply) || page.enabled(kReset));
    EXPECT_FALSE(page.hasUnappliedChanges());

    // Only the start option changes: the digest stays.
    page.click(kStart);
    page.click(kApply);
    saved = page.savedSettings();
    EXPECT_EQ(saved.accessPasswordHash, digest);
    EXPECT_EQ(saved.startWithWindows, 0);
    EXPECT_FALSE(runValue());

    // Unticked: the digest is emptied; ticked again, the emptied boxes are refused.
    page.click(kProtect);
    page.click(kApply);
    EXPECT_EQ(page.savedSettings().accessPasswordHash, "");
    EXPECT_EQ(page.savedSettings().protectWithPassword, 0);
    EXPECT_EQ(page.text(kProtectPassword), L"");
    page.click(kProtect);
    page.click(kApply);
    // Comparing the whole list of box texts also proves that the earlier applies in this test
    // showed no message.
    ASSERT_EQ(program.boxes.texts(), std::vector<std::wstring>{widen(kProtectPasswordEmptyMessage)});
    EXPECT_EQ(page.savedSettings().protectWithPassword, 0);
}

TEST_F(SettingsPageTest, AFinishedApplySaysSoUntilTheNextChange) {
    start();
    EXPECT_EQ(page.text(IDC_SETTINGS_DONE_NOTE), L"") << "nothing applied yet";
    page.click(kStart);
    page.click(kApply);
    ASSERT_TRUE(program.boxes.boxes.empty());
    EXPECT_EQ(page.text(IDC_SETTINGS_DONE_NOTE), L"Settings applied.");
    EXPECT_TRUE(page.visible(IDC_SETTINGS_DONE_NOTE));

    // The note has to go at the click itself, before any Apply, so that it does not vouch for a
    // change that is still pending.
    page.click(kStart);
    EXPECT_EQ(page.text(IDC_SETTINGS_DONE_NOTE), L"") << "a new change is not applied yet";
    page.click(kApply);
    // The Apply before it has just put the note back, so the empty text below is the work of
    // Reset.
    page.click(kReset);
    EXPECT_EQ(page.text(IDC_SETTINGS_DONE_NOTE), L"") << "Reset";

    // A refused Apply says nothing of success.
    page.click(kProtect);
    page.click(kApply);
    ASSERT_EQ(program.boxes.texts(), std::vector<std::wstring>{widen(kProtectPasswordEmptyMessage)});
    EXPECT_EQ(page.text(IDC_SETTINGS_DONE_NOTE), L"");
}

TEST_F(SettingsPageTest, RefusalsChangeNothingAndKeepTheInput) {
    struct Case {
        const wchar_t *protectPassword, *protectConfirmation, *encryptPassword, *encryptConfirmation;
        const char* refusal;
    };
    const Case cases[] = {
        {L"", L"", L"", L"", kProtectPasswordEmptyMessage},
        {L"Secret", L"Secret", L"", L"", kEncryptPasswordEmptyMessage},
        {L"Secret", L"secret", L"Crypt", L"Crypt", kProtectConfirmationWrongMessage},
        {L"Secret", L"Secret", L"Crypt", L"crypt", kEncryptConfirmationWrongMessage},
    };
    start();
    for (const Case& c : cases) {
        program.boxes.boxes.clear();
        if (page.enabled(kReset)) page.click(kReset);
        page.click(kProtect);
        page.click(kEncrypt);
        page.type(kProtectPassword, c.protectPassword);
        page.type(kProtectConfirm, c.protectConfirmation);
        page.type(kEncryptPassword, c.encryptPassword);
        page.type(kEncryptConfirm, c.encryptConfirmation);
        page.click(kApply);
        ASSERT_EQ(program.boxes.boxes.size(), 1u) << c.refusal;
        EXPECT_EQ(program.boxes.boxes[0].text, widen(c.refusal));
        EXPECT_EQ(program.boxes.boxes[0].caption, L"Warning");
        EXPECT_EQ(program.boxes.boxes[0].icon, 201);
        EXPECT_FALSE(program.boxes.boxes[0].question);
        EXPECT_FALSE(std::filesystem::exists(program.folder / "settings.dat")) << c.refusal;
        EXPECT_EQ(program.settings().protectWithPassword, 0);
        EXPECT_EQ(program.settings().encryptStoredPasswords, 0);
        EXPECT_EQ(page.text(kProtectConfirm), c.protectConfirmation) << "the input stays";
        EXPECT_TRUE(page.enabled(kApply));
        EXPECT_TRUE(page.hasUnappliedChanges());
    }
}

TEST_F(SettingsPageTest, EncryptionSwitchedOnWritesAListTheNewPasswordOpens) {
    struct Case {
        const wchar_t* password;
        bool warns;
    };
    preparePlainList();
    start();
    // The two passwords lie on either side of the warning's limit: seven characters warn, eight do
    // not. The warning does not stop the apply, so the checks after it are the same for both
    // cases.
    for (const Case c : {Case{L"1234567", true}, Case{L"12345678", false}}) {
        program.boxes.boxes.clear();
        page.click(kEncrypt);
        EXPECT_TRUE(page.enabled(kEncryptPassword) && page.enabled(kEncryptConfirm));
        page.click(IDC_SETTINGS_STRONG_KEY);  // the compatible key, whose verifier the boxes show
        page.typeTwice(kEncryptPassword, kEncryptConfirm, c.password);
        page.click(kApply);
        const std::vector<std::wstring> expected =
            c.warns ? std::vector<std::wstring>{widen(kShortEncryptionPasswordMessage)}
                    : std::vector<std::wstring>{};
        EXPECT_EQ(program.boxes.texts(), expected) << c.password;
        if (c.warns) EXPECT_EQ(program.boxes.boxes.at(0).caption, L"Warning");

        EXPECT_EQ(page.savedSettings().encryptStoredPasswords, 1);
        // As with protection, the boxes show the first eight characters of a stored value, here
        // the encryption verifier.
        EXPECT_EQ(page.text(kEncryptPassword), widen(page.savedSettings().encryptionVerifier.substr(0, 8)));
        EXPECT_EQ(encryptedListOnDisk(narrow(c.password)), (std::vector<std::string>{"alice", "bob"}));

        // Off again, for the next case.
        page.click(kEncrypt);
        page.click(kApply);
        // An ASSERT, because the next case starts by ticking the encryption and would untick it
        // instead if it were still on.
        ASSERT_EQ(plainListOnDisk(), (std::vector<std::string>{"alice", "bob"}));
    }
}

TEST_F(SettingsPageTest, AChangedEncryptionPasswordLocksOutTheOldOne) {
    program.prepare([](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys& keys) {
        s.encryptStoredPasswords = true;
        establishEncryption(s, keys, "old password");
        list.insert(list.end(), {{"alice", "pw1", ""}});
    });
    start();
    WhenDialogOpens answer(L"Enter password",
                           [](HWND d) { answerDialog(d, IDC_ENTER_PASSWORD_EDIT, L"old password", IDOK); });
    page.click(IDC_SETTINGS_UNLOCK);
    ASSERT_FALSE(program.window->installation().isLocked());
    page.typeTwice(kEncryptPassword, kEncryptConfirm, L"new password");
    page.click(kApply);
    EXPECT_FALSE(encryptedListOnDisk("old password"));
    EXPECT_EQ(encryptedListOnDisk("new password"), std::vector<std::string>{"alice"});
}

TEST_F(SettingsPageTest, EncryptionSwitchedOffWritesThePlainLayout) {
    program.prepare([](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys& keys) {
        s.encryptStoredPasswords = true;
        establishEncryption(s, keys, "open sesame");
        list.insert(list.end(), {{"alice", "pw1", ""}, {"bob", "pw2", ""}});
    });
    start();
    WhenDialogOpens answer(L"Enter password",
                           [](HWND d) { answerDialog(d, IDC_ENTER_PASSWORD_EDIT, L"open sesame", IDOK); });
    page.click(IDC_SETTINGS_UNLOCK);
    ASSERT_FALSE(program.window->installation().isLocked());
    page.click(kEncrypt);
    EXPECT_FALSE(page.enabled(kEncryptPassword));
    page.click(kApply);

    const SavedSettings saved = page.savedSettings();
    EXPECT_EQ(saved.encryptStoredPasswords, 0);
    EXPECT_EQ(saved.verifierSalt + saved.keySalt + saved.ivSalt + saved.encryptionVerifier, "");
    EXPECT_EQ(plainListOnDisk(), (std::vector<std::string>{"alice", "bob"}));
    EXPECT_EQ(page.text(kEncryptPassword), L"");
}

TEST_F(SettingsPageTest, APasswordTypedForEncryptionThatIsUntickedAgainLeavesTheListPlain) {
    preparePlainList();
    start();
    // Unticking comes after a complete and valid password entry, so the apply has to go by the
    // tick box and not by what the password boxes were given.
    page.click(kEncrypt);
    page.typeTwice(kEncryptPassword, kEncryptConfirm, L"never used");
    page.click(kEncrypt);
    page.click(kApply);
    EXPECT_TRUE(program.boxes.boxes.empty());
    const SavedSettings saved = page.savedSettings();
    EXPECT_EQ(saved.encryptStoredPasswords, 0);
    EXPECT_EQ(saved.verifierSalt + saved.keySalt + saved.ivSalt + saved.encryptionVerifier, "");
    EXPECT_EQ(saved.verifierSeed, 0);
    EXPECT_EQ(plainListOnDisk(), (std::vector<std::string>{"alice", "bob"}));
}

TEST_F(SettingsPageTest, WhileLockedTheEncryptionIsClosedAndUnlockIsOffered) {
    program.prepare([](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys& keys) {
        s.encryptStoredPasswords = true;
        establishEncryption(s, keys, "open sesame");
        list.insert(list.end(), {{"alice", "pw1", ""}});
    });
    start();
    ASSERT_TRUE(program.window->installation().isLocked());
    EXPECT_TRUE(page.checked(kEncrypt));
    for (int id : {kEncrypt, kEncryptPassword, kEncryptConfirm}) EXPECT_FALSE(page.enabled(id)) << id;
    for (int id : {IDC_SETTINGS_UNLOCK, IDC_SETTINGS_UNLOCK_NOTE})
        EXPECT_TRUE(page.visible(id) && page.enabled(id)) << id;

    // "Reset" while locked keeps the encryption closed.
    page.click(kStart);
    page.click(kReset);
    EXPECT_FALSE(page.enabled(kEncryptPassword));

    // "Unlock" asks for the stored passwords' password; afterwards the encryption is open.
    WhenDialogOpens answer(L"Enter password",
                           [](HWND d) { answerDialog(d, IDC_ENTER_PASSWORD_EDIT, L"open sesame", IDOK); });
    page.click(IDC_SETTINGS_UNLOCK);
    EXPECT_EQ(answer.timesSeen, 1);
    EXPECT_FALSE(program.window->installation().isLocked());
    for (int id : {kEncrypt, kEncryptPassword, kEncryptConfirm}) EXPECT_TRUE(page.enabled(id)) << id;
    for (int id : {IDC_SETTINGS_UNLOCK, IDC_SETTINGS_UNLOCK_NOTE}) EXPECT_FALSE(page.visible(id)) << id;
}

TEST_F(SettingsPageTest, TheHotKeyFollowsThePage) {
    MainWindow& window = start();
    const UINT ctrlShift = MOD_CONTROL | MOD_SHIFT;
    // Another window cannot take a combination the program holds.
    Window other;
    other.create(0, L"other", WS_OVERLAPPED, RECT{}, nullptr, 0);
    EXPECT_FALSE(RegisterHotKey(other.hwnd(), 1, ctrlShift, 'G')) << "Ctrl+Shift+G is the program's";

    // A key typed into the control is a change; applied, it replaces Ctrl+Shift+G.
    page.pressKey(kGenerateHotKey, 'K');
    EXPECT_TRUE(page.hasUnappliedChanges());
    // Only the key is compared, since the modifiers depend on the keyboard state at the time of
    // the test. The whole word is kept in "shown" to check what gets stored.
    EXPECT_EQ(LOBYTE(page.hotKeyShown(kGenerateHotKey)), 'K');
    const WORD shown = page.hotKeyShown(kGenerateHotKey);
    page.click(kApply);
    // The stored number holds the virtual key from bit 16 up and the control's HOTKEYF flags in
    // the low byte. 'K' is 0x4B, so with Ctrl and Shift it would be 0x4B0003, and with no
    // modifiers 0x4B0000.
    EXPECT_EQ(page.savedSettings().generateHotKey, (LOBYTE(shown) << 16) | HIBYTE(shown));
    EXPECT_TRUE(RegisterHotKey(other.hwnd(), 1, ctrlShift, 'G')) << "the old key was given back";
    UnregisterHotKey(other.hwnd(), 1);

    // None: id 162 is unregistered and 0 stored; so are the hidden controls' keys.
    SendMessageW(page.control(kGenerateHotKey), HKM_SETHOTKEY, 0, 0);
    // Changing the start option gives Apply something to do even if the control does not report a
    // key that is set by message.
    page.click(kStart);
    page.click(kApply);
    const SavedSettings saved = page.savedSettings();
    EXPECT_EQ(saved.generateHotKey, 0);
    EXPECT_EQ(saved.fillFormHotKey, 0);
    EXPECT_EQ(saved.fillSubmitHotKey, 0);
    // UnregisterHotKey fails when the window has nothing under that id; a success here would mean
    // the program had kept its registration.
    EXPECT_FALSE(UnregisterHotKey(window.hwnd(), 162)) << "nothing is registered under 162";
    DestroyWindow(other.hwnd());
}

// One change of each kind is made, a tick, a typed password and a hot key, so that Reset has to
// restore every kind from the stored settings and close the buttons again.
TEST_F(SettingsPageTest, ResetPutsTheStoredValuesBack) {
    start();
    page.click(kStart);
    page.click(kProtect);
    page.typeTwice(kProtectPassword, kProtectConfirm, L"typed");
    page.pressKey(kGenerateHotKey, 'K');
    page.click(kReset);
    EXPECT_TRUE(page.checked(kStart));
    EXPECT_FALSE(page.checked(kProtect));
    EXPECT_FALSE(page.enabled(kProtectPassword));
    EXPECT_EQ(page.text(kProtectPassword), L"");
    EXPECT_EQ(page.hotKeyShown(kGenerateHotKey), MAKEWORD('G', HOTKEYF_CONTROL | HOTKEYF_SHIFT));
    EXPECT_FALSE(page.hasUnappliedChanges());
    EXPECT_FALSE(page.enabled(kApply) || page.enabled(kReset));
    EXPECT_FALSE(std::filesystem::exists(program.folder / "settings.dat")) << "Reset saves nothing";
}

TEST_F(SettingsPageTest, EnterAndEscDoNothing) {
    start();
    // The pending change makes a wrong reaction visible: an apply would create settings.dat, and a
    // reset would leave no unapplied changes.
    page.click(kStart);
    // The dialog manager turns Enter and Esc into these two commands; they are sent straight to
    // the page here.
    for (int id : {IDOK, IDCANCEL}) SendMessageW(page.page(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindow(page.page()));
    EXPECT_TRUE(IsWindowVisible(page.page()));
    EXPECT_TRUE(page.hasUnappliedChanges());
    EXPECT_FALSE(std::filesystem::exists(program.folder / "settings.dat"));
}

TEST_F(SettingsPageTest, PasswordBoxesTypedIntoAndPutBackKeepTheRealPasswords) {
    startUnlocked("real password", 1);
    program.settings().protectWithPassword = true;
    setAccessPassword(program.settings(), "Secret");
    page.click(kReset);
    const std::wstring protectStandIn = page.text(kProtectPassword);
    const std::wstring encryptStandIn = page.text(kEncryptPassword);
    ASSERT_EQ(protectStandIn.size(), 8u);
    ASSERT_EQ(encryptStandIn.size(), 8u);

    // A character typed and erased again in three boxes; in the fourth, typed and taken back with undo.
    for (int id : {kProtectPassword, kProtectConfirm, kEncryptPassword}) {
        const std::wstring standIn = page.text(id);
        page.type(id, standIn + L"x");
        page.type(id, standIn);
    }
    SendMessageW(page.control(kEncryptConfirm), WM_CHAR, 'x', 0);
    ASSERT_NE(page.text(kEncryptConfirm), encryptStandIn);
    SendMessageW(page.control(kEncryptConfirm), EM_UNDO, 0, 0);
    ASSERT_EQ(page.text(kEncryptConfirm), encryptStandIn);
    ASSERT_TRUE(page.hasUnappliedChanges());
    page.click(kApply);
    EXPECT_TRUE(program.boxes.boxes.empty());

    // The next start: the real passwords open, the stand-ins do not.
    EXPECT_EQ(encryptedListOnDisk("real password"), names(1));
    EXPECT_FALSE(encryptedListOnDisk(narrow(encryptStandIn)));
    const SavedSettings saved = page.savedSettings();
    EXPECT_TRUE(checkAccessPassword(saved, "Secret"));
    EXPECT_FALSE(checkAccessPassword(saved, narrow(protectStandIn)));
}

TEST_F(SettingsPageTest, AFormsDatThatCannotBeWrittenLeavesTheChangesUnappliedAndTheOldPasswordWorking) {
    constexpr int kRecords = 400;
    startUnlocked("old password", kRecords);
    const std::string verifierBefore = program.settings().encryptionVerifier;
    page.typeTwice(kEncryptPassword, kEncryptConfirm, L"new password");
    page.click(kStart);

    // The disk fills up after settings.dat's bytes: forms.dat's new text does not fit.
    const auto settingsSize = std::filesystem::file_size(program.folder / "settings.dat");
    ASSERT_GT(std::filesystem::file_size(program.folder / "forms.dat"), settingsSize + 8192);
    program.disk.write.failAfterBytes = static_cast<std::size_t>(settingsSize) + 4096;
    page.click(kApply);
    program.disk.write = {};

    ASSERT_EQ(program.boxes.boxes.size(), 1u);
    EXPECT_EQ(program.boxes.boxes[0].caption, L"Error");
    EXPECT_EQ(program.boxes.boxes[0].text.rfind(L"forms.dat could not be written: ", 0), 0u)
        << program.boxes.boxes[0].text;
    EXPECT_TRUE(page.hasUnappliedChanges());
    EXPECT_TRUE(page.enabled(kApply));
    EXPECT_EQ(page.text(IDC_SETTINGS_DONE_NOTE), L"") << "a failed write is not applied";
    EXPECT_EQ(page.text(kEncryptPassword), L"new password") << "the input stays";
    EXPECT_EQ(program.settings().encryptionVerifier, verifierBefore);
    EXPECT_EQ(program.settings().startWithWindows, 1);
    EXPECT_FALSE(std::filesystem::exists(applyStagingPath(program.folder / "settings.dat")));
    EXPECT_FALSE(std::filesystem::exists(applyStagingPath(program.folder / "forms.dat")));

    // The next start, and a Save meanwhile, still open the list with the old password only.
    RecordingPrompt quiet;
    EXPECT_TRUE(program.window->installation().saveAll(quiet));
    EXPECT_EQ(encryptedListOnDisk("old password"), names(kRecords));
    EXPECT_FALSE(encryptedListOnDisk("new password"));
    EXPECT_EQ(page.savedSettings().startWithWindows, 1);

    // With room on the disk, the same Apply goes through.
    program.boxes.boxes.clear();
    page.click(kApply);
    EXPECT_TRUE(program.boxes.boxes.empty());
    EXPECT_FALSE(page.hasUnappliedChanges());
    EXPECT_EQ(page.text(IDC_SETTINGS_DONE_NOTE), L"Settings applied.");
    EXPECT_EQ(encryptedListOnDisk("new password"), names(kRecords));
    EXPECT_FALSE(encryptedListOnDisk("old password"));
    EXPECT_EQ(page.savedSettings().startWithWindows, 0);
}

// A forms.dat the system will not let be replaced (read-only here; another program holding it is
// the same) stops the Apply before settings.dat is replaced: the pair keeps its old password.
TEST_F(SettingsPageTest, AReadOnlyFormsDatLeavesTheChangesUnappliedAndBothFilesAsTheyWere) {
    constexpr int kRecords = 20;
    startUnlocked("old password", kRecords);
    const std::string settingsBefore = TempFolder::readFile(program.folder / "settings.dat");
    page.typeTwice(kEncryptPassword, kEncryptConfirm, L"new password");
    const std::filesystem::path forms = program.folder / "forms.dat";
    std::filesystem::permissions(forms, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    page.click(kApply);
    std::filesystem::permissions(forms, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);

    ASSERT_EQ(program.boxes.boxes.size(), 1u);
    EXPECT_EQ(program.boxes.boxes[0].text.rfind(L"forms.dat could not be replaced: ", 0), 0u)
        << program.boxes.boxes[0].text;
    EXPECT_TRUE(page.hasUnappliedChanges());
    EXPECT_EQ(page.text(IDC_SETTINGS_DONE_NOTE), L"");
    EXPECT_EQ(TempFolder::readFile(program.folder / "settings.dat"), settingsBefore);
    EXPECT_EQ(encryptedListOnDisk("old password"), names(kRecords));
    EXPECT_FALSE(encryptedListOnDisk("new password"));
}

// The encryption boxes are disabled while the list is locked, but a program can still set their
// text (as automation and accessibility tools do): the Apply that follows must not give settings.dat
// a key that the untouched forms.dat does not have.
TEST_F(SettingsPageTest, PasswordsSetIntoTheDisabledBoxesWhileLockedAreNotApplied) {
    program.prepare([](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys& keys) {
        s.encryptStoredPasswords = true;
        establishEncryption(s, keys, "open sesame");
        list.insert(list.end(), {{"alice", "pw1", ""}});
    });
    start();
    ASSERT_TRUE(program.window->installation().isLocked());
    const std::string settingsBefore = TempFolder::readFile(program.folder / "settings.dat");
    ASSERT_FALSE(page.enabled(kEncryptPassword));
    page.typeTwice(kEncryptPassword, kEncryptConfirm, L"taken over");
    page.click(kStart);
    page.click(kApply);

    ASSERT_EQ(program.boxes.boxes.size(), 1u);
    EXPECT_EQ(program.boxes.boxes[0].text.rfind(L"The stored passwords are locked: ", 0), 0u)
        << program.boxes.boxes[0].text;
    EXPECT_TRUE(page.hasUnappliedChanges());
    EXPECT_EQ(TempFolder::readFile(program.folder / "settings.dat"), settingsBefore);
    EXPECT_EQ(encryptedListOnDisk("open sesame"), (std::vector<std::string>{"alice"}));
    EXPECT_FALSE(encryptedListOnDisk("taken over"));
}
