/*
 * Runs the tool with argument lists through runCli and checks the exit code, stdout and stderr of
 * each run. Generated values and help go to stdout, while complaints and questions go to stderr,
 * so a script can read results without filtering. Exit code 0 means the job was done, 1 that a
 * warning or an unanswered question cut it short, and 2 that the arguments were refused before
 * anything was generated.
 */
#include "cli/Commands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

TEST(Cli, PasswordsWithDefaultsPrintOneTwelveCharacterPassword) {
    // The passwords command reads settings.dat from its folder, so a folder without one is named
    // to get the built-in defaults.
    const TempFolder withoutSettings;
    const CliResult r = runCli({"passwords", "--folder", withoutSettings.path().string()});
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(outputLines(r.out).size(), 1u);
    EXPECT_EQ(outputLines(r.out)[0].size(), 12u);
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    EXPECT_TRUE(r.err.empty());
}

TEST(Cli, InsecureSeedReproducesTheAlgorithm) {
    const CliResult r = runCli({"passwords", "--count", "3", "--insecure-seed", "1"});
    EXPECT_EQ(r.code, 0);
    // Exact strings pin the sequence a seed gives: a change in the order of draws or in the
    // character set breaks them.
    EXPECT_EQ(r.out, "Ptnl=9G69bHM\n67L=uY7I7auT\n$Vl81rQgX9vM\n");
    const CliResult n = runCli({"numbers", "--digits", "6", "--count", "3", "--insecure-seed", "7"});
    EXPECT_EQ(n.out, "956971\n463245\n961382\n");
    const CliResult range = runCli({"numbers", "--range", "5", "10", "--count", "4", "--insecure-seed", "3"});
    // The 10 in this output shows that the upper end of --range belongs to the range.
    EXPECT_EQ(range.out, "7\n8\n10\n6\n");
}

TEST(Cli, OptionsChangeTheJob) {
    const CliResult r =
        runCli({"passwords", "--count", "50", "--length", "30", "--exclude-duplicate-characters"});
    EXPECT_EQ(r.code, 0);
    const auto all = outputLines(r.out);
    ASSERT_EQ(all.size(), 50u);
    for (const std::string& p : all) EXPECT_EQ(p.size(), 30u);

    const CliResult n = runCli({"numbers", "--digits", "12", "--count", "20", "--exclude-duplicate-digits"});
    for (const std::string& v : outputLines(n.out)) {
        ASSERT_EQ(v.size(), 12u);
        // Only neighbours are compared: twelve digits drawn from ten must repeat somewhere, so 121
        // is allowed and 112 is not.
        for (std::size_t i = 1; i < v.size(); ++i) EXPECT_NE(v[i], v[i - 1]);
    }
}

TEST(Cli, BadArgumentsExitWithTwoAndOneLine) {
    // The range needs a lower end strictly below the upper one, so 7 7 fails like 7 5. The numbers
    // command needs either --range or --digits, and refuses both together.
    const std::vector<std::vector<std::string>> cases = {
        {"passwords", "--count", "0"},
        {"passwords", "--count", "100000"},
        {"passwords", "--length", "1025"},
        {"passwords", "--length", "12x"},
        {"passwords", "--length"},
        {"passwords", "--frobnicate"},
        {"passwords", "--insecure-seed", "-1"},
        {"numbers", "--count", "3"},
        {"numbers", "--range", "0", "2147483647"},
        {"numbers", "--range", "7", "7"},
        {"numbers", "--range", "7", "5"},
        {"numbers", "--range", "-1", "5"},
        {"numbers", "--range", "1", "5", "--digits", "3"},
        {"numbers", "--digits", "0"},
        {"colours"},
    };
    for (const auto& args : cases) {
        const CliResult r = runCli(args);
        // The modulo keeps the index valid: {"colours"} has one element and 1 % 1 gives 0, while
        // longer lists give 1, the option.
        EXPECT_EQ(r.code, 2) << args[1 % args.size()];
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(r.err.rfind("tokenwerk: ", 0), 0u) << r.err;
    }
}

TEST(Cli, WarningsGoToStderrWithExitOne) {
    // A length of 5 parses, so this ends with 1 and not with the 2 of a bad argument.
    const CliResult tooShort = runCli({"passwords", "--length", "5"});
    EXPECT_EQ(tooShort.code, 1);
    EXPECT_TRUE(tooShort.out.empty());
    EXPECT_NE(tooShort.err.find("Password length is not enough"), std::string::npos);
}

TEST(Cli, TheDuplicateQuestionIsAnsweredNoUnlessYesIsGiven) {
    // The range 5 to 6 holds two values and three are wanted, so the third can only be a
    // duplicate. Answering no keeps the two distinct numbers and exits with 1; --yes prints all
    // three.
    const std::vector<std::string> args = {
        "numbers", "--range", "5", "6", "--count", "3", "--exclude-duplicate-numbers"};
    const CliResult no = runCli(args);
    EXPECT_EQ(no.code, 1);
    EXPECT_EQ(outputLines(no.out).size(), 2u);
    EXPECT_NE(no.err.find("some of numbers will be duplicate"), std::string::npos);
    EXPECT_NE(no.err.find("No"), std::string::npos);

    std::vector<std::string> withYes = args;
    withYes.push_back("--yes");
    const CliResult yes = runCli(withYes);
    EXPECT_EQ(yes.code, 0);
    EXPECT_EQ(outputLines(yes.out).size(), 3u);
}

TEST(Cli, HelpIsPrintedForTheToolAndEachCommand) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"passwords", "--help"}, {"numbers", "-h"}, {"presets", "--help"}}) {
        const CliResult r = runCli(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out.rfind("Usage: tokenwerk", 0), 0u);
    }
    EXPECT_NE(runCli({"passwords", "--help"}).out.find("never use it for real passwords"), std::string::npos);
    EXPECT_EQ(runCli({}).code, 2);
}
