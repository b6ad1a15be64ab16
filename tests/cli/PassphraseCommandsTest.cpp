// Passphrases on the command line: `passphrases`, and `strength` for word rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string_view>

#include "cli/Commands.h"
#include "core/engine/WordList.h"
#include "core/storage/PreferencesFile.h"
#include "core/storage/WordListFile.h"
#include "tests/support/CliRun.h"
#include "tests/support/Installation.h"

namespace {

// The words go into a set, so that joinedFrom can look each cut piece up by its text, and the same
// check serves the small lists the tests write themselves.
std::set<std::string> effWords() {
    const auto list = builtInWordList();
    return {list->words.begin(), list->words.end()};
}

// True when `text` is `words` words of `list` joined by `separator`; a word may hold the separator
// itself (four EFF words hold "-"), so every way of cutting the text is tried.
bool joinedFrom(std::string_view text, char separator, std::size_t words, const std::set<std::string>& list) {
    // The last word must be the whole rest of the text, so a passphrase with too many words fails
    // here unless the rest happens to be a hyphenated word. `words` counts from 1.
    if (words == 1) return list.count(std::string(text)) > 0;
    // Each separator is tried as the end of the first word, and the rest is matched only if that
    // piece is in the list. For "yo-yo-kiwi" as two words, the cut after "yo" fails, since "yo" is
    // no word of the list or "yo-kiwi" is none, and the next cut gives "yo-yo" and "kiwi".
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, at + 1))
        if (list.count(std::string(text.substr(0, at))) &&
            joinedFrom(text.substr(at + 1), separator, words - 1, list))
            return true;
    return false;
}

// Every line is `words` words of `list` joined by `separator`.
void expectPassphrases(const std::string& out, std::size_t count, char separator, std::size_t words,
                       const std::set<std::string>& list) {
    const std::vector<std::string> lines = outputLines(out);
    // A failed ASSERT leaves this helper only, not the test that called it; it keeps the loop from
    // judging lines of a run that printed the wrong number of them.
    ASSERT_EQ(lines.size(), count) << out;
    for (const std::string& line : lines) EXPECT_TRUE(joinedFrom(line, separator, words, list)) << line;
}

// A folder whose preferences.ini holds `preferences`.
struct PreferencesFolder : TestInstallation {
    // The load fills an object that is then dropped; what is saved is the argument. The tests thus
    // read a preferences.ini made by the program's own writer, not text typed by hand.
    explicit PreferencesFolder(const Preferences& preferences) {
        PreferencesFile file(folder.path());
        Preferences empty;
        file.load(empty, prompt);
        EXPECT_TRUE(file.save(preferences, prompt));
    }
};

}  // namespace

// Without options the tool is expected to join six words of the built-in list with "-". The two
// later runs replace the list and the separator.
TEST(CliPassphrases, PrintsPassphrasesOfTheListsWords) {
    const TestInstallation install;
    const CliResult made = runCli({"passphrases", "--folder", install.dir(), "--count", "20"});
    EXPECT_EQ(made.code, 0) << made.err;
    expectPassphrases(made.out, 20, '-', 6, effWords());

    // The file starts with a UTF-8 byte order mark and holds an indented word, an empty line and a
    // repeated word. The expected words are the three bare ones, so a mark left on "kiwi" or a
    // space left before "fig" fails the check as soon as that word is drawn.
    install.folder.write("fruit.txt",
                         "\xEF\xBB\xBF"
                         "kiwi\nlime\n fig\n\nlime\n");
    const CliResult own =
        runCli({"passphrases", "--folder", install.dir(), "--word-list",
                (install.folder / "fruit.txt").string(), "--words", "3", "--separator", " ", "--count", "5"});
    EXPECT_EQ(own.code, 0) << own.err;
    expectPassphrases(own.out, 5, ' ', 3, {"kiwi", "lime", "fig"});

    const CliResult joined =
        runCli({"passphrases", "--folder", install.dir(), "--separator", "", "--capitalize"});
    ASSERT_EQ(outputLines(joined.out).size(), 1u);
    // With no separator there is nothing to cut the line at, so the words are counted by their
    // capitals: six words, six capital letters.
    const std::string line = outputLines(joined.out)[0];
    EXPECT_EQ(std::count_if(line.begin(), line.end(), [](char c) { return c >= 'A' && c <= 'Z'; }), 6)
        << line;
}

TEST(CliPassphrases, JsonGivesTheStrengthAndAnExcludedRunAsks) {
    const TestInstallation install;
    const CliResult json = runCli(
        {"passphrases", "--folder", install.dir(), "--words", "4", "--digit", "--count", "2", "--json"});
    EXPECT_EQ(json.code, 0) << json.err;
    // rfind from position 0 can match only at the start, so this is a prefix test; it stops where
    // the random words begin. The bits are 4 × log2 7776 = 51.70 for the words, log2 10 = 3.32 for
    // the digit and log2 8 = 3 for its place, 58.02 in all.
    EXPECT_EQ(json.out.rfind("{\"bits\":58.02,\"exact\":true,\"strength\":\"weak\",\"passphrases\":[\"", 0),
              0u)
        << json.out;

    // Two words taken one at a time give two distinct passphrases, so a third has to repeat one.
    // The run is given no answer to the question, and is expected to print the two distinct lines
    // and end with status 1.
    install.folder.write("two.txt", "yes\nno\n");
    const std::vector<std::string> tooMany = {
        "passphrases", "--folder", install.dir(), "--word-list", (install.folder / "two.txt").string(),
        "--words",     "1",        "--count",     "3",           "--exclude-duplicate-passwords"};
    const CliResult declined = runCli(tooMany);
    EXPECT_EQ(declined.code, 1);
    EXPECT_EQ(outputLines(declined.out).size(), 2u) << declined.out;
    EXPECT_NE(declined.err.find("some of passwords will be duplicate"), std::string::npos) << declined.err;
}

TEST(CliPassphrases, BadInputIsRefusedWithItsReason) {
    const TestInstallation install;
    // The literal is split after \x01 because a hex escape takes every hex digit that follows:
    // unsplit, the two letters "ee" would become part of the escape.
    install.folder.write("bad.txt",
                         "one\ntwo\nthr\x01"
                         "ee\n");
    install.folder.write("one.txt", "one\none\n");
    // Status 2 stands for arguments refused as such, status 1 for a word list file that cannot be
    // used. The last separator is one character in UTF-8 but three bytes, and it is refused like
    // "ab". one.txt has two lines but one distinct word.
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* said;
    } cases[] = {
        {{"--words", "0"}, 2, "--words"},
        {{"--words", "65"}, 2, "--words"},
        {{"--separator", "ab"}, 2, "--separator takes one character"},
        {{"--separator", "\xE6\x97\xA5"}, 2, "--separator takes one character"},
        {{"--word-list", (install.folder / "bad.txt").string()}, 1, "Line 3 holds a control character."},
        {{"--word-list", (install.folder / "one.txt").string()}, 1, "fewer than 2 distinct words"},
        {{"--word-list", (install.folder / "none.txt").string()}, 1, "none.txt"},
        {{"--preset", "Nothing"}, 2, "no preset named 'Nothing'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"passphrases", "--folder", install.dir()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult result = runCli(args);
        EXPECT_EQ(result.code, c.code) << c.said;
        EXPECT_TRUE(result.out.empty()) << c.said;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    }
}

TEST(CliPassphrases, PresetsAndThePagesRulesComeFromPreferences) {
    // Three sources of rules are set apart by their separators and word counts: the page's own
    // rules use "+" and 3 words, the preset "Wi-Fi" uses "_" and 5. The preset "PIN" leaves
    // `passphrases` at its default, which makes it a preset for passwords.
    Preferences preferences;
    preferences.passphraseRules = {3, "+", false, false};
    GeneratorPreset words;
    words.name = "Wi-Fi";
    words.passphrases = true;
    words.passphraseRules = {5, "_", false, false};
    words.passwordCount = 4;
    GeneratorPreset characters;
    characters.name = "PIN";
    preferences.presets = {words, characters};
    const PreferencesFolder install(preferences);

    const CliResult page = runCli({"passphrases", "--folder", install.dir()});
    expectPassphrases(page.out, 1, '+', 3, effWords());
    const CliResult preset = runCli({"passphrases", "--folder", install.dir(), "--preset", "Wi-Fi"});
    // The four lines come from the preset's passwordCount, which counts passphrases too when the
    // preset makes them.
    expectPassphrases(preset.out, 4, '_', 5, effWords());
    const CliResult other = runCli({"passphrases", "--folder", install.dir(), "--preset", "PIN"});
    EXPECT_EQ(other.code, 2);
    EXPECT_NE(other.err.find("makes passwords"), std::string::npos) << other.err;
    const CliResult asPasswords = runCli({"passwords", "--folder", install.dir(), "--preset", "Wi-Fi"});
    EXPECT_EQ(asPasswords.code, 2);
    EXPECT_NE(asPasswords.err.find("makes passphrases"), std::string::npos) << asPasswords.err;

    // `strength` follows a word preset as it follows word options.
    const CliResult strength = runCli({"strength", "--folder", install.dir(), "--preset", "Wi-Fi"});
    EXPECT_EQ(strength.out, "64.62 bits (fair)\n") << strength.err;
}

TEST(CliPassphrases, StrengthOfWordRules) {
    const TestInstallation install;
    // Joined without a separator, these words run together: "a" + "ba" and "ab" + "a" both give
    // "aba". Different draws can give one text, so the tool can state only a lower bound.
    install.folder.write("run.txt", "a\nab\nb\nba\n");
    // Bits are cut after two decimals, not rounded: 6 × 12.92481 = 77.5488 is printed as 77.54. In
    // the last case a drawn digit 1 can be taken for the separator, and the expected bound is that
    // of the six words alone.
    struct Case {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"--words", "6"}, "77.54 bits (fair)\n"},
        {{"--words", "10", "--separator", " "}, "129.24 bits (very strong)\n"},
        {{"--words", "6", "--digit"}, "84.45 bits (strong)\n"},  // + log2 10 + log2 12
        {{"--word-list", (install.folder / "run.txt").string(), "--separator", ""}, "at least "},
        {{"--separator", "1", "--digit"}, "at least 77.54 bits (fair)\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"strength", "--folder", install.dir()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult result = runCli(args);
        EXPECT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.out.rfind(c.line, 0), 0u) << result.out;
    }
}

#if !defined(_WIN32)
// The built tool itself: its passphrases are words of the list.
TEST(CliPassphrases, TheBuiltToolPrintsWordsOfTheList) {
    const TestInstallation install;
    const TempFolder io;
    const std::string command = std::string("'") + TOKENWERK_CLI_PATH +
                                "' passphrases --count 50 --separator ' ' --folder '" + install.dir() +
                                "' >'" + (io / "out").string() + "'";
    // std::system hands back only a status, so the output goes to a file in a second folder. Zero
    // means that the shell ran and the tool ended with status 0; otherwise there is nothing worth
    // reading.
    ASSERT_EQ(std::system(command.c_str()), 0);
    expectPassphrases(io.read("out"), 50, ' ', 6, effWords());
}
#endif
