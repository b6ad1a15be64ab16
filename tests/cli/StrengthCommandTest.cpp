// The strength of the password rules on the command line: `strength` and `passwords --json`.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "cli/Commands.h"
#include "core/engine/GeneratorPreset.h"
#include "core/storage/SettingsFile.h"
#include "tests/support/CliRun.h"
#include "tests/support/Installation.h"

namespace {

// A folder whose settings.dat ticks only the set named `only`, without a minimum.
struct OneSetFolder : TestInstallation {
    // Every set's tick is overwritten, so a name that matches none leaves no set ticked at all.
    // Zeroing minCount matters because the closed forms tested below hold only when no set has a
    // required share. A non-empty `codes` replaces the characters of the named set; the default
    // empty list keeps the set as it is.
    explicit OneSetFolder(const std::string& only, std::vector<std::int32_t> codes = {}) {
        for (CharacterSet& set : settings.characterSets) {
            set.selected = set.name == only ? 1 : 0;
            set.minCount = 0;
            if (set.name == only && !codes.empty()) {
                set.codes = codes;
            }
        }
        // The rules have to be on disk before a test hands dir() to the command, hence the save
        // inside the constructor. EXPECT_TRUE is used since googletest's ASSERT macros return from
        // the function, which a constructor does not allow.
        EXPECT_TRUE(saveSettings(settings, files, prompt));
    }
};

}  // namespace

// One set of n characters without a minimum: L log2 n bits, and log2 n + (L - 1) log2 (n - 1)
// without equal neighbours; both exact, rounded down to hundredths.
TEST(CliStrength, PrintsTheClosedFormsOfOneSet) {
    const OneSetFolder digits("Digits");
    struct Case {
        std::vector<std::string> args;
        const char* line;
    };
    // The figures come from n = 10: 20 × log2 10 = 66.439 prints as 66.43, where rounding to
    // nearest would give 66.44. With the neighbour rule the first digit has 10 choices and each
    // later one 9, so 3.322 + 11 × 3.170 = 38.191.
    const Case cases[] = {
        {{"--length", "12"}, "39.86 bits (weak)\n"},                                    // 39.863
        {{"--length", "20"}, "66.43 bits (fair)\n"},                                    // 66.439
        {{"--length", "12", "--exclude-duplicate-characters"}, "38.19 bits (weak)\n"},  // 38.191
        {{"--length", "39"}, "129.55 bits (very strong)\n"},                            // 129.557
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"strength", "--folder", digits.dir()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = runCli(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, c.line);
        EXPECT_TRUE(r.err.empty());
    }
}

TEST(CliStrength, BoundsAndRunsSayAtLeast) {
    const TempFolder defaults;
    // The default sets' minimums with the neighbour rule: a bound.
    const CliResult bound = runCli({"strength", "--folder", defaults.path().string(), "--length", "16",
                                    "--exclude-duplicate-characters"});
    EXPECT_EQ(bound.code, 0);
    // regex_match has to cover the whole output, so any extra line fails the test. The figure
    // itself stays open because it is a bound; only its two decimals and its rating are fixed.
    EXPECT_TRUE(std::regex_match(bound.out, std::regex("at least [0-9]+\\.[0-9]{2} bits \\(strong\\)\n")))
        << bound.out;

    // 10,000 four-digit passwords with at most 5,000 of them: each is worth less than log2 10^4.
    const OneSetFolder digits("Digits");
    const CliResult runOf = runCli({"strength", "--folder", digits.dir(), "--length", "4", "--count", "5000",
                                    "--exclude-duplicate-passwords"});
    EXPECT_EQ(runOf.code, 0);
    std::smatch perPassword;
    // The match must be fatal on failure: without it perPassword[1] would be empty and std::stod
    // would throw. The smatch also points into runOf.out, so that string has to outlive its use
    // below.
    ASSERT_TRUE(std::regex_match(runOf.out, perPassword,
                                 std::regex("13\\.28 bits \\(weak\\)\nper password of a run of 5000 without "
                                            "duplicates: at least ([0-9.]+) bits \\(weak\\)\n")))
        << runOf.out;
    EXPECT_LT(std::stod(perPassword[1]), 13.28);
    // Even the last of the 5,000 draws still has 5,001 unused passwords to choose from, or log2
    // 5001 = 12.29 bits, so a share under 11.5 would be far too low.
    EXPECT_GT(std::stod(perPassword[1]), 11.5);
}

TEST(CliStrength, APresetsRulesAreMeasuredAndOptionsChangeThem) {
    const TempFolder folder;
    CharacterSet digits;
    for (const CharacterSet& set : defaultCharacterSets())
        if (set.name == "Digits") digits = set;
    // The digest is computed from the default Digits set instead of being typed in, so the preset
    // line keeps matching if that set ever changes.
    folder.write("preferences.ini", "version = 1\n[preset]\nname = PIN codes\nlength = 8\nset = 0 " +
                                        setDigest(digits) + " Digits\n");
    const std::string dir = folder.path().string();
    EXPECT_EQ(runCli({"strength", "--folder", dir, "--preset", "PIN codes"}).out,
              "26.57 bits (weak)\n");  // 26.575
    // An option on the command line wins over the preset's own value: length 4 replaces 8 and the
    // figure halves, from 8 × 3.322 to 4 × 3.322.
    EXPECT_EQ(runCli({"strength", "--folder", dir, "--preset", "PIN codes", "--length", "4"}).out,
              "13.28 bits (weak)\n");  // 13.288
    const CliResult unknown = runCli({"strength", "--folder", dir, "--preset", "Nothing"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.out.empty());
}

TEST(CliStrength, RulesThatMakeNothingWarnAndBadOptionsAreUsageErrors) {
    const TempFolder defaults;
    // The default minimums add up to 10.
    const CliResult tooShort = runCli({"strength", "--folder", defaults.path().string(), "--length", "9"});
    // Exit code 1 stands for rules that are well formed but can make no password; the malformed
    // options below give 2. Length 9 is the longest that still falls short of the minimums.
    EXPECT_EQ(tooShort.code, 1);
    EXPECT_TRUE(tooShort.out.empty());
    EXPECT_NE(tooShort.err.find("Password length is not enough"), std::string::npos) << tooShort.err;

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"strength", "--length", "0"}, {"strength", "--count", "100000"}, {"strength", "--yes"}}) {
        const CliResult r = runCli(args);
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_NE(runCli({"strength", "--help"}).out.find("at least"), std::string::npos);
    EXPECT_NE(runCli({"--help"}).out.find("strength"), std::string::npos);
}

TEST(CliStrength, PasswordsAsJsonReportTheirBits) {
    const OneSetFolder digits("Digits");
    const CliResult r =
        runCli({"passwords", "--folder", digits.dir(), "--json", "--count", "3", "--length", "12"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The bits must agree with what `strength` prints for the same 12 digits. No
    // runBitsPerPassword may appear here, because duplicates are allowed in this run.
    EXPECT_TRUE(
        std::regex_match(r.out, std::regex("\\{\"bits\":39\\.86,\"exact\":true,\"strength\":\"weak\","
                                           "\"passwords\":\\[(\"[0-9]{12}\",){2}\"[0-9]{12}\"\\]\\}\n")))
        << r.out;

    // Quotes and backslashes are escaped; a run without duplicates adds each password's share.
    const OneSetFolder awkward("Special symbols", {'"', '\\'});
    // Two characters give one bit each, so length 8 makes exactly 8.00 bits and 256 possible
    // passwords, ample for two different ones.
    const CliResult escaped = runCli({"passwords", "--folder", awkward.dir(), "--json", "--count", "2",
                                      "--length", "8", "--exclude-duplicate-passwords"});
    EXPECT_EQ(escaped.code, 0) << escaped.err;
    // Once the C++ escapes are removed, each group matches either \" or \\, the JSON form of one
    // character. Eight repeats therefore mean eight characters of the password, written as
    // sixteen.
    EXPECT_TRUE(std::regex_match(
        escaped.out,
        std::regex("\\{\"bits\":8\\.00,\"exact\":true,\"strength\":\"weak\",\"runBitsPerPassword\":"
                   "[0-9.]+,\"passwords\":\\[\"(\\\\\"|\\\\\\\\){8}\",\"(\\\\\"|\\\\\\\\){8}\"\\]\\}\n")))
        << escaped.out;

    // Rules that make nothing still leave a JSON object, without a figure.
    const TempFolder defaults;
    const CliResult none =
        runCli({"passwords", "--folder", defaults.path().string(), "--json", "--length", "5"});
    EXPECT_EQ(none.code, 1);
    // The exit code carries the failure while standard output stays parseable, so a script reading
    // the JSON finds an empty array instead of no text.
    EXPECT_EQ(none.out, "{\"passwords\":[]}\n");
}
