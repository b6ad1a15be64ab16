/*
 * Runs the program window against a folder of its own and checks how the stored passwords lock,
 * unlock and refuse to do either. The password window is modal, so a test sets up its
 * WhenDialogOpens callback first and only then sends the command, which returns once the callback
 * has answered the window. What the command did is then read from the installation, the toolbar,
 * the recorded message boxes and the files on disk.
 */
#include <gtest/gtest.h>

#include "app/settings/PasswordPrompt.h"
#include "app/shell/AppMessages.h"
#include "core/storage/Passwords.h"
#include "tests/app/ProgramWindow.h"
#include "tests/support/StoredPasswordFields.h"

namespace {

// Control ID of the edit in the "Enter password" window.
constexpr int kPasswordEdit = 1055;

// A folder whose stored passwords are encrypted with "open sesame".
void prepareEncrypted(ProgramWindow& program) {
    // Has to come before start(): the tests expect the program to find the list already encrypted
    // when it starts.
    program.prepare([](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys& keys) {
        s.encryptStoredPasswords = true;
        establishEncryption(s, keys, "open sesame");
        list.insert(list.end(), {{"alice", "pw1", "http://a/"}, {"bob", "pw2", "http://b/"}});
    });
}

// The password prompt behind an open "Enter password" window (a dialog keeps itself in the
// window's user data).
const PasswordPrompt& openPasswordPrompt(HWND dialog) {
    // The stored pointer is a Dialog*, so it is read back as that type and only then cast down.
    // The cast is unchecked: pass only a password prompt's window, and use the result only while
    // that window is open.
    return static_cast<const PasswordPrompt&>(
        *reinterpret_cast<Dialog*>(GetWindowLongPtrW(dialog, GWLP_USERDATA)));
}

}  // namespace

TEST(Lock, AnEncryptedListStartsLockedAndUnlocksWithItsPassword) {
    ProgramWindow program;
    prepareEncrypted(program);
    MainWindow& window = program.start();
    EXPECT_TRUE(window.installation().isLocked());
    // The two records exist on disk, but none is in memory until the password is given.
    EXPECT_EQ(static_cast<std::int32_t>(program.storedRecords().size()), 0);
    EXPECT_EQ(window.toolbar().buttonText(3), L"Unlock");

    // Neither this text nor the -1 below is an expected result, so the checks fail if the callback
    // never runs.
    std::wstring afterWrongAnswer = L"not read";
    std::int32_t purposeWhileOpen = -1;
    std::wstring purposeShown;
    WhenDialogOpens answer(L"Enter password", [&](HWND dialog) {
        purposeWhileOpen = openPasswordPrompt(dialog).purpose();
        purposeShown = windowText(GetDlgItem(dialog, PasswordPrompt::kPurposeLabelId));
        // The wrong guess leaves the window open, which lets the same callback read the cleared
        // edit and then answer correctly.
        submitPassword(dialog, kPasswordEdit, L"guess");
        afterWrongAnswer = windowText(GetDlgItem(dialog, kPasswordEdit));
        answerDialog(dialog, kPasswordEdit, L"open sesame", IDOK);
    });
    program.command(IDM_TOOLBAR_LOCK);
    // One box in all: the right password that follows the guess adds none.
    EXPECT_EQ(program.boxes.texts(), std::vector<std::wstring>{L"Wrong password."});
    EXPECT_EQ(afterWrongAnswer, L"") << "a wrong password is cleared";
    EXPECT_FALSE(window.installation().isLocked());
    EXPECT_EQ(nameLogins(program.storedRecords()), (std::vector<std::string>{"alice", "bob"}));
    EXPECT_EQ(window.toolbar().buttonText(3), L"Lock");
    EXPECT_TRUE(window.toolbar().isPressed(IDM_TOOLBAR_TOOLS));
    EXPECT_EQ(window.navigationPanel().navigationMode(), NavigationPanel::kModeStoredPasswords);
    EXPECT_EQ(window.currentPage(), kPageStoredPasswords);
    EXPECT_EQ(purposeWhileOpen, 1) << "the dialog asks for the stored-passwords password";
    EXPECT_EQ(purposeShown, L"Password of the encrypted Stored Passwords") << "and says so";
    EXPECT_FALSE(PasswordPrompt::passwordDialogOpen());
}

TEST(Lock, LockingSavesEncryptedAndEmptiesTheList) {
    ProgramWindow program;
    prepareEncrypted(program);
    MainWindow& window = program.start();
    // The program starts locked, so the list must be unlocked before locking can be tried.
    WhenDialogOpens answer(L"Enter password",
                           [](HWND d) { answerDialog(d, kPasswordEdit, L"open sesame", IDOK); });
    program.command(IDM_TOOLBAR_LOCK);
    ASSERT_FALSE(window.installation().isLocked());
    // carol was not in the prepared folder, so finding her on disk later shows that the changed
    // list was written.
    program.installation.addRecord({"carol", "pw3", ""});

    program.command(64);  // Lock/Unlock from the tray menu
    EXPECT_TRUE(window.installation().isLocked());
    EXPECT_TRUE(program.storedRecords().empty());
    EXPECT_EQ(window.toolbar().buttonText(3), L"Unlock");
    const std::string forms = program.folder.read("forms.dat");
    EXPECT_EQ(forms.size() % 32, 0u);
    EXPECT_EQ(forms.find("carol"), std::string::npos) << "written encrypted";

    // The locked list reads back with all three records.
    NextStart reader = program.nextStart();
    // This list and these keys start out empty, so the three records can come only from what was
    // saved.
    StoredPasswordList readerList;
    StoredPasswordsKeys readerKeys;
    RecordingPrompt quiet;
    // Must precede the load, which is given no password and relies on the keys passed through this
    // check.
    ASSERT_TRUE(checkStoredPasswordsPassword(reader.saved, reader.files, readerKeys, "open sesame"));
    ASSERT_TRUE(loadEncryptedStoredPasswords(readerList, reader.saved, reader.files, readerKeys, quiet));
    EXPECT_EQ(static_cast<std::int32_t>(readerList.size()), 3);
}

TEST(Lock, ACancelledUnlockLeavesTheListLocked) {
    ProgramWindow program;
    prepareEncrypted(program);
    MainWindow& window = program.start();
    // Posted rather than sent, so the window handles the cancel after the callback has returned.
    WhenDialogOpens cancel(L"Enter password", [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); });
    program.command(IDM_TOOLBAR_LOCK);
    // Seen once: cancelling does not make the window ask again.
    EXPECT_EQ(cancel.timesSeen, 1);
    EXPECT_TRUE(window.installation().isLocked());
    EXPECT_TRUE(window.toolbar().isPressed(IDM_TOOLBAR_LOCK));
    EXPECT_FALSE(PasswordPrompt::passwordDialogOpen());
}

TEST(Lock, LockIsRefusedWithoutEncryptionOrRecords) {
    ProgramWindow program;
    MainWindow& window = program.start();
    program.command(IDM_TOOLBAR_LOCK);
    // An ASSERT, because the next check reads the first box and needs it to exist.
    ASSERT_EQ(program.boxes.texts(),
              std::vector<std::wstring>{
                  L"To lock 'Stored Passwords', you need to turn on 'Stored Passwords Encryption' option!"});
    EXPECT_EQ(program.boxes.boxes[0].caption, L"Quillbrook Tokenwerk");
    EXPECT_FALSE(window.installation().isLocked());

    // With encryption on, the same command gets past the first refusal and meets the second one,
    // for the empty list.
    program.settings().encryptStoredPasswords = true;
    program.command(IDM_TOOLBAR_LOCK);
    EXPECT_EQ(program.boxes.texts().back(), L"'Stored Passwords' list is empty");
    EXPECT_FALSE(window.installation().isLocked());
}

TEST(PasswordDialog, EmptyInputIsRefusedAndOnlyOneDialogOpensAtATime) {
    ProgramWindow program;
    program.settings().protectWithPassword = true;
    setAccessPassword(program.settings(), "door");
    // The second prompt must overwrite this with IDCANCEL, so -1 would show that it never ran.
    INT_PTR nested = -1;
    WhenDialogOpens answer(L"Enter password", [&](HWND dialog) {
        // Sent, not posted, so the refusal is over before the second prompt is tried. The first
        // window stays open and is answered with the right password at the end.
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);  // nothing typed
        PasswordPrompt second(program.installation, PasswordPrompt::kAccessPassword);
        nested = second.showModal(nullptr);
        answerDialog(dialog, kPasswordEdit, L"door", IDOK);
    });
    PasswordPrompt dialog(program.installation, PasswordPrompt::kAccessPassword);
    EXPECT_EQ(dialog.showModal(nullptr), IDOK);
    EXPECT_EQ(nested, IDCANCEL);
    // The one box comes from the empty input; the refused second prompt shows none.
    EXPECT_EQ(program.boxes.texts(), std::vector<std::wstring>{L"Please enter password."});
    EXPECT_FALSE(PasswordPrompt::passwordDialogOpen());
}
