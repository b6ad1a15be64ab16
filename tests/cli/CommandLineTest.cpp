// The tool's command line as a script meets it: the built program run in a folder.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <poll.h>
#include <pty.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "core/engine/GeneratorPreset.h"
#include "core/storage/ImportExport.h"
#include "tests/support/CliRun.h"
#include "tests/support/Installation.h"
#include "tests/support/ToolRun.h"

namespace fs = std::filesystem;

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The text serves two ends: it names the failing run in messages, and it builds the command part
// of an expected usage line, {"stored", "export"} giving "stored export". Nothing is quoted, so an
// argument that holds a space reads like two.
std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
    return text;
}

// Every file under `folder` with its bytes, to show that a run changed nothing.
std::map<std::string, std::string> filesIn(const fs::path& folder) {
    // Keyed by path, so two snapshots compare equal whatever order the directory is walked in.
    // Folders are entries too, with empty contents: a run that only created a folder would also
    // show up as a difference.
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        found[entry.path().string()] = entry.is_regular_file() ? TempFolder::readFile(entry.path()) : "";
    return found;
}

// An installation folder with two plain stored passwords and a settings.dat.
struct TwoRecordFolder : TestInstallation {
    // The records stay in the base's `records`, which the export tests encode again to get the
    // bytes they expect in the exported file.
    TwoRecordFolder() {
        add({{"alice", "pw1", "u1"}, {"bob", "pw2", "u2"}});
        save();
    }
};

}  // namespace

TEST(CliCommandLine, HelpAndVersionOfEveryCommandWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        // Compared as a prefix only, so the rest of a help text can change without touching these
        // cases.
        std::string starts;  // what the output begins with
    };
    // The line break is part of the expected text: nothing may follow the version number on its
    // line.
    const std::string version = std::string("tokenwerk ") + TOKENWERK_PROJECT_VERSION + "\n";
    // Written out by hand are the calls that mix help with operands. Help must win whether the
    // required FILE is absent or given, and before or after other options. `out.dat` must not be
    // created and `forms.dat` need not exist.
    std::vector<Case> cases = {
        {{"--help"}, "Usage: tokenwerk COMMAND"},
        {{"help"}, "Usage: tokenwerk COMMAND"},
        {{"--version"}, version},
        {{"stored", "export", "--help"}, "Usage: tokenwerk stored export FILE"},
        {{"stored", "export", "-h"}, "Usage: tokenwerk stored export FILE"},
        {{"stored", "export", "--help", "--folder", "."}, "Usage: tokenwerk stored export FILE"},
        {{"stored", "export", "out.dat", "--help"}, "Usage: tokenwerk stored export FILE"},
        {{"stored", "import", "--help"}, "Usage: tokenwerk stored import FILE"},
        {{"stored", "import", "forms.dat", "-h", "--folder", "."}, "Usage: tokenwerk stored import FILE"},
        {{"stored", "import", "--version"}, version},
    };
    // Each of the eight commands adds five cases: three with a help flag, one through `help`, one
    // with `--version`. With the ten above that makes 50 cases, each run in both folders.
    for (const std::vector<std::string> command :
         std::vector<std::vector<std::string>>{{"passwords"},
                                               {"strength"},
                                               {"numbers"},
                                               {"presets"},
                                               {"stored"},
                                               {"stored", "list"},
                                               {"stored", "export"},
                                               {"stored", "import"}}) {
        // For {"stored"} this is "Usage: tokenwerk stored", a prefix that the usage of `stored
        // list` meets as well, so a group without an action of its own may answer with the usage
        // of one of its actions.
        const std::string usage = "Usage: tokenwerk " + joined(command);
        for (const std::vector<std::string>& flag :
             std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"--help", "--folder", "."}}) {
            std::vector<std::string> args = command;
            args.insert(args.end(), flag.begin(), flag.end());
            cases.push_back({args, usage});
        }
        std::vector<std::string> asked = {"help"};
        asked.insert(asked.end(), command.begin(), command.end());
        cases.push_back({asked, usage});
        std::vector<std::string> versionArgs = command;
        versionArgs.push_back("--version");
        cases.push_back({versionArgs, version});
    }
    const TempFolder empty;
    const TwoRecordFolder installation;
    // The empty folder shows that help needs no settings and creates none, the installation that
    // existing files keep their bytes.
    for (const fs::path& folder : {empty.path(), installation.folder.path()}) {
        // Taken once per folder, not once per case: after a run that changes something, all later
        // cases in that folder fail too, and the first one reported is the culprit.
        const auto before = filesIn(folder);
        for (const Case& c : cases) {
            const ToolResult r = runTool(c.args, folder);
            EXPECT_EQ(r.code, 0) << joined(c.args) << ": " << r.err;
            // rfind with start position 0 can match only at the very beginning, so it returns 0
            // for a prefix and npos for anything else, even when the text occurs further on.
            EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << joined(c.args) << ": " << r.out;
            EXPECT_EQ(r.err, "") << joined(c.args);
            EXPECT_EQ(filesIn(folder), before) << joined(c.args) << " changed the folder it ran in";
        }
    }
}

TEST(CliCommandLine, OptionsTakeTheirValueJoinedOrApartAndShortNames) {
    const TempFolder folder;
    // The fixed seed is what makes the runs comparable: all spellings must give the same
    // passwords, character for character. A spelling that lost its count, length or seed would
    // show as different output.
    const std::vector<std::vector<std::string>> sameRun = {
        {"passwords", "--count", "3", "--length", "20", "--insecure-seed", "5"},
        {"passwords", "--count=3", "--length=20", "--insecure-seed=5"},
        {"passwords", "-n", "3", "-l", "20", "--insecure-seed", "5"},
        {"passwords", "-n3", "-l20", "--insecure-seed=5"},
        {"passwords", "--count", "9", "-n", "3", "-l", "20", "--insecure-seed", "5"},  // the last one counts
    };
    // The reference run is checked on its own first, since five runs that agree on a wrong count
    // or length would otherwise pass. The loop runs the same arguments again, which also shows
    // that a seed repeats its output.
    const ToolResult first = runTool(sameRun.front(), folder.path());
    ASSERT_EQ(first.code, 0) << first.err;
    const auto lines = outputLines(first.out);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 20u);
    for (const auto& args : sameRun) {
        const ToolResult r = runTool(args, folder.path());
        EXPECT_EQ(r.code, 0) << joined(args) << ": " << r.err;
        EXPECT_EQ(r.out, first.out) << joined(args);
    }
    // `--range` takes two separate values, and the option after them must still be recognised.
    const ToolResult numbers =
        runTool({"numbers", "--range", "5", "10", "-n4", "--insecure-seed=3"}, folder.path());
    // The exact sequence is pinned, so a change in the seeded generator or in how it is mapped
    // onto a range fails here. The 10 shows that HIGH itself can be drawn.
    EXPECT_EQ(numbers.out, "7\n8\n10\n6\n") << numbers.err;
}

TEST(CliCommandLine, AnOperandBeginningWithADashIsAFileOnlyAfterTheEndOfOptions) {
    const TwoRecordFolder installation;
    const TempFolder work;
    const std::string dir = installation.dir();
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // Three kinds of refusal are mixed here: a FILE that begins with a dash, including a lone "-"
    // and the number-like "-1"; a FILE or folder value that is missing; and an option standing
    // where the folder's value belongs. In the last kind even `--help` is an error, not a request
    // for help.
    const Case refused[] = {
        {{"stored", "export", "-backup.dat", "--folder", dir}, 2},
        {{"stored", "export", "-", "--folder", dir}, 2},
        {{"stored", "export", "-1", "--folder", dir}, 2},
        {{"stored", "export", "--folder"}, 2},
        {{"stored", "export", "--folder", dir}, 2},
        {{"stored", "export", "out.dat", "--folder", "--help"}, 2},
        {{"stored", "export", "out.dat", "--folder", "-x"}, 2},
        {{"stored", "import", "-1", "--folder", dir}, 2},
    };
    for (const Case& c : refused) {
        const ToolResult r = runTool(c.args, work.path());
        EXPECT_EQ(r.code, c.code) << joined(c.args) << ": " << r.err;
        // All refused cases share this folder, so it has to be still empty after each one. The
        // export below is the first run that may write into it.
        EXPECT_TRUE(fs::is_empty(work.path())) << joined(c.args) << " wrote a file";
    }
    // `--folder` has to stand before the "--": whatever follows that is an operand, however it is
    // spelled.
    const ToolResult exported =
        runTool({"stored", "export", "--folder", dir, "--", "-backup.dat"}, work.path());
    EXPECT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(work.read("-backup.dat"), encodePlainStoredPasswords(installation.records));

    // Reads the file the export above has just written, so the two runs cannot change places. The
    // folder given is `work` itself, which holds no settings, only that file.
    const ToolResult imported = runTool({"stored", "import", "--folder=.", "--", "-backup.dat"}, work.path());
    EXPECT_EQ(imported.code, 0) << imported.err;
    EXPECT_TRUE(contains(imported.err, "read 2 records from -backup.dat")) << imported.err;
}

TEST(CliCommandLine, WrongArgumentsExitTwoWithTheCommandsUsage) {
    const TwoRecordFolder installation;
    const std::string dir = installation.dir();
    struct Case {
        std::vector<std::string> args;
        std::string usage;
        std::string says;
    };
    // These three hold the whole usage line with its line break, so any change in the wording
    // fails. The shorter texts in the table are compared only up to where they end.
    const std::string passwords = "Usage: tokenwerk passwords [OPTION]...\n";
    const std::string numbers = "Usage: tokenwerk numbers (--range LOW HIGH | --digits N) [OPTION]...\n";
    const std::string stored = "Usage: tokenwerk stored list [OPTION]...\n";
    // Numbers sit just outside their range where there is one: 0 for 1..99999, 11 for 0..10,
    // 100000 for a count. Errors for the short `-l` and `-n` must name the long option, and
    // `stored` without an action, or with an unknown one, shows the usage of `stored list`.
    const Case cases[] = {
        {{}, "Usage: tokenwerk COMMAND", "give a command"},
        {{"colours"}, "Usage: tokenwerk COMMAND", "unknown command 'colours'"},
        {{"--frobnicate"}, "Usage: tokenwerk COMMAND", "--frobnicate"},
        {{"help", "colours"}, "Usage: tokenwerk help", "'colours'"},
        {{"passwords", "--frobnicate"}, passwords, "--frobnicate"},
        {{"passwords", "--count", "0"}, passwords, "--count: 0 is out of range (1..99999)"},
        {{"passwords", "--length=12x"}, passwords, "--length: '12x' is not a whole number"},
        {{"passwords", "-l"}, passwords, "--length"},
        {{"passwords", "--folder", "--json"}, passwords, "--folder: needs a value, not the option '--json'"},
        {{"passwords", "--length", "--json"}, passwords, "--length: needs a value"},
        {{"passwords", "extra"}, passwords, "extra"},
        {{"passwords", "--use-set", "Mirrors"}, passwords, "no character set named 'Mirrors'"},
        {{"passwords", "--use-set", "digits:11"}, passwords, "--use-set: 11 is out of range (0..10)"},
        {{"passwords", "--preset", "Nothing", "--folder", dir}, passwords, "no preset named 'Nothing'"},
        {{"passwords", "--folder", dir + "/missing"}, passwords, "does not exist"},
        {{"strength", "-n", "100000"}, "Usage: tokenwerk strength", "--count"},
        {{"numbers", "--range", "7", "5"}, numbers, "--range: LOW 7 is not below HIGH 5"},
        {{"numbers", "--range", "5"}, numbers, "--range"},
        {{"numbers", "--count", "3"}, numbers, "give exactly one of --range LOW HIGH and --digits N"},
        {{"presets", "--json"}, "Usage: tokenwerk presets", "--json"},
        {{"stored"}, stored, "give an action"},
        {{"stored", "shred"}, stored, "unknown action 'shred'"},
        {{"stored", "list", "--older-layout", "--folder", dir},
         "Usage: tokenwerk stored list",
         "--older-layout"},
        {{"stored", "export", "--folder", dir}, "Usage: tokenwerk stored export FILE", "FILE"},
        {{"stored", "import", "--json", "x.dat"}, "Usage: tokenwerk stored import FILE", "--json"},
    };
    for (const Case& c : cases) {
        const auto before = filesIn(installation.folder.path());
        const ToolResult r = runTool(c.args, installation.folder.path());
        EXPECT_EQ(r.code, 2) << joined(c.args) << ": " << r.err;
        EXPECT_EQ(r.out, "") << joined(c.args);
        EXPECT_EQ(r.err.rfind("tokenwerk: ", 0), 0u) << joined(c.args) << ": " << r.err;
        // The reason must be in the first line, where a script or a user looks first.
        EXPECT_TRUE(contains(outputLines(r.err).front(), c.says)) << joined(c.args) << ": " << r.err;
        // The line break in front means that the usage starts a line of its own below the message,
        // not somewhere inside it.
        EXPECT_TRUE(contains(r.err, "\n" + c.usage)) << joined(c.args) << ": " << r.err;
        EXPECT_EQ(filesIn(installation.folder.path()), before) << joined(c.args);
    }
}

TEST(CliCommandLine, UseSetKeepsEveryPasswordToTheNamedSetsAndMinimums) {
    TestInstallation installation;
    CharacterSet vowels;
    vowels.name = "Voyelles \xE0 accent";  // Windows-1252, as settings.dat holds it
    vowels.codes = {0xE0, 0xE8, 0xE9};
    // The set asks for no character of its own accord, so the two that the last case demands can
    // come only from the ":2" on the command line.
    vowels.minCount = 0;
    installation.settings.characterSets.push_back(vowels);
    installation.save();
    // `accented` holds the set's three characters as the tool prints them, in UTF-8: the code 0xE0
    // becomes the two bytes C3 A0. The checks below work on bytes, so this string allows C3, A0,
    // A8 and A9.
    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", lower = "abcdefghijklmnopqrstuvwxyz",
                      digits = "0123456789", special = "!#$()*+,-.=_", accented = "\xC3\xA0\xC3\xA8\xC3\xA9";
    struct Case {
        std::vector<std::string> sets;
        std::string allowed;
        std::string required;  // characters of which at least `atLeast` appear
        std::size_t atLeast;
    };
    // With a single set every character comes from it, so all 12 must match, even for "DIGITS:10",
    // whose minimum is lower. A minimum of 0 still allows the set. For the accented case "\xC3" is
    // required because each such character has exactly one of these bytes, so counting it counts
    // characters. Sets are found by short name, by full name and in any letter case.
    const Case cases[] = {
        {{"digits:4", "upper"}, digits + upper, digits, 4},
        {{"Lower Case Letters"}, lower, lower, 12},
        {{"special:3", "lower:0"}, special + lower, special, 3},
        {{"DIGITS:10"}, digits, digits, 12},
        {{"Voyelles \xC3\xA0 accent:2", "digits:0"}, digits + accented, "\xC3", 2},
    };
    for (const Case& c : cases) {
        // No seed is given, so each run draws new passwords. A minimum that is only usually met
        // would pass with a few of them; 200 make a miss likely to show.
        std::vector<std::string> args = {"passwords",       "-n", "200", "-l", "12", "--folder",
                                         installation.dir()};
        for (const std::string& set : c.sets) args.insert(args.end(), {"--use-set", set});
        const ToolResult r = runTool(args, installation.folder.path());
        ASSERT_EQ(r.code, 0) << joined(args) << ": " << r.err;
        const auto passwords = outputLines(r.out);
        ASSERT_EQ(passwords.size(), 200u) << joined(args);
        for (const std::string& password : passwords) {
            EXPECT_EQ(password.find_first_not_of(c.allowed), std::string::npos)
                << joined(args) << ": " << password;
            const auto wanted = static_cast<std::size_t>(std::ranges::count_if(
                password, [&](char ch) { return c.required.find(ch) != std::string::npos; }));
            EXPECT_GE(wanted, c.atLeast) << joined(args) << ": " << password;
        }
    }
    // The rules' strength follows the same sets: ten digits, twelve of them.
    const ToolResult strength = runTool(
        {"strength", "--use-set=digits", "-l", "12", "--folder", installation.dir()}, installation.dir());
    // Twelve independent digits give 12 × log2(10) = 12 × 3.3219 = 39.86 bits. The stored sets
    // play no part once `--use-set` names others.
    EXPECT_EQ(strength.out, "39.86 bits (weak)\n") << strength.err;
}

TEST(CliCommandLine, ExportAsksBeforeReplacingAFileAndYesAnswers) {
    const TwoRecordFolder installation;
    const TempFolder work;
    const std::string exported = encodePlainStoredPasswords(installation.records);
    struct Case {
        std::vector<std::string> extra;
        int code;
        bool replaced;
        std::string says;
    };
    // Without `--yes` nobody answers in this run, so the question counts as answered No and the
    // exit status is 1, which keeps it apart from the 2 of wrong arguments.
    const Case cases[] = {
        {{}, 1, false, "backup.dat already exists. Replace it? No"},
        {{"--yes"}, 0, true, "backup.dat already exists. Replace it? Yes (--yes)"},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so that the result does not depend on what the case before
        // left.
        work.write("backup.dat", "old");
        std::vector<std::string> args = {"stored", "export", "backup.dat", "--folder", installation.dir()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ToolResult r = runTool(args, work.path());
        EXPECT_EQ(r.code, c.code) << joined(args) << ": " << r.err;
        EXPECT_TRUE(contains(r.err, c.says)) << r.err;
        // After a No the old bytes must all be there: opening the file for writing before asking
        // would already have emptied it.
        EXPECT_EQ(work.read("backup.dat"), c.replaced ? exported : "old") << joined(args);
    }
    const ToolResult fresh =
        runTool({"stored", "export", "new.dat", "--folder", installation.dir()}, work.path());
    EXPECT_EQ(fresh.code, 0) << fresh.err;
    // A new name raises no question, so nothing at all is said on the error stream.
    EXPECT_EQ(fresh.err, "");
    EXPECT_EQ(work.read("new.dat"), exported);
}

namespace {

// Runs `stored export FILE` in `work` on a terminal, answers the question with `answer` and returns
// the exit status with what the terminal showed.
std::pair<int, std::string> exportOnATerminal(const std::string& folder, const fs::path& work,
                                              const std::string& answer) {
    // `terminal` is the side the test reads and types on, `child` the side the tool takes for its
    // terminal.
    int terminal = -1, child = -1;
    if (openpty(&terminal, &child, nullptr, nullptr, nullptr) != 0) return {-1, "no terminal"};
    const pid_t pid = fork();
    if (pid == 0) {
        // The tool must not inherit the test's side of its own terminal.
        close(terminal);
        // Starts a new session with this terminal in control and puts it on standard input, output
        // and error, so the tool finds a real terminal on all three.
        login_tty(child);
        // _exit, not exit: this process is a copy of the test program and must not run its exit
        // handlers or flush its buffered output a second time. The 126, and the 127 after a failed
        // execl, match none of the statuses the test expects.
        if (chdir(work.c_str()) != 0) _exit(126);
        execl(TOKENWERK_CLI_PATH, "tokenwerk", "stored", "export", "backup.dat", "--folder", folder.c_str(),
              nullptr);
        _exit(127);
    }
    // Leaves the tool's side open in the tool alone, so that its exit hangs up the terminal and
    // the last reads end at once.
    close(child);
    std::string shown;
    // Waits at most 50 ms and returns true only when bytes arrived. False means either silence or
    // a closed terminal, so a caller that still expects output has to call again.
    const auto readSome = [&] {
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) return false;
        char buffer[256];
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n > 0) shown.append(buffer, static_cast<std::size_t>(n));
        return n > 0;
    };
    // A guard against a tool that never asks, not a measure of its speed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!contains(shown, "[y/N] ") && std::chrono::steady_clock::now() < deadline) readSome();
    // Bytes written here reach the tool as typed input. The terminal hands them over by the line,
    // so each answer must end in "\n". No answer is typed before the question is seen.
    if (contains(shown, "[y/N] ")) (void)!write(terminal, answer.data(), answer.size());
    int status = 0;
    waitpid(pid, &status, 0);
    // Collects what the tool wrote after the answer. It has exited by now, so nothing can follow a
    // read that returns false.
    while (readSome()) {
    }
    close(terminal);
    // A tool ended by a signal gives -1, which no case expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, shown};
}

}  // namespace

TEST(CliCommandLine, ExportAsksOnTheTerminalBeforeReplacingAFile) {
    const TwoRecordFolder installation;
    const TempFolder work;
    struct Case {
        std::string answer;
        int code;
        bool replaced;
    };
    // The bare line break takes the default, which the capital N in the prompt announces: the file
    // is kept.
    for (const Case& c : {Case{"y\n", 0, true}, Case{"n\n", 1, false}, Case{"\n", 1, false}}) {
        work.write("backup.dat", "old");
        const auto [code, shown] = exportOnATerminal(installation.dir(), work.path(), c.answer);
        EXPECT_TRUE(contains(shown, "backup.dat already exists. Replace it? [y/N] ")) << shown;
        EXPECT_EQ(code, c.code) << shown;
        EXPECT_EQ(work.read("backup.dat"),
                  c.replaced ? encodePlainStoredPasswords(installation.records) : "old")
            << "answered " << c.answer;
    }
}

TEST(CliCommandLine, NamesTypedInUtf8FindPresetsAndSetsOfTheFolder) {
    const TempFolder folder;
    // The name is stored as Windows-1252 bytes written in percent form, %E9 and %E8. The digest is
    // computed from the default digits, so the preset still matches its set if those defaults
    // change.
    folder.write("preferences.ini",
                 "version = 1\n[preset]\nname = Caf%E9 cr%E8me\nlength = 9\ncount = 2\nset = 0 " +
                     setDigest(defaultCharacterSets()[2]) + " Digits\n");
    const ToolResult listed = runTool({"presets"}, folder.path());
    // The stored bytes come out as UTF-8: E9 becomes C3 A9 and E8 becomes C3 A8.
    EXPECT_EQ(listed.out, "* Default\n  Caf\xC3\xA9 cr\xC3\xA8me\n") << listed.err;
    // The second spelling changes only the ASCII letters and leaves the accented ones in lower
    // case, so it shows no more than that the case of A to Z does not matter.
    for (const std::string& typed :
         {std::string("Caf\xC3\xA9 cr\xC3\xA8me"), std::string("CAF\xC3\xA9 CR\xC3\xA8ME")}) {
        const ToolResult r = runTool({"passwords", "--preset", typed}, folder.path());
        EXPECT_EQ(r.code, 0) << r.err;
        const auto passwords = outputLines(r.out);
        // No option sets the count or the characters, so two passwords made of digits show that
        // the preset itself was found and applied.
        ASSERT_EQ(passwords.size(), 2u) << typed;
        for (const std::string& password : passwords)
            EXPECT_EQ(password.find_first_not_of("0123456789"), std::string::npos) << password;
    }
    // The file's own bytes typed on a UTF-8 terminal are no name of it.
    const ToolResult ansi = runTool({"passwords", "--preset", "Caf\xE9 cr\xE8me"}, folder.path());
    // The same status as for a preset name that does not exist.
    EXPECT_EQ(ansi.code, 2) << ansi.err;
}

TEST(CliCommandLine, StrengthExitsAsPasswordsDoesForAPresetWhoseSetsChanged) {
    const TempFolder folder;
    // The folder has no set called "Gone", while "Digits" is a default set, so part of the preset
    // can still be used.
    folder.write("preferences.ini",
                 "version = 1\n[preset]\nname = Old\nlength = 12\nset = 2 0123456789abcdef Digits\n"
                 "set = 1 0123456789abcdef Gone\n");
    for (const char* command : {"passwords", "strength"}) {
        const ToolResult r = runTool({command, "--preset", "Old"}, folder.path());
        // Status 1 with output on standard output: a result was given, but not by the preset as it
        // was saved. Wrong arguments end with 2 and print nothing there, so a script can tell the
        // two apart.
        EXPECT_EQ(r.code, 1) << command << ": " << r.err;
        EXPECT_TRUE(contains(r.err, "\"Gone\" was deleted")) << command << ": " << r.err;
        EXPECT_FALSE(r.out.empty()) << command << " still gives what is left";
    }
}

#endif
