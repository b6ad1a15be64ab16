/*
 * Checks how preferences become text, how text becomes preferences again, and how the file in a
 * folder is loaded and saved. Parsing returns no value on success or a reason on failure, and
 * touches its target only on success. Values out of range are corrected, unknown keys and sections
 * are accepted, and malformed text is refused. On top of that, load tells a missing, a damaged and
 * an unreadable file apart, and that outcome decides whether the user sees a box and whether a
 * later save may replace the file.
 */
#include "core/storage/PreferencesFile.h"

#include <gtest/gtest.h>

#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

namespace {

GeneratorPreset webPreset() {
    GeneratorPreset preset;
    // Spaces at both ends, a percent sign and a byte above 0x7F: each needs escaping, as trimming,
    // the escape sign itself or the ASCII rule would otherwise spoil the name.
    preset.name = " 100% Caf\xE9 ";
    preset.passwordLength = 20;
    preset.passwordCount = 3;
    preset.excludeDuplicateCharacters = true;
    preset.sets = {{"Digits", "0123456789abcdef", 2}, {"Sonder %zeichen", "fedcba9876543210", 0}};
    return preset;
}

Preferences sample() {
    Preferences preferences;
    preferences.presets = {webPreset()};
    preferences.presets.push_back(webPreset());
    preferences.presets[1].name = "Second";
    // The active name must belong to a preset in the list and the delay must be one of the
    // accepted steps, or reading would change them and the round trip would not compare equal.
    preferences.activePreset = "Second";
    preferences.clipboardClearSeconds = 60;
    preferences.keepHistory = false;
    // The value contains equals signs itself, so a line has to be split at its first one.
    EXPECT_TRUE(preferences.setValue("access.hash", "$argon2id$v=19$m=65536,t=3,p=1$c2FsdA$aGFzaA"));
    return preferences;
}

std::string withVersion(const std::string& rest) {
    return "version = 1\n" + rest;
}

}  // namespace

TEST(PreferencesFile, WhatIsWrittenReadsBackTheSame) {
    const Preferences written = sample();
    const std::string text = serializePreferences(written);
    Preferences read;
    ASSERT_EQ(parsePreferences(text, read), std::nullopt) << text;
    EXPECT_EQ(read, written);
    // Names keep their bytes, and the file stays printable ASCII.
    EXPECT_NE(text.find("name = %20100%25 Caf%E9%20"), std::string::npos) << text;
    for (char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F));
}

TEST(PreferencesFile, ValuesAreBroughtIntoTheirRanges) {
    // Delays go to the nearest of 0, 10, 30, 60 and 120. Halfway values differ: 45 goes down to
    // 30, but 5 goes up to 10, so a small delay does not turn clearing off. A number too long for
    // 64 bits ends at the highest step and is not an error.
    const struct {
        std::string line;
        std::int32_t clearSeconds;
    } delays[] = {
        {"0", 0}, {"-5", 0}, {"5", 10}, {"30", 30}, {"45", 30}, {"50", 60}, {"99999999999999999999", 120}};
    for (const auto& c : delays) {
        Preferences read;
        ASSERT_EQ(parsePreferences(withVersion("clipboard-clear-seconds = " + c.line + "\n"), read),
                  std::nullopt);
        EXPECT_EQ(read.clipboardClearSeconds, c.clearSeconds) << c.line;
    }

    // Numbers outside their range are moved to its edge: length 0 becomes 1, count 100000 becomes
    // 99999 and minimum 11 becomes 10. An upper-case digest is accepted too.
    Preferences read;
    ASSERT_EQ(
        parsePreferences(withVersion("history = 0\nactive-preset = Gone\n[preset]\nname = P\nlength = 0\n"
                                     "count = 100000\nset = 11 0123456789ABCDEF Digits\n"),
                         read),
        std::nullopt);
    EXPECT_FALSE(read.keepHistory);
    EXPECT_EQ(read.activePreset, "Default");  // a preset that is not there is not active
    ASSERT_EQ(read.presets.size(), 1u);
    EXPECT_EQ(read.presets[0].passwordLength, 1);
    EXPECT_EQ(read.presets[0].passwordCount, 99999);
    EXPECT_EQ(read.presets[0].sets[0].minCount, 10);
}

TEST(PreferencesFile, DamagedTextIsRefusedWithItsReason) {
    // Preset names must differ by more than case, and Default is taken from the start. An escape
    // needs two hex digits, so A%4 is refused. The version has to come first, before any other
    // setting.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"", "no version line"},
        {"history = 1\n", "not the version"},
        {"version = 2\n", "version 2"},
        {withVersion("history\n"), "line 2 is not a setting"},
        {withVersion("history = yes\n"), "not a number"},
        {withVersion("Bad Key = 1\n"), "is not a setting"},
        {withVersion("[preset]\nlength = 8\n"), "no name"},
        {withVersion("[preset]\nname = Default\n"), "already exists"},
        {withVersion("[preset]\nname = A\n[preset]\nname = a\n"), "already exists"},
        {withVersion("[preset]\nname = A%4\n"), "not well written"},
        {withVersion("[preset]\nname = A\nset = 1 XYZ Digits\n"), "MINIMUM DIGEST NAME"},
        {withVersion("[preset]\nname = A\nset = 1 0123456789abcdef D\nset = 2 0123456789abcdef D\n"),
         "twice"},
    };
    for (const auto& c : cases) {
        // Starts from filled preferences, so the comparison below would notice a parser that had
        // stored part of the text before it met the error.
        Preferences read = sample();
        const auto problem = parsePreferences(c.text, read);
        ASSERT_TRUE(problem.has_value()) << c.text;
        EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
        EXPECT_EQ(read, sample()) << "a refused text changes nothing";
    }
    std::string many = "version = 1\n";
    // The loop includes the limit itself and so writes one preset too many.
    for (std::size_t i = 0; i <= kPresetCountLimit; ++i)
        many += "[preset]\nname = P" + std::to_string(i) + "\n";
    Preferences read;
    EXPECT_TRUE(parsePreferences(many, read).has_value());
}

TEST(PreferencesFile, ALaterVersionsSectionsAndKeysAreNoDamage) {
    Preferences read;
    // A byte order mark, a comment line and CR LF line ends are accepted as well. The unknown key
    // at the top stays available through value, so it is not lost for a later version.
    ASSERT_EQ(
        parsePreferences("\xEF\xBB\xBF; comment\r\nversion = 1\r\nfuture.key = a b\r\n[later]\r\nx = 1\r\n"
                         "[preset]\r\nname = P\r\nlater-rule = 3\r\n",
                         read),
        std::nullopt);
    ASSERT_NE(read.value("future.key"), nullptr);
    EXPECT_EQ(*read.value("future.key"), "a b");
    EXPECT_EQ(read.presets.size(), 1u);
}

TEST(PreferencesFile, FurtherKeysAreKeptOnlyWhenTheFileCanHoldThem) {
    Preferences preferences;
    EXPECT_TRUE(preferences.setValue("strong.kdf", "argon2id"));
    // Setting a key again replaces its value, so there is still one entry.
    EXPECT_TRUE(preferences.setValue("strong.kdf", "scrypt"));
    EXPECT_EQ(preferences.otherValues.size(), 1u);
    EXPECT_EQ(*preferences.value("strong.kdf"), "scrypt");
    // history is a setting of its own, and keys must be lower case and not empty. A line break
    // would split the line in two, and a leading space would look like the one after the equals
    // sign.
    for (const auto& [key, value] :
         {std::pair{"history", "0"}, {"Upper", "1"}, {"", "1"}, {"a", "x\ny"}, {"a", " x"}})
        EXPECT_FALSE(preferences.setValue(key, value)) << key << "=" << value;
    preferences.removeValue("strong.kdf");
    EXPECT_EQ(preferences.value("strong.kdf"), nullptr);
}

TEST(PreferencesFile, AMissingFileMeansTheDefaults) {
    TempFolder folder;
    RecordingPrompt prompt;
    PreferencesFile file(folder.path());
    // Filled beforehand to show that load resets what it was given when there is no file.
    Preferences preferences = sample();
    EXPECT_EQ(file.load(preferences, prompt), PreferencesFile::Outcome::Missing);
    EXPECT_EQ(preferences, Preferences());
    EXPECT_TRUE(prompt.boxes.empty());
    ASSERT_TRUE(file.save(sample(), prompt));
    Preferences again;
    // A new object reads the file from the folder, so the result cannot come from anything the
    // first one remembers.
    EXPECT_EQ(PreferencesFile(folder.path()).load(again, prompt), PreferencesFile::Outcome::Read);
    EXPECT_EQ(again, sample());
}

TEST(PreferencesFile, ADamagedFileIsKeptAsideAndReportedOnce) {
    TempFolder folder;
    const std::string damaged = "version = 1\nclipboard-clear-seconds = soon\n";
    folder.write("preferences.ini", damaged);
    RecordingPrompt prompt;
    PreferencesFile file(folder.path());
    Preferences preferences;
    EXPECT_EQ(file.load(preferences, prompt), PreferencesFile::Outcome::Damaged);
    EXPECT_EQ(preferences, Preferences());
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_NE(prompt.boxes[0].text.find("line 2"), std::string::npos) << prompt.boxes[0].text;
    EXPECT_NE(prompt.boxes[0].text.find("preferences.ini.bak-"), std::string::npos) << prompt.boxes[0].text;
    const auto kept = folder.filesStartingWith("preferences.ini.bak-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(TempFolder::readFile(kept[0]), damaged);

    // The command line tool or the next start reads the same file: it is not reported again.
    RecordingPrompt later;
    // This object knows nothing of the first load, so that the damage was already reported has to
    // be found in the folder.
    EXPECT_EQ(PreferencesFile(folder.path()).load(preferences, later), PreferencesFile::Outcome::Damaged);
    EXPECT_TRUE(later.boxes.empty());

    // Saving is allowed after damage because the old text is kept in the copy, and it makes no
    // second copy.
    ASSERT_TRUE(file.save(sample(), prompt));
    EXPECT_EQ(folder.filesStartingWith("preferences.ini.bak-").size(), 1u);
    EXPECT_EQ(PreferencesFile(folder.path()).load(preferences, later), PreferencesFile::Outcome::Read);
}

TEST(PreferencesFile, AFileThatCannotBeReadIsNeverReplaced) {
    TempFolder folder;
    // A folder under the file's name exists but cannot be read as a file, which needs no change of
    // access rights.
    std::filesystem::create_directory(folder / "preferences.ini");
    RecordingPrompt prompt;
    PreferencesFile file(folder.path());
    Preferences preferences;
    EXPECT_EQ(file.load(preferences, prompt), PreferencesFile::Outcome::Unreadable);
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_NE(prompt.boxes[0].text.find("preferences.ini"), std::string::npos);
    // Unlike after damage, save refuses, shows a second box and leaves what is there in place.
    EXPECT_FALSE(file.save(sample(), prompt));
    EXPECT_EQ(prompt.boxes.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "preferences.ini"));
}
