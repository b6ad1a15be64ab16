// The Import/Export page: its file dialogs (the real ones once each, a script otherwise), the
// lock, the reserved names and the records it moves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/framework/FileDialogs.h"
#include "app/framework/Text.h"
#include "app/shell/AppMessages.h"
#include "core/storage/Passwords.h"
#include "tests/app/StoredPasswordsTestSupport.h"
#include "tests/support/CsvSamples.h"
#include "tests/support/StoredPasswordFields.h"

namespace {

// Takes the file dialogs while installed: records each request and answers from a script
// (Cancel when the script is used up).
class ScriptedFiles : public FileDialogResponder {
  public:
    ScriptedFiles() { setFileDialogResponder(this); }
    // Sets no responder rather than the one before, so two of these must not overlap: the end of
    // the inner one would uninstall the outer one as well.
    ~ScriptedFiles() override { setFileDialogResponder(nullptr); }
    // The installed pointer is this object's address, so a copy would not be the one that answers.
    ScriptedFiles(const ScriptedFiles&) = delete;
    ScriptedFiles& operator=(const ScriptedFiles&) = delete;

    std::optional<ChosenFile> respond(HWND, const FileDialogRequest& request) override {
        // Recorded before the script is looked at, so a cancelled dialog counts as a request too.
        requests.push_back(request);
        if (answers.empty()) return std::nullopt;
        ChosenFile answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<FileDialogRequest> requests;
    // Used from the front, one for each dialog. An answer is a path and the 1-based position of
    // the chosen file type.
    std::deque<ChosenFile> answers;
};

struct ImportExportProgram : ProgramWindow {
    HWND page = nullptr;
    ScriptedFiles files;
    explicit ImportExportProgram(int records = 0) {
        start();
        addRecords(*this, records);
        window->pages().storedPasswordsPage().refresh();
        page = window->pages().importExportPage().hwnd();
    }
    void importFile(const std::wstring& path, int choice) {
        files.answers.push_back({path, choice});
        clickButton(page, IDC_IMPEXP_IMPORT);
    }
    void exportFile(const std::wstring& path) {
        files.answers.push_back({path, 1});
        clickButton(page, IDC_IMPEXP_EXPORT);
    }
    void reset(int records) {
        resetRecords(*this, records);
        boxes.boxes.clear();
    }
    std::wstring path(const std::string& name) const { return (folder / name).wstring(); }
};

// A file of `count` records "newN" written as Export writes it; `headerless` drops the header.
void writeExportFile(const std::filesystem::path& path, int count, bool headerless = false) {
    StoredPasswordList source;
    // The prefix "new" tells these records from the "nameN" ones already in a program's list.
    addRecords(source, count, "new");
    // The file is written with a prompt and data files of its own, so the message boxes recorded
    // for the program under test stay as they were.
    RecordingPrompt quiet;
    DataFiles elsewhere;
    // An ASSERT leaves only this helper; the calling test goes on and then fails on its own
    // checks.
    ASSERT_TRUE(savePlainStoredPasswords(source, elsewhere, path, quiet));
    if (headerless) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Closed before the same path is opened again for writing and cut to nothing.
        in.close();
        // The header "##QuillbrookTokenwerk: Save Forms##" is 35 characters long, so the rest
        // starts at index 35. The unnamed stream is closed at the end of the statement, and the
        // file is complete when the helper returns.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(35);
    }
}

}  // namespace

TEST(ImportExportPage, BothRefuseWhileLockedAndOpenNoDialog) {
    ProgramWindow program;
    prepareEncrypted(program, [](StoredPasswordList& list) { addRecords(list, 1); });
    program.start();
    // Were a dialog asked for in spite of the lock, it would be recorded here and cancelled
    // instead of opening and holding up the test.
    ScriptedFiles files;
    const HWND page = program.window->pages().importExportPage().hwnd();
    clickButton(page, IDC_IMPEXP_IMPORT);
    clickButton(page, IDC_IMPEXP_EXPORT);
    EXPECT_TRUE(files.requests.empty());
    // The count comes first, since the loop below would pass without checking anything if no box
    // had appeared.
    ASSERT_EQ(program.boxes.boxes.size(), 2u);
    for (const auto& box : program.boxes.boxes) {
        EXPECT_EQ(box.text, L"You need to unlock 'Stored Passwords'");
        EXPECT_EQ(box.caption, L"ATTENTION!");
        EXPECT_EQ(box.icon, 201);
    }
}

TEST(ImportExportPage, TheDialogsOfferTheDescribedChoices) {
    ImportExportProgram program;
    clickButton(program.page, IDC_IMPEXP_IMPORT);
    clickButton(program.page, IDC_IMPEXP_EXPORT);
    ASSERT_EQ(program.files.requests.size(), 2u);
    const FileDialogRequest& open = program.files.requests[0];
    const FileDialogRequest& save = program.files.requests[1];
    EXPECT_FALSE(open.save);
    EXPECT_TRUE(open.defaultExtension.empty());
    const std::vector<std::pair<std::wstring, std::wstring>> importChoices = {
        {L"QuillbrookTokenwerk v.2.0 and higher (*.dat)", L"*.dat"},
        {L"QuillbrookTokenwerk v.1.0-1.5 (*.dat)", L"*.dat"},
        {L"QuillbrookTokenwerk v.2.0 and higher (*.*)", L"*.*"},
        {L"Vaultmere Pro v.1.3 and higher (*.dat)", L"*.dat"},
        {L"Vaultmere Pro v.1.0-1.2 (*.dat)", L"*.dat"},
        {L"Vaultmere Pro v.1.3 and higher (*.*)", L"*.*"},
        {L"CSV of Chrome, Edge, Firefox, Bitwarden, KeePassXC or 1Password (*.csv)", L"*.csv"},
    };
    EXPECT_EQ(open.choices, importChoices);
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.defaultExtension, L"dat");
    EXPECT_TRUE(save.askBeforeReplacing) << "an existing file is replaced only when the user says so";
    EXPECT_EQ(save.choices, (std::vector<std::pair<std::wstring, std::wstring>>{
                                {L"Dat (*.dat)", L"*.dat"},
                                {L"CSV, Chrome/Edge layout (*.csv)", L"*.csv"},
                                {L"All Files (*.*)", L"*.*"}}));
    EXPECT_TRUE(program.boxes.boxes.empty()) << "Cancel stops quietly";
}

TEST(ImportExportPage, ImportAppendsInFileOrderAndShowsTheList) {
    ImportExportProgram program(5);
    writeExportFile(program.folder / "three.dat", 3);
    // The spaces around the path must be trimmed for the file to be found.
    program.importFile(L"  " + program.path("three.dat") + L"  ", 1);
    EXPECT_TRUE(program.boxes.boxes.empty());
    EXPECT_EQ(static_cast<std::int32_t>(program.storedRecords().size()), 8);
    EXPECT_EQ(
        nameLogins(program.storedRecords()),
        (std::vector<std::string>{"name1", "name2", "name3", "name4", "name5", "new1", "new2", "new3"}));
    EXPECT_EQ(program.window->currentPage(), kPageStoredPasswords) << "command 299 shows the list";
    // Counts the rows of the page itself, so a list that grew to 5 + 3 = 8 records without being
    // shown again would fail here.
    EXPECT_EQ(rowCount(program.window->pages().storedPasswordsPage().hwnd()), 8);
}

TEST(ImportExportPage, AFileOfTheOtherLayoutIsRefusedAndTheCountKept) {
    struct Case {
        const char* name;
        bool headerless;
        int choice;
    };
    // Choices 1 and 4 want the header and get a file without it; choices 2 and 5 want none and get
    // a file that has it.
    const Case cases[] = {{"headerless file as v.2.0", true, 1},
                          {"headerless file as Vaultmere 1.3", true, 4},
                          {"exported file as v.1.0-1.5", false, 2},
                          {"exported file as Vaultmere 1.0-1.2", false, 5}};
    ImportExportProgram program;
    for (const Case& c : cases) {
        // One program serves all the cases, so the records and boxes are reset for each, and the
        // file is written anew.
        program.reset(2);
        writeExportFile(program.folder / "file.dat", 3, c.headerless);
        program.importFile(program.path("file.dat"), c.choice);
        EXPECT_EQ(program.boxes.texts(),
                  std::vector<std::wstring>{L"File format doesn't match selected program version."})
            << c.name;
        // Still the two records from the reset: a refused file of three adds none of them, not
        // even a part.
        EXPECT_EQ(static_cast<std::int32_t>(program.storedRecords().size()), 2) << c.name;
        EXPECT_EQ(program.storedRecords().size(), 2u) << c.name;
    }
}

TEST(ImportExportPage, TheOlderLayoutImportsWithItsOwnChoice) {
    ImportExportProgram program(1);
    // The same kind of file is refused above under choice 1; here choice 2 reads it.
    writeExportFile(program.folder / "old.dat", 2, true);
    program.importFile(program.path("old.dat"), 2);
    EXPECT_EQ(program.boxes.texts(), std::vector<std::wstring>{});
    EXPECT_EQ(nameLogins(program.storedRecords()), (std::vector<std::string>{"name1", "new1", "new2"}));
    EXPECT_EQ(static_cast<std::int32_t>(program.storedRecords().size()), 3);
}

// A path of spaces only is not the same as Cancel: the dialog was answered, so each button reports
// it with its own message and the list stays as it was.
TEST(ImportExportPage, EmptyPathsAreReported) {
    ImportExportProgram program(1);
    program.importFile(L"   ", 1);
    program.exportFile(L"  ");
    EXPECT_EQ(program.boxes.texts(),
              (std::vector<std::wstring>{L"File path for import is empty. Please try again.",
                                         L"You haven't entered file name."}));
    EXPECT_EQ(static_cast<std::int32_t>(program.storedRecords().size()), 1);
}

TEST(ImportExportPage, ReservedNamesAreRefusedCaseSensitively) {
    struct Case {
        const char* name;
        bool reserved;
    };
    const Case cases[] = {
        {"mysettings.dat", true},   {"forms.dat.bak", true},      {"my forms.dat", true},
        {"FORMS.DAT", false},       {"Settings.Dat", false},      {"export.dat", false},
        {"preferences.ini", true},  {"tokenwerk.lock", true},     {"notes.tokenwerk-apply", true},
        {"PREFERENCES.INI", false}, {"preferences.ini.bak", true}};
    ImportExportProgram program;
    for (const Case& c : cases) {
        program.reset(2);
        const std::filesystem::path target = program.folder / "exports" / c.name;
        std::filesystem::create_directories(target.parent_path());
        program.exportFile(target.wstring());
        if (c.reserved) {
            EXPECT_EQ(
                program.boxes.texts(),
                std::vector<std::wstring>{
                    L"This file name is reserved in QuillbrookTokenwerk. Please enter another file name."})
                << c.name;
        } else {
            EXPECT_TRUE(program.boxes.boxes.empty()) << c.name;
        }
        EXPECT_EQ(std::filesystem::exists(target), !c.reserved) << c.name;
    }
}

TEST(ImportExportPage, ExportWhileEncryptedIsPlainAndImportsBack) {
    ProgramWindow program;
    prepareEncrypted(program, [](StoredPasswordList& list) {
        list = {{"alice", "pw,1", "http://a/"}, {"bob", "", "http://b/"}};
    });
    program.start();
    unlock(program);
    ASSERT_FALSE(program.window->installation().isLocked());

    ScriptedFiles files;
    const HWND page = program.window->pages().importExportPage().hwnd();
    const std::wstring path = (program.folder / "out.dat").wstring();
    files.answers = {{path, 2}, {path, 1}};
    clickButton(page, IDC_IMPEXP_EXPORT);
    EXPECT_EQ(program.folder.read("out.dat").substr(0, 35), "##QuillbrookTokenwerk: Save Forms##");
    clickButton(page, IDC_IMPEXP_IMPORT);
    EXPECT_TRUE(program.boxes.boxes.empty());
    EXPECT_EQ(records(program.storedRecords()),
              (std::vector<std::string>{"alice|pw,1|http://a/", "bob||http://b/", "alice|pw,1|http://a/",
                                        "bob||http://b/"}));
    EXPECT_EQ(static_cast<std::int32_t>(program.storedRecords().size()), 4);
}

TEST(ImportExportPage, AFinishedImportOrExportSaysWhatItMovedAndAFailedOneSaysNothing) {
    ImportExportProgram program(5);
    writeExportFile(program.folder / "three.dat", 3);
    writeExportFile(program.folder / "one.dat", 1);
    // Reads the control anew at each call, so the checks below see the text left by the latest
    // action.
    const auto note = [&] { return windowText(GetDlgItem(program.page, IDC_IMPEXP_DONE_NOTE)); };
    const auto headerless = program.folder / "headerless.dat";
    writeExportFile(headerless, 2, true);

    program.importFile(L" " + program.path("three.dat") + L" ", 1);
    EXPECT_EQ(note(), L"Imported 3 stored passwords from three.dat.");
    program.importFile(program.path("one.dat"), 1);
    // One record takes the singular, "password".
    EXPECT_EQ(note(), L"Imported 1 stored password from one.dat.");
    // The file lacks the header that choice 1 wants. The note of the import before it must go, or
    // it would seem to speak of this one.
    program.importFile(headerless.wstring(), 1);
    EXPECT_EQ(note(), L"") << "a refused file";
    program.boxes.boxes.clear();

    program.exportFile(program.path("out.dat"));
    // 5 records at the start, 3 and 1 imported, and none from the refused file make 9.
    EXPECT_EQ(note(), L"Exported 9 stored passwords to out.dat.");
    // Clicked directly, with no answer queued, which is how the script cancels.
    clickButton(program.page, IDC_IMPEXP_EXPORT);
    EXPECT_EQ(note(), L"") << "a cancelled export";
    program.exportFile(program.path("forms.dat"));
    EXPECT_EQ(note(), L"") << "a reserved name";
    // An empty note is still a visible control; it is emptied, not hidden.
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(program.page, IDC_IMPEXP_DONE_NOTE), GWL_STYLE) & WS_VISIBLE);
}

TEST(ImportExportPage, AFailedExportLeavesTheEarlierFileWhole) {
    ImportExportProgram program(2);
    const std::filesystem::path target = program.folder / "kept.dat";
    writeExportFile(target, 3);
    const std::string before = program.folder.read("kept.dat");
    // A target held open by another program cannot be replaced: the export fails after writing
    // its new text aside.
    HANDLE holder =
        CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The handle shares reading only, so the file can be neither written, renamed nor deleted
    // while it is open. Without it the export would succeed and prove nothing.
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    program.exportFile(target.wstring());
    // Closed before the first ASSERT below that could end the test, since an open file would keep
    // the temporary folder from being deleted.
    CloseHandle(holder);
    ASSERT_EQ(program.boxes.boxes.size(), 1u);
    EXPECT_EQ(program.boxes.boxes[0].caption, L"Error");
    EXPECT_EQ(program.folder.read("kept.dat"), before);
    // Looks beside the target for names that begin with "kept.dat", other than the target's own.
    std::vector<std::wstring> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(program.folder.path()))
        if (entry.path().filename().wstring().starts_with(L"kept.dat") && entry.path() != target)
            leftovers.push_back(entry.path().filename().wstring());
    EXPECT_TRUE(leftovers.empty()) << "no temporary file stays behind";
}

namespace {

constexpr int kFileTypeCombo = 0x470;  // cmb1 of the system file dialogs
constexpr int kFileNameEdit = 0x480;   // edt1, the file name box of the older dialogs
constexpr int kFileNameCombo = 0x47c;  // cmb13, the file name box of the newer ones

std::vector<std::wstring> comboTexts(HWND combo) {
    std::vector<std::wstring> texts;
    // For a missing combo box the count is 0 and for a failed call it is CB_ERR, which is -1;
    // either way the loop does not run and the list is empty.
    const auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.emplace_back(text);
    }
    return texts;
}

// Tries the plain edit box first, then asks the extended combo box for the edit control inside it.
// The result is null when the dialog has neither, so callers test it.
HWND fileNameBox(HWND dialog) {
    if (HWND edit = GetDlgItem(dialog, kFileNameEdit)) return edit;
    return reinterpret_cast<HWND>(
        SendMessageW(GetDlgItem(dialog, kFileNameCombo), CBEM_GETEDITCONTROL, 0, 0));
}

// In a system file dialog: picks the file type at `position` (1-based), types `path`, presses OK.
// A dialog that stays open is cancelled, so a failure never hangs the suite.
void chooseInFileDialog(HWND dialog, int position, const std::wstring& path) {
    // As the user does: the list of types opened, the entry picked, the list closed with Enter.
    const HWND combo = GetDlgItem(dialog, kFileTypeCombo);
    SetFocus(combo);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // Combo boxes count from 0, so position 2 is entry 1. CB_SETCURSEL alone sends the dialog no
    // notice of a change; closing the opened list with Enter does, and the dialog then takes the
    // new type.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(position - 1), 0);
    SendMessageW(combo, WM_KEYDOWN, VK_RETURN, 0);
    if (const HWND name = fileNameBox(dialog)) SetWindowTextW(name, path.c_str());
    // Sent, not posted, so the dialog has handled OK by the time the next line looks at it.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    // A dialog that is ending can exist a little longer but is already hidden, so both tests are
    // needed to tell that it stayed open.
    if (IsWindow(dialog) && IsWindowVisible(dialog)) {
        ADD_FAILURE() << "the file dialog did not take the path";
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

}  // namespace

TEST(ImportExportPage, TheSystemOpenDialogShowsTheChoicesAndItsPositionSelectsTheReader) {
    ProgramWindow program;
    program.start();
    addRecords(program, 1);
    writeExportFile(program.folder / "old.dat", 2, true);
    std::vector<std::wstring> shown;
    WhenDialogOpens open(L"Open", [&](HWND dialog) {
        shown = comboTexts(GetDlgItem(dialog, kFileTypeCombo));
        chooseInFileDialog(dialog, 2, (program.folder / "old.dat").wstring());
    });
    clickButton(program.window->pages().importExportPage().hwnd(), IDC_IMPEXP_IMPORT);
    ASSERT_EQ(open.timesSeen, 1);
    EXPECT_EQ(shown,
              (std::vector<std::wstring>{
                  L"QuillbrookTokenwerk v.2.0 and higher (*.dat)", L"QuillbrookTokenwerk v.1.0-1.5 (*.dat)",
                  L"QuillbrookTokenwerk v.2.0 and higher (*.*)", L"Vaultmere Pro v.1.3 and higher (*.dat)",
                  L"Vaultmere Pro v.1.0-1.2 (*.dat)", L"Vaultmere Pro v.1.3 and higher (*.*)",
                  L"CSV of Chrome, Edge, Firefox, Bitwarden, KeePassXC or 1Password (*.csv)"}));
    EXPECT_EQ(program.boxes.texts(), std::vector<std::wstring>{});
    EXPECT_EQ(nameLogins(program.storedRecords()), (std::vector<std::string>{"name1", "new1", "new2"}));
}

TEST(ImportExportPage, TheSystemSaveDialogAddsTheDefaultExtension) {
    ProgramWindow program;
    program.start();
    addRecords(program, 2);
    std::vector<std::wstring> shown;
    WhenDialogOpens save(L"Save As", [&](HWND dialog) {
        shown = comboTexts(GetDlgItem(dialog, kFileTypeCombo));
        chooseInFileDialog(dialog, 1, (program.folder / "typed").wstring());
    });
    clickButton(program.window->pages().importExportPage().hwnd(), IDC_IMPEXP_EXPORT);
    ASSERT_EQ(save.timesSeen, 1);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Dat (*.dat)", L"CSV, Chrome/Edge layout (*.csv)",
                                                L"All Files (*.*)"}));
    EXPECT_TRUE(program.boxes.boxes.empty());
    ASSERT_TRUE(std::filesystem::exists(program.folder / "typed.dat"));
    StoredPasswordList readBack;
    RecordingPrompt quiet;
    ASSERT_TRUE(importPlainStoredPasswords(readBack, program.folder / "typed.dat", quiet));
    EXPECT_EQ(nameLogins(readBack), (std::vector<std::string>{"name1", "name2"}));

    // The CSV choice gives a name without an extension the CSV one, and so the CSV layout.
    WhenDialogOpens saveCsv(L"Save As", [&](HWND dialog) {
        chooseInFileDialog(dialog, 2, (program.folder / "typed").wstring());
    });
    clickButton(program.window->pages().importExportPage().hwnd(), IDC_IMPEXP_EXPORT);
    ASSERT_EQ(saveCsv.timesSeen, 1);
    std::ifstream in(program.folder / "typed.csv", std::ios::binary);
    std::string heading;
    std::getline(in, heading);
    EXPECT_EQ(heading, "name,url,username,password,note\r");
}

namespace {

// Drives a system save dialog and the question it may ask, whatever caption the question takes:
// types `path` and presses Save; a message box that follows is recorded and answered No; the dialog
// left open after it is cancelled. Everything is posted, so no step waits inside another's loop, and
// whatever is still open after 15 s is cancelled, so a failure never hangs the suite.
class SaveDialogScript {
  public:
    // The timer callback gets no pointer of ours, so the script is made known through current()
    // before the timer starts. Only one script can be active at a time.
    explicit SaveDialogScript(std::wstring path) : path_(std::move(path)) {
        current() = this;
        start_ = GetTickCount();
        // A timer without a window is served by whatever message loop runs on this thread, also
        // the loops inside the file dialog and its question. The returned id is needed to stop it.
        timer_ = SetTimer(nullptr, 0, 20, &SaveDialogScript::poll);
    }
    ~SaveDialogScript() {
        // The timer is stopped first; a poll that comes after finds no script and does nothing.
        KillTimer(nullptr, timer_);
        current() = nullptr;
    }
    SaveDialogScript(const SaveDialogScript&) = delete;
    SaveDialogScript& operator=(const SaveDialogScript&) = delete;

    // Stays empty when no question was seen, which the test reports as a failure.
    std::wstring question;
    // Set when the file dialog is found still visible after the question was answered.
    bool stayedOpenAfterNo = false;

  private:
    static SaveDialogScript*& current() {
        static SaveDialogScript* active = nullptr;
        return active;
    }
    static void CALLBACK poll(HWND, UINT, UINT_PTR, DWORD) {
        if (SaveDialogScript* self = current())
            EnumThreadWindows(GetCurrentThreadId(), &SaveDialogScript::visit, reinterpret_cast<LPARAM>(self));
    }
    // Called for each top-level window of the thread at each tick, and takes at most one step for
    // it. The window is told by its controls: one with the file type box is the file dialog, one
    // with the text control 0xFFFF is the question. The flags carry the progress from tick to
    // tick.
    static BOOL CALLBACK visit(HWND window, LPARAM parameter) {
        auto* self = reinterpret_cast<SaveDialogScript*>(parameter);
        wchar_t className[32] = {};
        GetClassNameW(window, className, 32);
        // File dialogs and message boxes share the class #32770; other windows and hidden dialogs
        // are passed over.
        if (!IsWindowVisible(window) || std::wstring(className) != L"#32770") return TRUE;
        // The unsigned subtraction stays right when the tick count wraps round to 0. Past the
        // limit, each visible dialog gets a Cancel at each tick until it is gone.
        if (GetTickCount() - self->start_ > 15000) {
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        } else if (GetDlgItem(window, kFileTypeCombo)) {
            if (!self->typed_) {
                // Set before the path is entered, so later ticks do not type it again while the
                // dialog is still working on the first Save.
                self->typed_ = true;
                if (const HWND name = fileNameBox(window)) SetWindowTextW(name, self->path_.c_str());
                PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
            } else if (self->answered_ && !self->cancelled_) {
                // Reached once, after No has been posted; the Cancel ends the dialog, and with it
                // the click that opened it.
                self->cancelled_ = true;
                self->stayedOpenAfterNo = true;
                PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            }
        } else if (GetDlgItem(window, 0xFFFF) && !self->answered_) {
            self->answered_ = true;
            self->question = windowText(GetDlgItem(window, 0xFFFF));
            PostMessageW(window, WM_COMMAND, IDNO, 0);
        }
        // TRUE goes on to the next window, so one tick can see both the question and the dialog
        // behind it.
        return TRUE;
    }

    std::wstring path_;
    UINT_PTR timer_ = 0;
    DWORD start_ = 0;
    bool typed_ = false;
    bool answered_ = false;
    bool cancelled_ = false;
};

}  // namespace

TEST(ImportExportPage, TheSystemSaveDialogAsksBeforeItReplacesAnExistingFile) {
    ProgramWindow program;
    program.start();
    addRecords(program, 2);
    const std::filesystem::path target = program.folder / "letter.dat";
    std::ofstream(target, std::ios::binary) << "the user's own file";
    SaveDialogScript script(target.wstring());
    clickButton(program.window->pages().importExportPage().hwnd(), IDC_IMPEXP_EXPORT);
    EXPECT_NE(script.question.find(L"replace"), std::wstring::npos)
        << "no question: " << narrow(script.question);
    EXPECT_TRUE(script.stayedOpenAfterNo) << "No keeps the dialog open for another name";
    EXPECT_EQ(program.folder.read("letter.dat"), "the user's own file");
    EXPECT_TRUE(program.boxes.boxes.empty());
}

// An import whose records would not fit in the memory there is (the test says how little there is)
// is refused before anything is built: the list and its count stay, the note says nothing.
TEST(ImportExportPage, AnImportThatWouldNotFitInMemoryIsRefusedWithTheListKept) {
    ImportExportProgram program(2);
    writeExportFile(program.folder / "three.dat", 3);
    program.disk.availableMemoryBytes = 64;
    program.importFile(program.path("three.dat"), 1);
    program.disk.availableMemoryBytes = 0;
    ASSERT_EQ(program.boxes.texts().size(), 1u);
    const std::wstring expected =
        L"Not enough memory to import " + program.path("three.dat") + L". Its 3 records need about";
    EXPECT_EQ(program.boxes.texts()[0].rfind(expected, 0), 0u) << narrow(program.boxes.texts()[0]);
    EXPECT_EQ(program.boxes.boxes[0].caption, L"Error");
    EXPECT_EQ(nameLogins(program.storedRecords()), (std::vector<std::string>{"name1", "name2"}));
    EXPECT_EQ(windowText(GetDlgItem(program.page, IDC_IMPEXP_DONE_NOTE)), L"");
}

TEST(ImportExportPage, EachToolsCsvImportsThroughThePageAndTheNoteCountsTheRows) {
    ImportExportProgram program;
    for (const CsvSample& sample : csvSamples()) {
        for (const int choice : {7, 1}) {  // the CSV choice, or any choice for a name ending in .csv
            program.reset(1);
            const StoredPassword first = program.storedRecords().front();
            std::ofstream(program.folder / "tool.csv", std::ios::binary | std::ios::trunc) << sample.text;
            program.importFile(program.path("tool.csv"), choice);
            EXPECT_TRUE(program.boxes.boxes.empty()) << sample.layout;
            StoredPasswordList expected{first};
            expected.insert(expected.end(), sample.expected.begin(), sample.expected.end());
            EXPECT_EQ(program.storedRecords(), expected) << sample.layout << " " << choice;
            EXPECT_EQ(windowText(GetDlgItem(program.page, IDC_IMPEXP_DONE_NOTE)),
                      L"Imported 3 stored passwords from tool.csv: 3 added, 0 skipped, 0 already there.")
                << sample.layout;
            EXPECT_EQ(rowCount(program.window->pages().storedPasswordsPage().hwnd()), 4);
        }
    }
}

TEST(ImportExportPage, CsvRowsItCannotTakeAreSkippedOnlyOnYes) {
    struct Case {
        bool yes;
        std::size_t count;
        std::wstring note;
    };
    const Case cases[] = {
        {true, 2, L"Imported 1 stored password from rows.csv: 1 added, 1 skipped, 1 already there."},
        {false, 1, L""},
    };
    ImportExportProgram program;
    for (const Case& c : cases) {
        program.reset(1);  // name1 / pw1 / http://site1/
        std::ofstream(program.folder / "rows.csv", std::ios::binary | std::ios::trunc)
            << "name,url,username,password\nsite1,http://site1/,name1,pw1\nx,http://x/,nobody,\n"
               "y,http://y/,yes,pw\n";
        program.boxes.answers = {c.yes};
        program.importFile(program.path("rows.csv"), 7);
        ASSERT_EQ(program.boxes.boxes.size(), 1u);
        EXPECT_TRUE(program.boxes.boxes[0].question);
        EXPECT_EQ(program.boxes.boxes[0].text,
                  L"Row 3 of " + program.path("rows.csv") +
                      L" has no password. Skip these rows and import the others?");
        EXPECT_EQ(program.storedRecords().size(), c.count);
        EXPECT_EQ(windowText(GetDlgItem(program.page, IDC_IMPEXP_DONE_NOTE)), c.note);
    }
}

TEST(ImportExportPage, ExportToACsvNameWritesTheChromeLayoutThatImportsBack) {
    ImportExportProgram program;
    program.setStoredRecords({{"alice", "pa,ss\"word", "https://www.example.com/login"},
                              {"jos\xE9", "two\r\nlines", "http://b.example/"}});
    program.window->pages().storedPasswordsPage().refresh();
    program.exportFile(program.path("out.csv"));
    EXPECT_TRUE(program.boxes.boxes.empty());
    std::ifstream in(program.folder / "out.csv", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    EXPECT_EQ(bytes,
              "name,url,username,password,note\r\n"
              "www.example.com,https://www.example.com/login,alice,\"pa,ss\"\"word\",\r\n"
              "b.example,http://b.example/,jos\xC3\xA9,\"two\r\nlines\",\r\n");
    EXPECT_EQ(windowText(GetDlgItem(program.page, IDC_IMPEXP_DONE_NOTE)),
              L"Exported 2 stored passwords to out.csv.");

    const StoredPasswordList exported = program.storedRecords();
    program.setStoredRecords({});
    program.importFile(program.path("out.csv"), 1);
    EXPECT_EQ(program.storedRecords(), exported);
    EXPECT_NE(
        windowText(GetDlgItem(program.page, IDC_IMPEXP_CLEAR_NOTE)).find(L"every password in the clear"),
        std::wstring::npos);
}
