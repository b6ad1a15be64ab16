/*
 * Checks how the commands use the presets of preferences.ini: which are listed, which rules a
 * chosen preset gives, and what is said when the file or a preset is at fault. Each test writes
 * the file by hand, calls the tool in process through runCli, and compares status, output and
 * messages. Presets refer to character sets by digest and name, so the text is built with the
 * digests of the default sets. Where the file is damaged, the tests also compare its bytes
 * afterwards, because reading presets must neither repair the file nor leave a backup.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/Commands.h"
#include "core/engine/CharacterSet.h"
#include "core/engine/GeneratorPreset.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {

// Looks the set up by name among the defaults, so the digests in the test files follow the sets as
// the program defines them. A name that is not there gives a placeholder text, not a failure.
std::string digestOf(const std::string& setName) {
    for (const CharacterSet& set : defaultCharacterSets())
        if (set.name == setName) return setDigest(set);
    return "0000000000000000";
}

// A folder without settings.dat (the default sets) whose preferences.ini holds two presets.
struct PresetFolder {
    TempFolder folder;
    // "PIN codes" refers to a set that exists as recorded. "Letters" mixes three states: Upper
    // Case Letters as recorded, Lower Case Letters under a digest that is not its own, and
    // "Mirrors", a name no default set has, under the digest of Digits.
    PresetFolder() {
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

    // Without a preferences.ini the built-in preset is the active one, so the star moves to it.
    const TempFolder empty;
    EXPECT_EQ(runCli({"presets", "--folder", empty.path().string()}).out, "* Default\n");
}

TEST(CliPresets, APresetGivesItsRulesAndOptionsStillChangeThem) {
    const PresetFolder folder;
    // The name is typed in other letter case than in the file and still finds the preset. Length
    // 8, count 4 and digits alone can come only from it, as no other option is given.
    const CliResult r = runCli({"passwords", "--folder", folder.path(), "--preset", "pin CODES"});
    EXPECT_EQ(r.code, 0) << r.err;
    const auto passwords = outputLines(r.out);
    ASSERT_EQ(passwords.size(), 4u);
    for (const std::string& p : passwords) {
        EXPECT_EQ(p.size(), 8u);
        EXPECT_TRUE(onlyFrom(p, "0123456789")) << p;
    }

    // Options on the command line win over the preset: 5 instead of 8 characters, 2 instead of 4
    // passwords.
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
    // Status 1 goes together with full output here: the faults are reported, and the ten passwords
    // are still made from the sets that remain.
    EXPECT_EQ(r.code, 1) << "a warning";
    EXPECT_NE(r.err.find("\"Mirrors\" was deleted"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"Lower Case Letters\" was changed"), std::string::npos) << r.err;
    ASSERT_EQ(outputLines(r.out).size(), 10u);
    for (const std::string& p : outputLines(r.out)) {
        EXPECT_EQ(p.size(), 30u);
        // Lower case letters are allowed, since the changed set is still there under its name.
        // Digits are not: they would mean that "Mirrors" had been matched by its digest, which is
        // that of Digits.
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
    // Listing falls back to the built-in preset but leaves the damaged file byte for byte, so its
    // owner can still mend it by hand.
    EXPECT_EQ(folder.folder.read("preferences.ini"), damaged);
    EXPECT_TRUE(folder.folder.filesStartingWith("preferences.ini.bak").empty());
}

// A bad line costs only itself or its preset: the presets that read are listed and used, and the
// fault is said (exit 1); a file larger than the program writes gives the built-in preset alone.
// Nothing is written either way.
TEST(CliPresets, WhatCanBeReadOfADamagedFileIsListedAndUsed) {
    const std::string digits = "set = 0 " + digestOf("Digits") + " Digits\n";
    const struct {
        std::string name, text, said, listed;
    } cases[] = {
        {"a 65-character name",
         "version = 1\nactive-preset = PIN\n[preset]\nname = " + std::string(65, 'n') +
             "\n[preset]\nname = PIN\nlength = 6\n" + digits,
         "line 3: a preset name has 1 to 64 characters", "  Default\n* PIN\n"},
        {"a line break in a name",
         "version = 1\n[preset]\nname = PIN\nlength = 6\n" + digits + "[preset]\nname = A%0AB\n",
         "cannot hold line breaks", "* Default\n  PIN\n"},
        {"a later version", "version = 3\n[preset]\nname = PIN\nlength = 6\nnew-rule = 2\n" + digits,
         "later version of the program (version 3)", "* Default\n  PIN\n"},
        {"a file larger than any bound", "version = 1\n" + std::string(std::size_t{65} << 20, ';'),
         "larger than the program ever writes", "* Default\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        folder.write("preferences.ini", c.text);
        const CliResult listed = runCli({"presets", "--folder", folder.path().string()});
        EXPECT_EQ(listed.code, 1);
        EXPECT_EQ(listed.out, c.listed);
        EXPECT_NE(listed.err.find(c.said), std::string::npos) << listed.err;

        const CliResult made = runCli({"passwords", "--folder", folder.path().string(), "--preset", "PIN"});
        // Whether PIN is in the expected listing decides the rest: if it was lost, asking for it
        // is an unknown preset (2); if it survived, it works and the fault elsewhere in the file
        // gives 1.
        if (c.listed.find("PIN") == std::string::npos) {
            EXPECT_EQ(made.code, 2);
            EXPECT_NE(made.err.find("no preset named 'PIN'"), std::string::npos) << made.err;
        } else {
            EXPECT_EQ(made.code, 1) << "the fault is said";
            ASSERT_EQ(outputLines(made.out).size(), 1u) << made.err;
            EXPECT_EQ(outputLines(made.out)[0].size(), 6u);
            EXPECT_TRUE(onlyFrom(outputLines(made.out)[0], "0123456789"));
        }
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on a mismatch, and
        // one of them is 65 MiB long.
        EXPECT_TRUE(folder.read("preferences.ini") == c.text);
        EXPECT_TRUE(folder.filesStartingWith("preferences.ini.bak").empty());
    }
}
