/*
 * Checks the presets command and the --preset option of the passwords command by running the tool
 * through runCli and reading its status, output and messages. Each test starts from PresetFolder,
 * which has a preferences.ini but no settings.dat, so the rules rest on the default character
 * sets. digestOf works out digests for that file from the same default sets, so the entries meant
 * to match do match.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/Commands.h"
#include "core/engine/CharacterSet.h"
#include "core/engine/GeneratorPreset.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {

// The digest of a default set, computed instead of written out, so that it follows a change to
// that set.
std::string digestOf(const std::string& setName) {
    for (const CharacterSet& set : defaultCharacterSets())
        if (set.name == setName) return setDigest(set);
    return "0000000000000000";
}

// A folder without settings.dat (the default sets) whose preferences.ini holds two presets.
struct PresetFolder {
    TempFolder folder;
    PresetFolder() {
        // The set of PIN codes is intact. In Letters only the upper case set is: the lower case
        // entry has a digest that does not match, and Mirrors names no default set although it
        // carries the digest of Digits.
        folder.write("preferences.ini",
                     "version = 1\nactive-preset = PIN codes\n"
                     "[preset]\nname = PIN codes\nlength = 8\ncount = 4\n"
                     "set = 0 " +
                         digestOf("Digits") +
                         " Digits\n"
                         "[preset]\nname = Letters\nlength = 30\n"
                         "set = 2 " +
                         digestOf("Upper Case Letters") +
                         " Upper Case Letters\n"
                         "set = 2 0123456789abcdef Lower Case Letters\n"
                         "set = 1 " +
                         digestOf("Digits") + " Mirrors\n");
    }
    std::string path() const { return folder.path().string(); }
};

bool onlyFrom(const std::string& text, const std::string& allowed) {
    return text.find_first_not_of(allowed) == std::string::npos;
}

}  // namespace

TEST(CliPresets, ListsTheBuiltInPresetFirstAndMarksTheActiveOne) {
    const PresetFolder folder;
    const CliResult r = runCli({"presets", "--folder", folder.path()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "  Default\n* PIN codes\n  Letters\n");

    const TempFolder empty;
    EXPECT_EQ(runCli({"presets", "--folder", empty.path().string()}).out, "* Default\n");
}

TEST(CliPresets, APresetGivesItsRulesAndOptionsStillChangeThem) {
    const PresetFolder folder;
    // The name is matched without regard to case. With no --length or --count, the preset's own 8
    // and 4 apply.
    const CliResult r = runCli({"passwords", "--folder", folder.path(), "--preset", "pin CODES"});
    EXPECT_EQ(r.code, 0) << r.err;
    const auto passwords = outputLines(r.out);
    ASSERT_EQ(passwords.size(), 4u);
    for (const std::string& p : passwords) {
        EXPECT_EQ(p.size(), 8u);
        EXPECT_TRUE(onlyFrom(p, "0123456789")) << p;
    }

    const CliResult shorter = runCli(
        {"passwords", "--folder", folder.path(), "--preset", "PIN codes", "--length", "5", "--count", "2"});
    ASSERT_EQ(outputLines(shorter.out).size(), 2u);
    EXPECT_EQ(outputLines(shorter.out)[0].size(), 5u);

    // "Default" is the rules of settings.dat: here the defaults, with all four sets.
    const CliResult byDefault =
        runCli({"passwords", "--folder", folder.path(), "--preset", "Default", "--count", "20"});
    EXPECT_EQ(byDefault.code, 0);
    for (const std::string& p : outputLines(byDefault.out)) EXPECT_EQ(p.size(), 12u);
}

TEST(CliPresets, SetsThatWereDeletedOrChangedAreNamedAndTheRestIsUsed) {
    const PresetFolder folder;
    const CliResult r =
        runCli({"passwords", "--folder", folder.path(), "--preset", "Letters", "--count", "10"});
    EXPECT_EQ(r.code, 1) << "a warning";
    EXPECT_NE(r.err.find("\"Mirrors\" was deleted"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"Lower Case Letters\" was changed"), std::string::npos) << r.err;
    ASSERT_EQ(outputLines(r.out).size(), 10u);
    // A changed set may still be used as it is now. Digits must not appear: the deleted Mirrors is
    // looked up by name, and its matching digest does not bring in the Digits set.
    for (const std::string& p : outputLines(r.out)) {
        EXPECT_EQ(p.size(), 30u);
        EXPECT_TRUE(onlyFrom(p, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) << p;
    }
}

TEST(CliPresets, AnUnknownPresetOrADamagedFileIsSaidAndNothingIsWritten) {
    const PresetFolder folder;
    const CliResult unknown = runCli({"passwords", "--folder", folder.path(), "--preset", "Nope"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("no preset named 'Nope'"), std::string::npos) << unknown.err;
    EXPECT_TRUE(unknown.out.empty());

    const std::string damaged = "version = 1\nhistory = maybe\n";
    folder.folder.write("preferences.ini", damaged);
    const CliResult listed = runCli({"presets", "--folder", folder.path()});
    EXPECT_EQ(listed.code, 1);
    EXPECT_EQ(listed.out, "* Default\n");
    EXPECT_NE(listed.err.find("is damaged: line 2"), std::string::npos) << listed.err;
    EXPECT_EQ(folder.folder.read("preferences.ini"), damaged);
    EXPECT_TRUE(folder.folder.filesStartingWith("preferences.ini.bak").empty());
}
