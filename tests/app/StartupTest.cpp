// The program as a process: started from its folder, alone or as a second copy.
#include <windows.h>

#include <psapi.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>

#include "core/storage/FolderLock.h"
#include "core/storage/Passwords.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "core/text/StartCommand.h"
#include "tests/app/ProcessSupport.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/Installation.h"

namespace {

// The program beside the tests' build folder, as a Windows path.
std::wstring programPath() {
    std::wstring path = L"..\\app\\";
    path += std::wstring(TOKENWERK_PROGRAM_PATH, TOKENWERK_PROGRAM_PATH + strlen(TOKENWERK_PROGRAM_PATH));
    return path;
}

// The program's command line with `arguments`.
std::wstring programCommand(const std::wstring& arguments) {
    // The quotes keep a path with spaces in one argument; the blank after them stays even when
    // `arguments` is empty, which the splitting of a command line ignores.
    return L"\"" + programPath() + L"\" " + arguments;
}

std::wstring windowsPath(const std::filesystem::path& path) {
    return path.wstring();
}

// A settings.dat as a previous run left it; with protection, the access password is "door".
void writeSettings(const TempFolder& folder, int showCommand, bool protect) {
    // The settings start from the defaults, so a test that reads them back differs from a fresh
    // set only in the show command, the protection and, with it, the access password.
    SavedSettings settings = defaultSettings();
    DataFiles files = dataFilesIn(folder.path());
    settings.windowShowCommand = showCommand;
    settings.protectWithPassword = protect;
    if (protect) setAccessPassword(settings, "door");
    RecordingPrompt quiet;
    // A fatal assertion returns from this helper only, which is why it must be void; the calling
    // test goes on after a failed save, with the failure recorded.
    ASSERT_TRUE(saveSettings(settings, files, quiet));
}

std::wstring portableArgument(const TempFolder& folder) {
    // The quotes enclose the option and its path together, so `--portable=D:\my data` arrives as
    // one argument. A path ending in a single backslash would escape the closing quote.
    return L"\"--portable=" + windowsPath(folder.path()) + L"\"";
}

// Whether `window` is shown within `milliseconds`: the running copy shows itself when it gets to it.
bool shownWithin(HWND window, DWORD milliseconds) {
    // The sum may wrap past 32 bits, so the loop tests the sign of the difference instead of
    // comparing the two times. Started at 0xFFFFFF00 with 1000 ms, `end` is 0x2E8; now minus `end`
    // is 0xFFFFFC18, which is -1000 as a LONG, so the wait goes on.
    const DWORD end = GetTickCount() + milliseconds;
    while (!IsWindowVisible(window) && static_cast<LONG>(GetTickCount() - end) < 0) Sleep(50);
    // Asked again after the loop, so a window that appeared during the last Sleep still counts,
    // and a wait of 0 ms still tests once.
    return IsWindowVisible(window);
}

// The "Enter password" dialog that process `program` opens, waiting up to 20 s.
HWND passwordDialogOf(const Process& program) {
    return waitForWindow(program.id(), L"Enter password", L"#32770", 20000);
}

// Answers the dialog of another process: the password typed, then Ok.
void typeAccessPassword(HWND dialog, const wchar_t* password) {
    // The text is sent, so it is in the field before Ok is posted. Posting the command returns at
    // once, so the test is not held up by whatever the other process does on Ok.
    SetDlgItemTextW(dialog, 1055, password);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

// The file names of the libraries loaded in `process`, in lower case.
std::vector<std::wstring> loadedLibraries(HANDLE process) {
    // Room for 1024 handles; libraries beyond that would not be listed.
    std::vector<HMODULE> modules(1024);
    DWORD needed = 0;
    if (!EnumProcessModules(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                            &needed))
        return {};
    // `needed` is the size in bytes of the full list and can exceed the buffer, hence the minimum.
    // With 8-byte handles, 480 bytes give 60 modules.
    modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
    std::vector<std::wstring> names;
    for (HMODULE module : modules) {
        wchar_t name[MAX_PATH] = {};
        // The buffer is zeroed first, so a module whose name cannot be read adds an empty string
        // instead of leftover characters.
        GetModuleBaseNameW(process, module, name, MAX_PATH);
        std::wstring lower = name;
        // Library names come in varying case, and the caller compares them exactly with lower-case
        // names.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
        names.push_back(lower);
    }
    return names;
}

// Waits for the window to be destroyed; one that is merely hidden still counts as open. The
// deadline survives a wrap of the tick count in the same way as in shownWithin.
bool closesWithin(HWND window, DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    while (IsWindow(window) && static_cast<LONG>(GetTickCount() - end) < 0) Sleep(50);
    return !IsWindow(window);
}

}  // namespace

// The program reads its options without the shell's parser; it splits every line as that parser does.
TEST(Startup, TheCommandLineSplitsAsTheSystemSplitsIt) {
    // The lines cover blanks and tabs, backslashes before quotes, doubled and unclosed quotes, and
    // the separate rules for the program name. For example, three backslashes and a quote between
    // a and b give one backslash and a literal quote, while four backslashes and a quote give two
    // backslashes and open a quoted part. No line is empty, because the system would answer that
    // with the path of the running test program.
    const wchar_t* lines[] = {
        L"p",
        L"p \"abc\" d e",
        L"p\ta \t b  ",
        L"p a\\\\b d\"e f\"g h",
        L"p a\\\\\\\"b c d",
        L"p a\\\\\\\\\"b c\" d e",
        L"p a\"b\"\" c d",
        L"p \"\"\"a\"\"\" \"\"\"\" \"\"",
        L"p \\\"\"\"x\"\\\\\"",
        L"p \"a b",
        L"\"C:\\Program Files\\x.exe\" \"--portable=D:\\my data\\\\\"",
        L"\"a b\"c d",
        L"C:\\x\\\"y z",
        L"\"unclosed name",
        L"  x",
    };
    for (const wchar_t* line : lines) {
        int count = 0;
        LPWSTR* arguments = CommandLineToArgvW(line, &count);
        ASSERT_NE(arguments, nullptr);
        // The strings are copied before LocalFree, which releases the pointers and the text they
        // point to as one block.
        const std::vector<std::wstring> expected(arguments, arguments + count);
        LocalFree(arguments);
        EXPECT_EQ(splitCommandLine(line), expected) << line;
    }
}

TEST(Startup, WithoutAnInstallationTheProgramSaysSoAndEnds) {
    // Without --portable the program has to look for an installation, so the result depends on the
    // machine having none.
    Process program(programCommand(L""));
    const HWND box = waitForWindow(GetProcessId(program.info.hProcess), L"Error", nullptr, 15000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(windowText(GetDlgItem(box, 151)), L"Quillbrook Tokenwerk is not installed.");
    // FindWindowW searches the whole desktop, so a copy that someone left running would fail this
    // check too.
    EXPECT_EQ(FindWindowW(L"QuillbrookTokenwerk", L"Quillbrook Tokenwerk"), nullptr);
    // The message box holds the process open until it is answered, so the wait for the end has to
    // come after this.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(program.endsWithin(10000));
}

TEST(Startup, ASecondCopyShowsTheFirstAndEnds) {
    TempFolder folder;
    writeSettings(folder, 0, false);
    const std::wstring arguments = L"\"--portable=" + windowsPath(folder.path()) + L"\"";
    Process first(programCommand(arguments));
    const HWND window = waitForWindow(GetProcessId(first.info.hProcess), L"Quillbrook Tokenwerk",
                                      L"QuillbrookTokenwerk", 20000);
    ASSERT_NE(window, nullptr);
    // Gives the first copy time to show its window by mistake; checked at once, the next
    // expectation could pass too early.
    pumpMessages(300);
    EXPECT_FALSE(IsWindowVisible(window)) << "a saved show command of 0 starts in the notification area";
    // The lock object is a temporary that lives only to the end of the statement, so this is a
    // probe and not a lasting claim on the folder.
    EXPECT_FALSE(FolderLock(folder.path(), std::chrono::milliseconds(0)).held())
        << "the running program is the folder's writer";

    // Same folder and same arguments as the first copy, so the only difference is that one is
    // already running.
    Process second(programCommand(arguments));
    EXPECT_TRUE(second.endsWithin(20000));
    EXPECT_TRUE(shownWithin(window, 10000));
    // The process has ended, but `second` still has its handle, so its id can still be asked for.
    // No wait is needed, because an ended process can open no more windows.
    EXPECT_EQ(waitForWindow(GetProcessId(second.info.hProcess), L"Quillbrook Tokenwerk", nullptr, 0),
              nullptr);

    PostMessageW(window, WM_COMMAND, 2006, 0);
    EXPECT_TRUE(first.endsWithin(20000));
    EXPECT_TRUE(std::filesystem::exists(folder / "settings.dat"));
    // Has to follow the wait for the end, since the folder stays locked for as long as the first
    // copy runs.
    EXPECT_TRUE(FolderLock(folder.path(), std::chrono::milliseconds(0)).held()) << "released at its end";
}

// The window comes up without the libraries that only some commands need, each of which brings a
// train of others: Windows Installer's (asked only without --portable) and the file dialogs'.
TEST(Startup, TheWindowComesUpWithoutTheLibrariesOnlySomeCommandsNeed) {
    TempFolder folder;
    writeSettings(folder, SW_SHOWNORMAL, false);
    Process program(programCommand(portableArgument(folder)));
    const HWND window = waitForWindow(program.id(), L"Quillbrook Tokenwerk", L"QuillbrookTokenwerk", 20000);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(shownWithin(window, 10000));
    // Returns once the program has finished its start and waits for input, so the list is read
    // after the start has loaded what it needs.
    WaitForInputIdle(program.info.hProcess, 10000);
    const std::vector<std::wstring> libraries = loadedLibraries(program.info.hProcess);
    const auto loaded = [&](const wchar_t* name) {
        return std::find(libraries.begin(), libraries.end(), name) != libraries.end();
    };
    // loadedLibraries returns an empty list on failure, which would satisfy both checks below
    // without proving anything. A library that a windowed program must have rules that out.
    ASSERT_TRUE(loaded(L"user32.dll")) << "the list of the program's libraries was read";
    EXPECT_FALSE(loaded(L"msi.dll"));
    EXPECT_FALSE(loaded(L"comdlg32.dll"));
    PostMessageW(window, WM_COMMAND, 2006, 0);
    EXPECT_TRUE(program.endsWithin(20000));
}

TEST(Startup, AProtectedWindowLeftOpenAsksTheAccessPasswordBeforeItShows) {
    TempFolder folder;
    // Each round writes the settings anew and starts its own process, so nothing that the
    // cancelled run saved at its exit reaches the next one.
    for (const bool rightPassword : {false, true}) {
        SCOPED_TRACE(rightPassword ? "the right password" : "cancelled");
        // As a run left it that was killed, or ended, with its window open.
        writeSettings(folder, SW_SHOWNORMAL, true);
        Process program(programCommand(portableArgument(folder)));
        const HWND dialog = passwordDialogOf(program);
        ASSERT_NE(dialog, nullptr) << "no password asked";
        // No wait here: the main window must already exist, still hidden, by the time the dialog
        // is up.
        const HWND window = waitForWindow(program.id(), L"Quillbrook Tokenwerk", L"QuillbrookTokenwerk", 0);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(IsWindowVisible(window));
        if (rightPassword)
            typeAccessPassword(dialog, L"door");
        else
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(closesWithin(dialog, 10000));
        // With the right password the wait ends as soon as the window shows, at most 10 s. After a
        // cancel the full second passes, because only a window that stays hidden proves the point.
        EXPECT_EQ(shownWithin(window, rightPassword ? 10000 : 1000), rightPassword);
        PostMessageW(window, WM_COMMAND, 2006, 0);
        EXPECT_TRUE(program.endsWithin(20000));
    }
}

TEST(Startup, ASecondCopyLeavesTheAccessPasswordToTheFirstWhateverFolderItNames) {
    TempFolder protectedFolder;
    writeSettings(protectedFolder, 0, true);
    TempFolder otherFolder;
    writeSettings(otherFolder, SW_SHOWNORMAL, false);
    Process first(programCommand(portableArgument(protectedFolder)));
    const HWND window = waitForWindow(first.id(), L"Quillbrook Tokenwerk", L"QuillbrookTokenwerk", 20000);
    ASSERT_NE(window, nullptr);
    pumpMessages(300);
    ASSERT_FALSE(IsWindowVisible(window));

    // Cancelling comes first on purpose. Both rounds use the same running copy, and after the
    // right password its window is visible, so a later round would fail the check that it is still
    // hidden.
    for (const bool rightPassword : {false, true}) {
        SCOPED_TRACE(rightPassword ? "the right password" : "cancelled");
        // This folder is unprotected and set to show normally. If the second copy's settings
        // counted, the window would appear without a password.
        Process second(programCommand(portableArgument(otherFolder)));
        EXPECT_TRUE(second.endsWithin(20000));
        // The dialog is looked for in the first process, after the second has already ended, so
        // the second copy does not wait for the answer.
        const HWND dialog = passwordDialogOf(first);
        ASSERT_NE(dialog, nullptr) << "the running copy shows itself only with its own password";
        EXPECT_EQ(windowText(GetDlgItem(dialog, 1056)), L"Access password of Quillbrook Tokenwerk");
        EXPECT_FALSE(IsWindowVisible(window));
        if (rightPassword)
            typeAccessPassword(dialog, L"door");
        else
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(closesWithin(dialog, 10000));
        EXPECT_EQ(shownWithin(window, rightPassword ? 10000 : 1000), rightPassword);
    }
    PostMessageW(window, WM_COMMAND, 2006, 0);
    EXPECT_TRUE(first.endsWithin(20000));
}

// settings.dat or forms.dat is there but cannot be read: the program names it with the reason and
// ends without ever writing either file. It never starts on the defaults or an empty list, which
// its exit would have saved over the unread files.
TEST(Startup, ADataFileThatCannotBeReadStopsTheStartAndNothingIsWritten) {
    struct Case {
        const char* label;
        const char* file;
        bool exclusiveHold;  // held open without sharing by another process; else made a folder
    };
    // Both files are tried with both obstacles, since each is read separately and either alone
    // must stop the start.
    for (const Case& c : {Case{"settings.dat is a folder", "settings.dat", false},
                          Case{"forms.dat is a folder", "forms.dat", false},
                          Case{"settings.dat held without sharing", "settings.dat", true},
                          Case{"forms.dat held without sharing", "forms.dat", true}}) {
        TempFolder folder;
        writeSettings(folder, SW_SHOWNORMAL, false);
        const StoredPasswordList list = {{"alice", "pw1", "u1"}, {"bob", "pw2", "u2"}};
        DataFiles elsewhere;
        // The overrides are private in this class but are still called through the UserPrompt
        // interface. Questions are answered with no.
        class Quiet : public UserPrompt {
            void showMessageBox(std::string_view, std::string_view, std::string_view, PromptIcon) override {}
            bool askYesNo(std::string_view, std::string_view, std::string_view, PromptIcon) override {
                return false;
            }
        } quiet;
        ASSERT_TRUE(savePlainStoredPasswords(list, elsewhere, folder / "forms.dat", quiet));
        // Read before the file is blocked, because the obstacles set up below stop the test's own
        // reading as well.
        const std::string settingsBefore = folder.read("settings.dat");
        const std::string formsBefore = folder.read("forms.dat");
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.exclusiveHold) {
            // A share mode of 0 makes every other attempt to open the file fail until this handle
            // is closed.
            held =
                CreateFileW((folder / c.file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE) << c.label;
        } else {
            std::filesystem::remove(folder / c.file);
            std::filesystem::create_directory(folder / c.file);
        }

        Process program(programCommand(L"\"--portable=" + windowsPath(folder.path()) + L"\""));
        const HWND box = waitForWindow(program.id(), L"Error", nullptr, 20000);
        ASSERT_NE(box, nullptr) << c.label;
        const std::wstring text = windowText(GetDlgItem(box, 151));
        // Only the file name and the fixed words are compared; the reason after the colon comes in
        // varying wording.
        EXPECT_NE(text.find(std::wstring(c.file, c.file + strlen(c.file)) + L" could not be read: "),
                  std::wstring::npos)
            << c.label;
        const HWND main = FindWindowW(L"QuillbrookTokenwerk", L"Quillbrook Tokenwerk");
        EXPECT_TRUE(main == nullptr || !IsWindowVisible(main)) << c.label << ": the program never shows";
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        const bool ended = program.endsWithin(20000);
        EXPECT_TRUE(ended) << c.label;
        // Without this a failed case would leave a program running that disturbs the next cases,
        // which search the desktop for the same window.
        if (!ended) {
            // The fault this guards against: a program running on what it could not read, whose
            // exit saves over the files.
            if (const HWND window = FindWindowW(L"QuillbrookTokenwerk", L"Quillbrook Tokenwerk"))
                PostMessageW(window, WM_COMMAND, 2006, 0);
            program.endsWithin(20000);
        }
        // Must come before the files are read back, since the open handle would refuse that
        // reading too.
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

        // Only a file that is still a file can be compared. With settings.dat made a folder,
        // forms.dat is compared and settings.dat must still be a folder; with a file held open,
        // both are compared.
        const bool settingsFault = std::string(c.file) == "settings.dat";
        if (c.exclusiveHold || !settingsFault) {
            EXPECT_EQ(folder.read("settings.dat"), settingsBefore) << c.label;
        }
        if (c.exclusiveHold || settingsFault) {
            EXPECT_EQ(folder.read("forms.dat"), formsBefore) << c.label;
        }
        if (!c.exclusiveHold) {
            EXPECT_TRUE(std::filesystem::is_directory(folder / c.file)) << c.label;
        }
        // The dot after the name leaves out the file itself and finds copies such as
        // `settings.dat.` with any ending.
        EXPECT_TRUE(folder.filesStartingWith(std::string(c.file) + ".").empty())
            << c.label << ": nothing kept aside";
    }
}
