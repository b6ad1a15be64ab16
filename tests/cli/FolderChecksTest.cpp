// The tool run as a script runs it: the built program in a folder, its exit status and messages.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "cli/PasswordInput.h"
#include "core/storage/FolderLock.h"
#include "core/storage/ImportExport.h"
#include "core/storage/Passwords.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "tests/support/Installation.h"
#include "tests/support/ToolRun.h"

namespace fs = std::filesystem;

namespace {

#if defined(TOKENWERK_FAULTS_PATH)
// The environment that preloads the failing system calls, with `faults` (NAME=VALUE ...) choosing them.
std::string withFaults(const std::string& faults) {
    // In a sanitized build AddressSanitizer refuses to start when another library is loaded ahead
    // of its runtime, as a preload is; verify_asan_link_order=0 turns that check off. `faults`
    // goes last after a space, so "" is allowed and a caller may append further NAME=VALUE pairs
    // to the result.
    return "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" + shellQuoted(TOKENWERK_FAULTS_PATH) + " " +
           faults;
}
#endif

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// An installation folder with two stored passwords, plain or under `password`.
struct TwoRecordInstallation : TestInstallation {
    explicit TwoRecordInstallation(const std::string& password = "") {
        // An empty `password` skips this, so the default argument gives a plain installation.
        if (!password.empty()) encrypt(password);
        // The order matters to the tests below: their expected listings number alice 1 and bob 2,
        // and a record added later becomes 3.
        add({{"alice", "pw1", "u1"}, {"bob", "pw2", "u2"}});
        save();
    }
};

}  // namespace

TEST(CliFolders, AFolderThatIsNotThereIsRefused) {
    const TempFolder scratch;
    scratch.write("file.dat", "x");
    // Two ways for --folder to be wrong: a name with nothing behind it, and a name that belongs to
    // a regular file. Both count as wrong arguments, hence exit status 2 below.
    for (const std::string& folder : {(scratch / "missing").string(), (scratch / "file.dat").string()}) {
        // The first entry spells out its type because the range-for deduces the list's element
        // type from it; the bare braces after it then convert.
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"passwords"}, {"numbers", "--digits", "3"}, {"stored", "list"}}) {
            std::vector<std::string> args = command;
            args.insert(args.end(), {"--folder", folder});
            const ToolResult r = runTool(args, scratch.path());
            EXPECT_EQ(r.code, 2) << command[0] << " " << folder;
            EXPECT_TRUE(r.out.empty()) << command[0];
            EXPECT_TRUE(contains(r.err, "does not exist") || contains(r.err, "is not a folder")) << r.err;
        }
    }
    EXPECT_FALSE(fs::exists(scratch / "missing")) << "nothing is created";
}

TEST(CliFolders, ImportSaysWhatIsWrongWithItsFile) {
    TwoRecordInstallation install;
    const std::string before = install.folder.read("forms.dat");
    fs::create_directory(install.folder / "a-folder");
    // Nothing opens the other end of this pipe, so a tool that opened it for reading in the
    // ordinary blocking way would hang here instead of giving its message.
    ASSERT_EQ(mkfifo((install.folder / "a-pipe").c_str(), 0600), 0);
    {
        // The stream is a temporary that closes at the end of this statement, so the header is in
        // the file before resize_file extends it. The file then starts as expected and is one byte
        // over the limit.
        std::ofstream(install.folder / "huge.dat", std::ios::binary) << kFormsHeader;
        fs::resize_file(install.folder / "huge.dat",
                        kStoredPasswordsFileLimit + 1);  // sparse: no disk used
    }
    struct Case {
        std::string file;
        std::string message;
    };
    // Each message says what kind of thing was found, and for the oversized file its actual size,
    // the limit plus one. The names are relative to the folder the tool runs in, except for the
    // device.
    for (const Case& c : {Case{"none.dat", "does not exist"}, Case{"a-folder", "is a folder"},
                          Case{"a-pipe", "is a pipe"}, Case{"/dev/null", "is a device"},
                          Case{"huge.dat", std::to_string(kStoredPasswordsFileLimit + 1) + " bytes"}}) {
        const ToolResult r = runTool({"stored", "import", c.file, "--folder", "."}, install.folder.path());
        EXPECT_EQ(r.code, 1) << c.file;
        EXPECT_TRUE(contains(r.err, c.message)) << c.file << ": " << r.err;
        // A refused import leaves the stored passwords byte for byte as they were; comparing
        // inside the loop shows which case changed them.
        EXPECT_EQ(install.folder.read("forms.dat"), before) << c.file;
    }
}

// The password line is read up to 4096 bytes: an endless line (a device, a file without a line
// break) is refused without reading on, and an input that cannot be read fails with its reason.
TEST(CliFolders, ThePasswordLineIsBoundedAndItsInputErrorsAreFailures) {
    // This string is the real password of the installation, so the last case shows more than
    // acceptance: a line cut short while reading would not open the records.
    const std::string longest(kLongestPasswordLine, 'p');
    TwoRecordInstallation install(longest);
    // The two files mark the limit from both sides. One byte over is refused even though no line
    // break follows, while the longest line passes with its line break, which therefore does not
    // count towards the length.
    install.folder.write("one-too-many", longest + "p");
    install.folder.write("longest", longest + "\n");
    const std::string tooLong = "tokenwerk: the password line of standard input is longer than 4096 bytes\n";
    struct Case {
        const char* what;
        fs::path input;
        int code;
        std::string err;
    };
    // /dev/zero gives neither a line break nor an end, so only the bound stops the reading. A
    // folder can be opened for reading but not read, which makes the read itself fail and tests
    // the error path rather than the length check.
    const Case cases[] = {
        {"an endless line", "/dev/zero", 1, tooLong},
        {"one byte too many", install.folder / "one-too-many", 1, tooLong},
        {"a folder", install.folder.path(), 1,
         "tokenwerk: cannot read the password from standard input: is a directory\n"},
        {"the longest line", install.folder / "longest", 0, ""},
    };
    for (const Case& c : cases) {
        // The file goes in as the last argument, in place of typed text; the two empty strings
        // before it stand for no typed input and no extra environment.
        const ToolResult r = runTool({"stored", "list", "--password-stdin", "--folder", "."},
                                     install.folder.path(), "", "", c.input);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        // The whole of standard error is compared, not a part of it, so the successful case must
        // also print no warning.
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(r.out, c.code == 0 ? "1\talice\tpw1\tu1\n2\tbob\tpw2\tu2\n" : "") << c.what;
    }
}

TEST(CliFolders, AnEmptyStandardInputGivesNoPassword) {
    TwoRecordInstallation install("pw");
    // No input is passed to the run, so reading the password meets the end of input at once. That
    // is treated as a wrong call, status 2, unlike the unreadable or overlong input of the test
    // above, which is status 1.
    const ToolResult r =
        runTool({"stored", "list", "--password-stdin", "--folder", "."}, install.folder.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(contains(r.err, "no password was given")) << r.err;
    // The option was given already, so a message that advises using it would mislead.
    EXPECT_FALSE(contains(r.err, "--password-stdin")) << r.err;

    // The same command with a line to read succeeds, which shows that the missing password alone
    // caused the refusal above.
    const ToolResult typed =
        runTool({"stored", "list", "--password-stdin", "--folder", "."}, install.folder.path(), "pw\n");
    EXPECT_EQ(typed.code, 0) << typed.err;
    EXPECT_EQ(typed.out, "1\talice\tpw1\tu1\n2\tbob\tpw2\tu2\n");
}

TEST(CliFolders, ExportNeverReplacesTheFoldersOwnFiles) {
    TwoRecordInstallation install;
    fs::create_directory(install.folder / "sub");
    // Neither link carries a reserved name, so comparing names would miss them. The symbolic link
    // has to be followed, and the hard link is recognisable only as the same file under a second
    // name.
    fs::create_symlink(install.folder / "forms.dat", install.folder / "sub" / "link.dat");
    fs::create_hard_link(install.folder / "settings.dat", install.folder / "sub" / "hard.dat");
    const std::string settings = install.folder.read("settings.dat");
    const std::string forms = install.folder.read("forms.dat");
    // Used to leave the folder and come back: from "sub", "../../NAME/forms.dat" climbs to the
    // parent of the installation folder and goes down again to its own file.
    const std::string folderName = install.folder.path().filename().string();
    struct Case {
        std::string workIn;  // relative to the installation folder
        std::string target;
    };
    for (const Case& c : {Case{".", "settings.dat"}, Case{".", "forms.dat"}, Case{".", "./forms.dat"},
                          Case{"sub", "../settings.dat"}, Case{"sub", "../../" + folderName + "/forms.dat"},
                          Case{"sub", "link.dat"}, Case{"sub", "hard.dat"}}) {
        // The target is relative to the working folder and not to --folder, so each case depends
        // on where the tool runs: "../settings.dat" is reserved from "sub" but would be another
        // file from ".".
        const ToolResult r =
            runTool({"stored", "export", c.target, "--folder", install.dir()}, install.folder / c.workIn);
        EXPECT_EQ(r.code, 1) << c.target;
        EXPECT_TRUE(contains(r.err, "This file name is reserved")) << c.target << ": " << r.err;
        // Both files are compared after each case, whichever one the target meant, since a write
        // through a link could land in the other.
        EXPECT_EQ(install.folder.read("settings.dat"), settings) << c.target;
        EXPECT_EQ(install.folder.read("forms.dat"), forms) << c.target;
    }
    // The counterpart: a plain name in "sub" is allowed, so the rule protects particular files and
    // not everything beneath the installation folder. The export of these unencrypted records
    // equals forms.dat byte for byte.
    const ToolResult ordinary =
        runTool({"stored", "export", "out.dat", "--folder", ".."}, install.folder / "sub");
    EXPECT_EQ(ordinary.code, 0) << ordinary.err;
    EXPECT_EQ(install.folder.read("sub/out.dat"), forms);
}

TEST(CliFolders, AnImportIntoAFolderWithoutSettingsLeavesOneThatOpens) {
    TwoRecordInstallation source;
    const TempFolder fresh;
    const ToolResult imported =
        runTool({"stored", "import", (source.folder / "forms.dat").string(), "--folder", "."}, fresh.path());
    ASSERT_EQ(imported.code, 0) << imported.err;

    // The import has to create settings.dat itself, with exactly what the default settings
    // serialize to. Listing the folder afterwards shows that the two files open together.
    SavedSettings defaults;
    setDefaultSettings(defaults);
    EXPECT_EQ(fresh.read("settings.dat"), serializeSettings(defaults));
    const ToolResult listed = runTool({"stored", "list", "--folder", "."}, fresh.path());
    EXPECT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(listed.out, "1\talice\tpw1\tu1\n2\tbob\tpw2\tu2\n");
}

TEST(CliFolders, TheTextListingShowsControlCharactersEscaped) {
    TwoRecordInstallation install;
    // The listing puts one record on a line and separates fields by tabs, so a raw line break
    // would split this record in two and a raw tab would add a field. The third value is an escape
    // sequence that would change the terminal's title if it were printed as it is.
    install.add({{"eve\nmallory", "tab\there", "\x1b]0;title\x07"}});
    install.save();
    const ToolResult r = runTool({"stored", "list", "--folder", "."}, install.folder.path());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "1\talice\tpw1\tu1\n2\tbob\tpw2\tu2\n3\teve\\nmallory\ttab\\there\t\\x1b]0;title\\x07\n");
}

TEST(CliFolders, HandEditedSettingsNeverCrashAJob) {
    struct Case {
        const char* label;
        // A plain function pointer is enough because none of the lambdas passed here captures
        // anything.
        void (*edit)(SavedSettings&);
        std::vector<std::string> extra;
        int code;
        std::size_t lineLength;     // of each of the two lines printed; 0: nothing printed
        std::string exactOut = "";  // when not empty, the whole output
    };
    // Added as they stand, the minimums make 5 + (-4) = 1, which would fit the length of 1. The
    // run must be refused all the same: a negative minimum may not make up for another set's.
    const auto twoSets = [](SavedSettings& s) {
        s.characterSets.resize(2);
        s.characterSets[0].minCount = 5;
        s.characterSets[1].minCount = -4;
        s.passwordLength = 1;
    };
    for (const Case& c : {
             // The cases after the first two must succeed. A length of 2147483647 is brought down
             // to 1024 characters a line, and the last case leaves the length alone and prints 12.
             Case{"minimums 5 and -4, length 1", twoSets, {}, 1, 0},
             Case{"the same, no duplicate characters", twoSets, {"--exclude-duplicate-characters"}, 1, 0},
             Case{"largest length", [](SavedSettings& s) { s.passwordLength = 2147483647; }, {}, 0, 1024},
             Case{"codes 0, 256, -1 beside one letter",
                  [](SavedSettings& s) {
                      s.characterSets.resize(1);
                      // Only 'q' may come out. Narrowed to a byte, 256 would turn into 0 and -1
                      // into 255, so codes outside the range have to be dropped before any such
                      // conversion; the expected output is 12 times the letter q on both lines.
                      s.characterSets[0].codes = {0, 256, -1, 2147483647, 'q'};
                      s.characterSets[0].minCount = 0;
                  },
                  {},
                  0,
                  12,
                  "qqqqqqqqqqqq\nqqqqqqqqqqqq\n"},
         }) {
        // A new installation for each case, so that one case's edits do not reach the next.
        TwoRecordInstallation install;
        c.edit(install.settings);
        install.folder.write("settings.dat", serializeSettings(install.settings));
        std::vector<std::string> args = {"passwords", "--count", "2", "--folder", "."};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ToolResult r = runTool(args, install.folder.path());
        EXPECT_EQ(r.code, c.code) << c.label << ": " << r.err;
        if (c.code == 1)
            EXPECT_TRUE(contains(r.err, "Password length is not enough")) << c.label << ": " << r.err;
        // Each line has its line break as well: length 1024 gives 2 * 1025 = 2050 bytes and length
        // 12 gives 2 * 13 = 26. A refused run prints nothing at all.
        EXPECT_EQ(r.out.size(), c.lineLength ? 2 * (c.lineLength + 1) : 0) << c.label;
        // A zero byte here would mean that code 0, or 256 cut down to a byte, had been used as a
        // character.
        EXPECT_EQ(r.out.find('\0'), std::string::npos) << c.label;
        if (!c.exactOut.empty()) EXPECT_EQ(r.out, c.exactOut) << c.label;
    }
}

TEST(CliFolders, CtrlCAtThePasswordPromptRestoresEcho) {
    TwoRecordInstallation install("pw");
    int terminal = -1, child = -1;
    // The tool runs on a pseudo-terminal because the prompt, the echo setting and Ctrl-C all need
    // a real terminal. The test keeps `terminal` to type and read, and `child` to look at the
    // settings.
    ASSERT_EQ(openpty(&terminal, &child, nullptr, nullptr, nullptr), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(terminal);
        // Starts a new session with `child` as its controlling terminal and as standard input,
        // output and error. Without a controlling terminal the typed Ctrl-C would send no signal.
        login_tty(child);
        execl(TOKENWERK_CLI_PATH, "tokenwerk", "stored", "list", "--folder", install.dir().c_str(), nullptr);
        // Reached only if execl fails. _exit leaves at once, so the forked copy of the test
        // program does not go on running tests or flush output it shares with its parent.
        _exit(127);
    }
    // The settings belong to the terminal and not to a process, so the test sees through its own
    // descriptor what the tool has set.
    const auto echoing = [&] {
        termios settings{};
        tcgetattr(child, &settings);
        return (settings.c_lflag & ECHO) != 0;
    };
    // Wait for the prompt and for echo to go off.
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Both conditions are needed because the prompt and the change of echo are separate steps; a
    // byte sent between them could arrive before the tool is ready to restore anything.
    while ((!contains(shown, "Password:") || echoing()) && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{terminal, POLLIN, 0};
        // The wait is limited to 50 ms so that the echo setting and the deadline are looked at
        // again even when the tool prints nothing.
        if (poll(&ready, 1, 50) > 0) {
            char buffer[256];
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            if (n > 0) shown.append(buffer, static_cast<std::size_t>(n));
        }
    }
    EXPECT_TRUE(contains(shown, "Password:")) << shown;
    EXPECT_FALSE(echoing()) << "the password is typed without echo";

    ASSERT_EQ(write(terminal, "\x03", 1), 1);  // Ctrl-C
    int status = 0;
    // Waiting comes before the echo check, since the terminal's final state is known only once the
    // process has ended.
    waitpid(pid, &status, 0);
    // The tool has to die of the signal itself and not exit with a status of its own, so that a
    // calling shell can tell it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_TRUE(echoing()) << "echo is back after Ctrl-C";
    // `child` stayed open until now so that the terminal and its settings outlived the tool.
    close(terminal);
    close(child);
}

// A folder the system cannot reach fails the run with the system's reason (exit 1); only a folder
// that is missing or is no folder is a wrong argument (exit 2).
TEST(CliFolders, AFolderTheSystemCannotReachSaysWhy) {
    const TempFolder scratch;
    fs::create_directory(scratch / "dir");
    // The link points to its own name, so following it goes round until the system gives up.
    fs::create_directory_symlink("loop", scratch / "loop");
    // The trailing space lets the last case append a further variable. "dir" itself exists and is
    // a folder, so its two cases fail through the preloaded library alone.
    const std::string preload = withFaults("TOKENWERK_FAIL_STAT=dir TOKENWERK_FAIL_STAT_FROM=1 ");
    struct Case {
        const char* folder;
        std::string environment;
        const char* reason;
    };
    const Case cases[] = {
        {"loop", "", "too many levels of symbolic links"},
        {"dir", preload, "input/output error"},
        {"dir", preload + "TOKENWERK_FAIL_STAT_ERRNO=EACCES", "permission denied"},
    };
    for (const Case& c : cases) {
        for (const std::vector<std::string>& command : {std::vector<std::string>{"passwords"},
                                                        {"strength"},
                                                        {"numbers", "--digits", "3"},
                                                        {"presets"},
                                                        {"stored", "list"}}) {
            std::vector<std::string> args = command;
            args.insert(args.end(), {"--folder", c.folder});
            const ToolResult r = runTool(args, scratch.path(), "", c.environment);
            EXPECT_EQ(r.code, 1) << command[0] << " " << c.reason << ": " << r.err;
            // The complete message is compared, with the folder as it was typed. It must be the
            // same for commands that read stored records and for those that do not.
            EXPECT_EQ(r.err,
                      "tokenwerk: cannot reach folder '" + std::string(c.folder) + "': " + c.reason + "\n")
                << command[0];
            EXPECT_TRUE(r.out.empty()) << command[0];
        }
    }
}

// File system calls that fail under the tool (a failing disk, a stale network folder) are
// reported; the tool never ends on an exception.
TEST(CliFolders, FailingFileSystemCallsAreReportedNotFatal) {
    TwoRecordInstallation install;
    DataFiles elsewhere;
    StoredPasswordList source;
    // A third record, absent from the installation, so that a listing shows whether the import
    // took place.
    source.insert(source.end(), {{"carol", "pw3", "u3"}});
    ASSERT_TRUE(exportStoredPasswordsTo(source, elsewhere, install.dir() + "/more.dat", install.prompt));
    const std::string before = install.folder.read("forms.dat");
    // With no faults chosen this ends in a space, and each run below appends the one it needs.
    const std::string preload = withFaults("");

    // The folder cannot be checked a second time: nothing changes, the reason is given.
    const ToolResult unreachable = runTool({"stored", "import", "more.dat", "--folder", "."},
                                           install.folder.path(), "", preload + "TOKENWERK_FAIL_STAT=.");
    EXPECT_EQ(unreachable.code, 1) << unreachable.err;
    EXPECT_TRUE(contains(unreachable.err, "cannot reach folder '.': input/output error")) << unreachable.err;
    EXPECT_EQ(install.folder.read("forms.dat"), before);

    // The folder cannot be listed while the write looks for leftovers: the write goes on.
    const ToolResult unlisted =
        runTool({"stored", "import", "more.dat", "--folder", "."}, install.folder.path(), "",
                preload + "TOKENWERK_FAIL_READDIR_AFTER=1");
    EXPECT_EQ(unlisted.code, 0) << unlisted.err;
    // Listed by a run without the failing calls, so it shows what really reached the disk.
    EXPECT_EQ(runTool({"stored", "list", "--folder", "."}, install.folder.path()).out,
              "1\talice\tpw1\tu1\n2\tbob\tpw2\tu2\n3\tcarol\tpw3\tu3\n");
}

// A folder named "." ends no sentence of a message in a doubled full stop.
TEST(CliFolders, TheFoldersNameNeverDoublesAFullStop) {
    TwoRecordInstallation install;
    ASSERT_TRUE(
        exportStoredPasswordsTo(install.records, install.files, install.dir() + "/two.dat", install.prompt));
    // The test process holds the lock until the end of the test, so the tool meets a folder in
    // use. A wait of 0 ms means that the test does not queue for it.
    const FolderLock program(install.folder.path(), std::chrono::milliseconds(0));  // the program runs
    ASSERT_TRUE(program.held());
    const ToolResult r = runTool({"stored", "import", "two.dat", "--folder", "."}, install.folder.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "is changing the files in .; try again")) << r.err;
    // The folder's name is ".", so a sentence ending in it would give ".."; the search covers the
    // whole message and not just the part checked above.
    EXPECT_FALSE(contains(r.err, "..")) << r.err;
}

// A generator the system cannot give is said and ends the tool with status 1, not an abort (which
// would dump core); nothing was printed before it from anything else.
TEST(CliFolders, AFailingSystemGeneratorEndsTheToolWithAReason) {
    TwoRecordInstallation install;
    const std::string failing = withFaults("TOKENWERK_FAIL_GETRANDOM=1");
    // Both commands draw random values, one for characters and one for digits, and must end in the
    // same way.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"passwords", "--count", "3"}, {"numbers", "--digits", "5"}}) {
        const ToolResult r = runTool(command, install.folder.path(), "", failing);
        EXPECT_EQ(r.code, 1) << command[0] << ": " << r.err;
        EXPECT_EQ(r.err,
                  "tokenwerk: The system's secure random generator failed (getrandom: input/output error); "
                  "nothing is made without it, so the process stops.\n")
            << command[0];
        // Three passwords were asked for, and not even a first one may appear.
        EXPECT_TRUE(r.out.empty()) << command[0];
    }
}

// A rename is on the disk only once its folder is: a folder the disk would not sync is a failure that
// says so, not a file reported written.
TEST(CliFolders, AFolderThatCannotBeSyncedAfterTheRenameIsAFailure) {
    TwoRecordInstallation install;
    const TempFolder work;
    const std::string failing = withFaults("TOKENWERK_FAIL_FOLDER_FSYNC=1");
    const ToolResult r =
        runTool({"stored", "export", "out.dat", "--folder", install.dir()}, work.path(), "", failing);
    EXPECT_EQ(r.code, 1) << r.err;
    // The message has to say both things: the file is there under its new name, yet the run
    // failed, so a script does not count on a copy that a power cut could still undo.
    EXPECT_TRUE(contains(r.err,
                         "out.dat was written, but its folder could not be flushed to the disk: "
                         "input/output error."))
        << r.err;
}

// The write path locks each temporary it creates, so that no clean-up takes it meanwhile; one it
// could not lock is removed again at once, never left behind empty.
TEST(CliFolders, ATemporaryThatCannotBeLockedIsNotLeftBehind) {
    TwoRecordInstallation install;
    const TempFolder work;
    const ToolResult r = runTool({"stored", "export", "out.dat", "--folder", install.dir()}, work.path(), "",
                                 withFaults("TOKENWERK_FAIL_FLOCK=1"));
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(contains(r.err, "out.dat could not be written: ")) << r.err;
    // The export goes to a folder of its own that starts empty, so this one check covers out.dat
    // as well as a temporary under whatever name.
    EXPECT_TRUE(fs::is_empty(work.path())) << "nothing left in the folder";
}

TEST(CliFolders, ExportThroughALinkNeverWritesTheFoldersOwnFiles) {
    TwoRecordInstallation install;
    // Without forms.dat the link below leads to nothing, so the tool cannot recognise the target
    // by comparing it with an existing file and has to work out where the write would land.
    fs::remove(install.folder / "forms.dat");
    const TempFolder work;
    fs::create_directory(install.folder / "sub");
    fs::create_directory_symlink(install.folder / "sub", work / "dirlink");
    for (const std::string& own : {"forms.dat", "settings.dat", "tokenwerk.lock"}) {
        fs::remove(work / "out.dat");
        // The system follows "dirlink" to the installation's "sub" first, so ".." is the
        // installation folder and the link means its own file. Shortening "dirlink/.." as text
        // would instead give a harmless name in `work`, and the export would go through.
        fs::create_symlink("dirlink/../" + own, work / "out.dat");
        const ToolResult r = runTool({"stored", "export", "out.dat", "--folder", install.dir()}, work.path());
        EXPECT_EQ(r.code, 1) << own;
        EXPECT_TRUE(contains(r.err, "This file name is reserved")) << own << ": " << r.err;
    }
    // Neither file existed before the exports, so a refusal that came only after creating
    // something would show here.
    EXPECT_FALSE(fs::exists(install.folder / "forms.dat"));
    EXPECT_FALSE(fs::exists(install.folder / "tokenwerk.lock"));
}

// While the tool waits for the password nothing of it can reach a core file: the system owns its
// /proc entries (it is not dumpable) and its core size limit is 0. Run as root, the tool is started
// as another user, since root's own processes are owned by root either way.
TEST(CliFolders, TheToolMakesNoCoreDumpOnceItMayHoldASecret) {
    TwoRecordInstallation install("pw");
    const bool root = geteuid() == 0;
    if (root) {
        // Opened just far enough for the other user to enter the folder and read settings.dat.
        fs::permissions(install.folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                                   fs::perms::group_exec | fs::perms::others_read |
                                                   fs::perms::others_exec);
        fs::permissions(install.folder / "settings.dat", fs::perms::owner_read | fs::perms::owner_write |
                                                             fs::perms::group_read | fs::perms::others_read);
    }
    int terminal = -1, child = -1;
    ASSERT_EQ(openpty(&terminal, &child, nullptr, nullptr, nullptr), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(terminal);
        login_tty(child);
        // The user changes after the terminal is set up and before the program starts. Changing
        // user also makes a process not dumpable, but execl ordinarily resets that, so what is
        // seen later is the tool's own doing. Status 126 tells this failure from a failed execl.
        if (root && setuid(65534) != 0) _exit(126);
        execl(TOKENWERK_CLI_PATH, "tokenwerk", "stored", "list", "--folder", install.dir().c_str(), nullptr);
        _exit(127);
    }
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The prompt alone is enough here, as nothing is typed. The tool then stays blocked on its
    // input, which keeps its /proc entries in place for the checks.
    while (!contains(shown, "Password:") && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, 50) > 0) {
            char buffer[256];
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            if (n > 0) shown.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ASSERT_TRUE(contains(shown, "Password:")) << shown;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::string line, uidLine, coreLine;
    for (std::ifstream status(proc + "/status"); std::getline(status, line);)
        if (line.rfind("Uid:", 0) == 0) uidLine = line;
    // Skips the four characters of "Uid:"; the first number after them is the real user, and the
    // stream passes over the tab in between.
    std::istringstream uid(uidLine.substr(4));
    unsigned toolUser = 0;
    uid >> toolUser;
    ASSERT_NE(toolUser, 0u) << uidLine;  // else its entries would belong to root in any case
    struct stat entry {};
    ASSERT_EQ(stat((proc + "/status").c_str(), &entry), 0);
    // Linux gives the /proc entries of a process that is not dumpable to root, whoever runs it.
    // The check above ruled out that the tool runs as root, so an owner of 0 can have no other
    // cause.
    EXPECT_EQ(entry.st_uid, 0u) << "the tool's /proc entries belong to the system: it is not dumpable";
    std::ifstream limits(proc + "/limits");
    while (std::getline(limits, line))
        if (line.rfind("Max core file size", 0) == 0) coreLine = line;
    // The label itself contains spaces, so it is cut off by length; the next two words are the
    // soft and the hard limit.
    std::istringstream fields(coreLine.substr(std::string("Max core file size").size()));
    std::string soft, hard;
    fields >> soft >> hard;
    EXPECT_EQ(soft, "0") << coreLine;
    // The hard limit counts too: with that at 0 an ordinary process cannot raise the soft one
    // again.
    EXPECT_EQ(hard, "0") << coreLine;

    // No password will come, so the tool would wait on; it is killed and then reaped.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(terminal);
    close(child);
}

// An import waiting at the password prompt holds no lock: the program and other writers go on.
TEST(CliFolders, AnImportAsksForThePasswordBeforeItLocksTheFolder) {
    TwoRecordInstallation install("pw");
    DataFiles elsewhere;
    StoredPasswordList source;
    source.insert(source.end(), {{"carol", "pw3", "u3"}});
    ASSERT_TRUE(exportStoredPasswordsTo(source, elsewhere, install.dir() + "/more.dat", install.prompt));
    int terminal = -1, child = -1;
    ASSERT_EQ(openpty(&terminal, &child, nullptr, nullptr, nullptr), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(terminal);
        login_tty(child);
        // The child keeps the test's own working folder, so both the file and the folder are given
        // by their paths.
        execl(TOKENWERK_CLI_PATH, "tokenwerk", "stored", "import", (install.dir() + "/more.dat").c_str(),
              "--folder", install.dir().c_str(), nullptr);
        _exit(127);
    }
    const auto echoing = [&] {
        termios settings{};
        tcgetattr(child, &settings);
        return (settings.c_lflag & ECHO) != 0;
    };
    // Typed only once echo is off: turning it off drops what was typed before.
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!contains(shown, "Password:") || echoing()) && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, 50) > 0) {
            char buffer[256];
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            if (n > 0) shown.append(buffer, static_cast<std::size_t>(n));
        }
    }
    EXPECT_TRUE(contains(shown, "Password:")) << shown;
    {
        // Taken with no waiting at all, so it succeeds only if the tool holds no lock at this
        // moment. The block ends it before the password is typed, or the import would find the
        // folder in use.
        const FolderLock other(install.folder.path(), std::chrono::milliseconds(0));
        EXPECT_TRUE(other.held()) << other.failure();
    }
    ASSERT_EQ(write(terminal, "pw\n", 3), 3);
    int status = 0;
    // Asks without blocking, so that an import which hangs is killed once 20 more seconds have
    // passed and does not hold up the whole test run. It is then reported as ended by a signal,
    // and the check below fails.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline + std::chrono::seconds(20)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(terminal);
    close(child);
    // The new record stands beside the old two under the same password, so the import merged into
    // the encrypted records and did not replace them.
    const ToolResult listed =
        runTool({"stored", "list", "--password-stdin", "--folder", "."}, install.folder.path(), "pw\n");
    EXPECT_EQ(listed.out, "1\talice\tpw1\tu1\n2\tbob\tpw2\tu2\n3\tcarol\tpw3\tu3\n") << listed.err;
}

#endif
