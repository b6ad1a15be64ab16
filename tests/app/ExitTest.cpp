/*
 * Starts the real main window, changes its state, sends it the exit or save command and then
 * checks both the window and the files left in the program's folder. Anything that must be on disk
 * at start is put there before start(). Message boxes are recorded and answered from a queue, so a
 * test sets the answers before the command that asks. Where the saved list matters, it is loaded
 * again from the files into fresh objects, so memory cannot stand in for what was written.
 */
#include <gtest/gtest.h>

#include "app/shell/AppMessages.h"
#include "core/storage/Passwords.h"
#include "tests/app/ProgramWindow.h"
#include "tests/support/StoredPasswordFields.h"

TEST(Exit, ThePlacementAndTheSplitterAreSavedForTheNextStart) {
    ProgramWindow program;
    program.prepare([](SavedSettings& s) { s.leftPanelWidth = 200; });
    MainWindow& window = program.start();
    SetWindowPos(window.hwnd(), nullptr, 30, 40, 820, 560, SWP_NOZORDER);
    program.command(IDM_TOOLBAR_EXIT);
    EXPECT_FALSE(IsWindow(program.hwnd())) << "the exit sequence destroys the window";

    // The four placement numbers all differ, so a mixed-up pair of fields would show here.
    const SavedSettings saved = program.savedSettings();
    EXPECT_EQ(saved.windowLeft, 30);
    EXPECT_EQ(saved.windowTop, 40);
    EXPECT_EQ(saved.windowWidth, 820);
    EXPECT_EQ(saved.windowHeight, 560);
    EXPECT_EQ(saved.windowShowCommand, SW_SHOWNORMAL);
    EXPECT_EQ(saved.leftPanelWidth, 200);
}

TEST(Exit, AHiddenWindowStartsHiddenNextTime) {
    ProgramWindow program;
    MainWindow& window = program.start();
    ShowWindow(window.hwnd(), SW_HIDE);
    program.command(303);  // Exit from the tray menu
    // 0 is SW_HIDE, the counterpart of the SW_SHOWNORMAL expected for a visible window.
    EXPECT_EQ(program.savedSettings().windowShowCommand, 0);

    // A second program is given the value directly, so reading it is tested apart from writing it.
    ProgramWindow next;
    next.prepare([](SavedSettings& s) { s.windowShowCommand = 0; });
    EXPECT_FALSE(IsWindowVisible(next.start().hwnd()));
}

TEST(Exit, UnappliedChangesKeptAnsweringNoCancelTheExit) {
    ProgramWindow program;
    MainWindow& window = program.start();
    clickButton(window.pages().settingsPage().hwnd(), IDC_SETTINGS_START_WITH_WINDOWS);
    // Without an unapplied change there would be nothing to ask about, and the checks below would
    // prove nothing about the question.
    ASSERT_TRUE(window.pages().settingsPage().hasUnappliedChanges());
    program.command(IDM_TOOLBAR_EXIT);
    EXPECT_TRUE(IsWindow(window.hwnd()));
    // Nothing was prepared on disk, so a missing settings.dat shows that the exit stopped before
    // it saved.
    EXPECT_FALSE(std::filesystem::exists(program.folder / "settings.dat"));
}

TEST(Exit, ALockedListIsNotWrittenOnExit) {
    ProgramWindow program;
    program.prepare([](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys& keys) {
        s.encryptStoredPasswords = true;
        establishEncryption(s, keys, "pw");
        list.insert(list.end(), {{"a", "b", "c"}});
    });
    const std::string forms = program.folder.read("forms.dat");
    // Two empty reads would compare equal, so the list must have content before the comparison at
    // the end means anything.
    ASSERT_FALSE(forms.empty());
    // The password "pw" is never entered, so the list stays locked. Comparing the bytes afterwards
    // catches an emptied file as well as one encrypted anew.
    program.start();
    program.command(IDM_TOOLBAR_EXIT);
    EXPECT_EQ(program.folder.read("forms.dat"), forms);
}

TEST(Startup, ADamagedSettingsFileIsReportedAndKeptAside) {
    ProgramWindow program;
    program.folder.write("settings.dat", "QuillbrookTokenwerk settings.dat 2.0 and something else");
    program.folder.write("forms.dat", "##QuillbrookTokenwerk: Save Forms##\x01");
    MainWindow& window = program.start();
    EXPECT_TRUE(IsWindow(window.hwnd()));
    const auto texts = program.boxes.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], L"Wrong settings.dat");

    // The damaged files are looked for only after a save, and by the start of their names, so the
    // test does not depend on what follows "bak-".
    program.command(IDM_TOOLBAR_SAVE);
    const auto keptSettings = program.folder.filesStartingWith("settings.dat.bak-");
    ASSERT_EQ(keptSettings.size(), 1u);
    EXPECT_EQ(TempFolder::readFile(keptSettings[0]),
              "QuillbrookTokenwerk settings.dat 2.0 and something else");
    EXPECT_EQ(program.folder.filesStartingWith("forms.dat.bak-").size(), 1u);
}

namespace {

constexpr const wchar_t* kExitAnywayQuestion = L"Your data could not be saved. Exit anyway?";

// The boxes that asked the question after a failed save.
std::size_t timesAsked(const ProgramWindow& program) {
    // Counts over every box recorded since the program was created, so a second failed exit in the
    // same test brings the total to 2.
    std::size_t asked = 0;
    for (const auto& box : program.boxes.boxes) {
        if (box.text != kExitAnywayQuestion) continue;
        EXPECT_EQ(box.caption, L"Warning");
        EXPECT_EQ(box.icon, 202);
        EXPECT_TRUE(box.question);
        ++asked;
    }
    return asked;
}

}  // namespace

TEST(Exit, AFailedSaveAsksAndNoKeepsTheProgramWithEverythingInMemory) {
    ProgramWindow program;
    MainWindow& window = program.start();
    program.installation.addRecord({"added in this session", "pw", ""});
    // Made after the start, so that only the save meets the directory and not the loading.
    std::filesystem::create_directory(program.folder / "settings.dat");  // cannot be replaced by a file

    program.boxes.answers = {false};
    program.command(IDM_TOOLBAR_EXIT);
    EXPECT_EQ(timesAsked(program), 1u);
    ASSERT_TRUE(IsWindow(window.hwnd())) << "No keeps the program running";
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));
    EXPECT_EQ(nameLogins(program.storedRecords()), std::vector<std::string>{"added in this session"});
    // UnregisterHotKey succeeds only for a hot key this window holds, which makes it the test. It
    // also takes the key away, so the next line registers it again for the second exit.
    EXPECT_TRUE(UnregisterHotKey(window.hwnd(), 162)) << "the hot key is still registered";
    RegisterHotKey(window.hwnd(), 162, MOD_CONTROL | MOD_SHIFT, 'G');

    // The plain list needs no key material: it was written all the same.
    DataFiles files;
    files.formsFilePath = program.folder / "forms.dat";
    StoredPasswordList readerList;
    RecordingPrompt quiet;
    ASSERT_TRUE(loadPlainStoredPasswords(readerList, files, quiet));
    EXPECT_EQ(nameLogins(readerList), std::vector<std::string>{"added in this session"});

    program.boxes.answers = {true};
    program.command(IDM_TOOLBAR_EXIT);
    EXPECT_EQ(timesAsked(program), 2u);
    EXPECT_FALSE(IsWindow(program.hwnd())) << "Yes exits";
}

TEST(Exit, AnEncryptedListIsSavedWhileItsKeyMaterialOnDiskIsUnchanged) {
    ProgramWindow program;
    program.prepare([](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys& keys) {
        s.encryptStoredPasswords = true;
        establishEncryption(s, keys, "open sesame");
        list.insert(list.end(), {{"alice", "pw1", ""}});
    });
    MainWindow& window = program.start();
    // Set up before the command that opens the dialog, because the list is expected to be unlocked
    // as soon as that command returns.
    WhenDialogOpens answer(L"Enter password",
                           [](HWND d) { answerDialog(d, IDC_ENTER_PASSWORD_EDIT, L"open sesame", IDOK); });
    program.command(IDM_TOOLBAR_LOCK);
    ASSERT_FALSE(window.installation().isLocked());
    program.installation.addRecord({"bob", "pw2", ""});
    // settings.dat still holds the key material, but cannot be replaced while another program
    // holds it open without letting it go.
    HANDLE held = CreateFileW((program.folder / "settings.dat").wstring().c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The handle shares reading but neither writing nor deleting; without it the save would
    // succeed and no question would come.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    program.boxes.answers = {false};
    program.command(IDM_TOOLBAR_EXIT);
    // Closed ahead of the assertions, so a failing one cannot leave the file held.
    CloseHandle(held);
    EXPECT_EQ(timesAsked(program), 1u);
    ASSERT_TRUE(IsWindow(window.hwnd()));

    NextStart reader = program.nextStart();
    StoredPasswordList readerList;
    StoredPasswordsKeys readerKeys;
    RecordingPrompt quiet;
    // The password check has to come first: it fills readerKeys from the unchanged settings.dat,
    // and the load then decrypts with them. Finding bob proves that the new list was written under
    // the old key material.
    ASSERT_TRUE(checkStoredPasswordsPassword(reader.saved, reader.files, readerKeys, "open sesame"));
    ASSERT_TRUE(loadEncryptedStoredPasswords(readerList, reader.saved, reader.files, readerKeys, quiet));
    EXPECT_EQ(nameLogins(readerList), (std::vector<std::string>{"alice", "bob"}));
}
