/*
 * Tests how preferences become text and come back, and how the file holding that text is loaded
 * and saved. The parser is tolerant: it keeps what it can read and returns a description of the
 * first fault, or nullopt if there is none. PreferencesFile adds the handling on disk: load()
 * reports an outcome and may show a box, a damaged or later file is copied aside before save()
 * replaces it, and an unreadable one blocks saving. The disk tests mostly load through a fresh
 * PreferencesFile, so that results come from the folder and not from an object's memory.
 */
#include "core/storage/PreferencesFile.h"

#include <gtest/gtest.h>

#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

namespace {

// The name combines what plain text would lose or confuse: spaces at both ends, a percent sign and
// a byte outside ASCII. The second set's name has a percent sign followed by "ze", which are not
// hex digits, so it reads back only if the writer escapes the sign.
GeneratorPreset webPreset() {
    GeneratorPreset preset;
    preset.name = " 100% Caf\xE9 ";
    preset.passwordLength = 20;
    preset.passwordCount = 3;
    preset.excludeDuplicateCharacters = true;
    preset.sets = {{"Digits", "0123456789abcdef", 2}, {"Sonder %zeichen", "fedcba9876543210", 0}};
    return preset;
}

// Preferences that differ from the defaults, so a test can tell whether a load replaced them. The
// active preset is the second one, so falling back to the first would be noticed.
Preferences sample() {
    Preferences preferences;
    preferences.presets = {webPreset()};
    preferences.presets.push_back(webPreset());
    preferences.presets[1].name = "Second";
    preferences.activePreset = "Second";
    preferences.clipboardClearSeconds = 60;
    preferences.keepHistory = false;
    // The value itself contains '=' signs, so a line must be split at the first one only.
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
    // The test works whether char is signed or not: a byte such as 0xE9 is either negative or
    // above 0x7E, and fails both ways.
    for (char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F));
}

TEST(PreferencesFile, ValuesAreBroughtIntoTheirRanges) {
    // Delays snap to fixed steps instead of being refused. 5 goes up to 10 and not down to 0, 45
    // lies midway between 30 and 60 and goes down, and 50 goes up to 60. The last number does not
    // fit in 64 bits, yet it counts as very large and gives 120, not a fault.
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

    Preferences read;
    // Numbers out of range are corrected without a problem being returned: length 0 becomes 1,
    // count 100000 becomes 99999, and a set's minimum of 11 becomes 10.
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

// One bad line costs only itself, or the preset it belongs to: the access record and every intact
// preset are read, and the reason names the first fault.
TEST(PreferencesFile, ADamagedTextKeepsWhatCanBeReadAndSaysWhy) {
    const std::string record = "argon2id$m=65536,t=3,p=1$0011$aabb";
    const std::string head = "version = 1\naccess-password = " + record + "\n";
    const std::string kept = "[preset]\nname = Kept\nlength = 9\n";
    std::string hundredAndOne;
    std::vector<std::string> firstHundred;
    // The bound is inclusive on purpose: it makes one preset more than the limit, P0 to P100, and
    // only the first hundred are expected back.
    for (std::size_t i = 0; i <= kPresetCountLimit; ++i) {
        const std::string name = std::string(1, 'P').append(std::to_string(i));
        hundredAndOne += "[preset]\nname = " + name + "\n";
        if (i < kPresetCountLimit) firstHundred.push_back(name);
    }

    // Each row gives a text, a piece of the expected reason, the names of the presets that survive
    // and whether the access record does. A fault of a preset as a whole, such as a missing,
    // overlong or repeated name, is reported at its [preset] line; a badly written line is
    // reported at its own number. Names are compared without regard to case, so "KEPT" clashes
    // with "Kept" and "default" with the built-in preset. With three faults, the first is spelled
    // out and the other two are only counted.
    const struct {
        std::string name, text, reason;
        std::vector<std::string> presets;
        bool recordKept = true;
    } cases[] = {
        {"a 65-character name",
         head + "[preset]\nname = " + std::string(65, 'n') + "\n" + kept,
         "line 3: a preset name has 1 to 64 characters, so that preset was left out",
         {"Kept"}},
        {"a line break in a name",
         head + kept + "[preset]\nname = A%0AB\nlength = 5\n",
         "line 6: a preset name cannot hold line breaks",
         {"Kept"}},
        {"101 presets", head + hundredAndOne, "more presets than the program keeps (100)", firstHundred},
        {"a later version",
         "version = 2\naccess-password = " + record + "\nnew-rule = 1\n[later]\nx\n" + kept,
         "version 2, which this program reads only in part",
         {"Kept"}},
        {"no version line", "access-password = " + record + "\n" + kept, "it has no version line", {"Kept"}},
        {"version 0",
         "version = 0\naccess-password = " + record + "\n",
         "version 0, which no program writes",
         {}},
        {"a version that is no number",
         "version = one\naccess-password = " + record + "\n",
         "line 1: the version is not a number",
         {}},
        {"the version twice",
         head + "version = 1\n" + kept,
         "line 3: the version line is not the first setting",
         {"Kept"}},
        {"a line that is no setting", head + "history\n" + kept, "line 3 is not a setting", {"Kept"}},
        {"a number that is none",
         head + "history = yes\n" + kept,
         "line 3: \"history\" is not a number",
         {"Kept"}},
        {"a key the file cannot hold",
         head + "Bad Key = 1\n" + kept,
         "\"Bad Key\" is not a setting",
         {"Kept"}},
        {"a badly written active preset", head + "active-preset = %G1\n", "active preset's name", {}},
        {"a preset without a name",
         head + "[preset]\nlength = 8\n" + kept,
         "line 3: a preset has no name",
         {"Kept"}},
        {"the built-in name", head + "[preset]\nname = default\n" + kept, "already exists", {"Kept"}},
        {"a name given twice",
         head + kept + "[preset]\nname = KEPT\n",
         "line 6: a preset named \"KEPT\" already",
         {"Kept"}},
        {"a badly written name",
         head + "[preset]\nname = A%4\n" + kept,
         "line 4: the preset's name is not well",
         {"Kept"}},
        {"a bad set",
         head + "[preset]\nname = A\nset = 1 XYZ Digits\n" + kept,
         "line 5: a set is not",
         {"Kept"}},
        {"a set named twice",
         head + "[preset]\nname = A\nset = 1 0123456789abcdef D\nset = 2 0123456789abcdef D\n" + kept,
         "line 6: the set \"D\" is named twice",
         {"Kept"}},
        {"a preset rule that is no number",
         head + "[preset]\nname = A\nlength = long\n" + kept,
         "line 5: \"length\" is not a number, so that preset was left out",
         {"Kept"}},
        {"a preset line that is no setting",
         head + "[preset]\nname = A\nset 1 0123456789abcdef D\n" + kept,
         "line 5 is not a setting, so that preset was left out",
         {"Kept"}},
        {"three faults",
         head + "history = yes\n[preset]\nname = A\ncount = x\n[preset]\nname = %\n" + kept,
         "line 3: \"history\" is not a number; 2 more further on",
         {"Kept"}},
        {"an empty text", "", "it has no version line", {}, false},
        {"a text larger than the program writes",
         head + kept + std::string(kPreferencesMaxBytes, ';'),
         "larger than the program ever writes",
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from filled preferences, so anything left over from before the reading shows up
        // in the comparisons below.
        Preferences read = sample();
        const PreferencesReading reading = readPreferences(c.text, read);
        EXPECT_FALSE(reading.whole());
        // Reads the same text a second time into the same object. The presets must be replaced and
        // not appended, or the list of names would double.
        const auto problem = parsePreferences(c.text, read);
        ASSERT_TRUE(problem.has_value());
        // Several rows give only a fragment of the reason, hence a search and not a comparison.
        EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
        EXPECT_NE(problem->back(), '.') << "the caller ends the sentence";
        std::vector<std::string> names;
        for (const GeneratorPreset& preset : read.presets) names.push_back(preset.name);
        EXPECT_EQ(names, c.presets);
        if (c.recordKept) {
            ASSERT_NE(read.value("access-password"), nullptr);
            EXPECT_EQ(*read.value("access-password"), record);
        } else {
            EXPECT_EQ(read, Preferences()) << "nothing read, the defaults";
        }
        // What was read is whole: the next write reads back without a fault.
        Preferences again;
        // This includes the text of version 2: what is written must carry a version this program
        // reads in full, not the one it found.
        EXPECT_EQ(parsePreferences(serializePreferences(read), again), std::nullopt);
        EXPECT_EQ(again, read);
    }
}

// A file of many further keys reads each once: a later key of the same name replaces the value.
TEST(PreferencesFile, AFurtherKeyGivenAgainKeepsItsPlaceAndTheLastValue) {
    Preferences read;
    ASSERT_EQ(parsePreferences(withVersion("a = 1\nb = 2\na = 3\n"), read), std::nullopt);
    // The comparison covers order too, so it would fail if the repeated key moved behind "b".
    EXPECT_EQ(read.otherValues, (std::vector<std::pair<std::string, std::string>>{{"a", "3"}, {"b", "2"}}));
}

TEST(PreferencesFile, ALaterVersionsSectionsAndKeysAreNoDamage) {
    Preferences read;
    // A byte order mark, a comment ahead of the version line, CRLF line ends, an unknown key, an
    // unknown section and an unknown rule inside a preset are all accepted without a problem. The
    // preset with the unknown rule is kept.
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
    // Setting a key again replaces its value, so there is still one entry afterwards.
    EXPECT_TRUE(preferences.setValue("strong.kdf", "scrypt"));
    EXPECT_EQ(preferences.otherValues.size(), 1u);
    EXPECT_EQ(*preferences.value("strong.kdf"), "scrypt");
    // Among the refused pairs are a name the file uses for a setting of its own, a key with a
    // capital letter, a value whose line break would spill onto a second line, and a value that
    // starts with a space. Only the first pair names its type; the others take it from there.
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
    // Filled beforehand, to show that load() resets the preferences even when there is no file.
    Preferences preferences = sample();
    EXPECT_EQ(file.load(preferences, prompt), PreferencesFile::Outcome::Missing);
    EXPECT_EQ(preferences, Preferences());
    EXPECT_TRUE(prompt.boxes.empty());
    // A missing file does not block saving, unlike one that exists but cannot be read.
    ASSERT_TRUE(file.save(sample(), prompt));
    Preferences again;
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
    // The faulty line was the only setting besides the version, so nothing but defaults remains.
    EXPECT_EQ(preferences, Preferences());
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_NE(prompt.boxes[0].text.find("line 2"), std::string::npos) << prompt.boxes[0].text;
    EXPECT_NE(prompt.boxes[0].text.find("preferences.ini.bak-"), std::string::npos) << prompt.boxes[0].text;
    const auto kept = folder.filesStartingWith("preferences.ini.bak-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(TempFolder::readFile(kept[0]), damaged);

    // The command line tool or the next start reads the same file: it is not reported again.
    RecordingPrompt later;
    // A new object does the second load, so its silence cannot come from a flag kept inside
    // "file". The outcome is still Damaged because the original stays in place until something is
    // saved.
    EXPECT_EQ(PreferencesFile(folder.path()).load(preferences, later), PreferencesFile::Outcome::Damaged);
    EXPECT_TRUE(later.boxes.empty());

    ASSERT_TRUE(file.save(sample(), prompt));
    // Neither the second load nor the save made another copy.
    EXPECT_EQ(folder.filesStartingWith("preferences.ini.bak-").size(), 1u);
    EXPECT_EQ(PreferencesFile(folder.path()).load(preferences, later), PreferencesFile::Outcome::Read);
}

// A damaged file, a later version's and one larger than the program writes are kept aside whole
// and reported once; the program goes on with what could be read, the access record among it, and
// its next save writes that back.
TEST(PreferencesFile, WhatCanBeReadOfAFileKeptAsideIsUsedAndSavedAgain) {
    const std::string record = "argon2id$m=65536,t=3,p=1$0011$aabb";
    const std::string body = "access-password = " + record + "\n[preset]\nname = Kept\n";
    const struct {
        std::string name, text;
        PreferencesFile::Outcome outcome;
        std::string message;
        bool recordKept;
    } cases[] = {
        {"a 65-character name", "version = 1\n" + body + "[preset]\nname = " + std::string(65, 'n') + "\n",
         PreferencesFile::Outcome::Damaged,
         " is damaged: line 5: a preset name has 1 to 64 characters, so that preset was left "
         "out. It was kept as preferences.ini.bak-",
         true},
        {"a later version", "version = 7\n" + body + "future = 1\n", PreferencesFile::Outcome::LaterVersion,
         " was written by a later version of the program (version 7): this version uses what "
         "it understands of it. It was kept as preferences.ini.bak-",
         true},
        // Past any bound of the whole-file read, which stopped every start.
        {"a file larger than any bound", "version = 1\n" + body + std::string(kPreferencesMaxBytes * 64, ';'),
         PreferencesFile::Outcome::Damaged,
         " is damaged: it is larger than the program ever writes. It was kept as "
         "preferences.ini.bak-",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write("preferences.ini", c.text);
        RecordingPrompt prompt;
        PreferencesFile file(folder.path());
        Preferences preferences;
        EXPECT_EQ(file.load(preferences, prompt), c.outcome);
        ASSERT_EQ(prompt.boxes.size(), 1u);
        const std::string& text = prompt.boxes[0].text;
        // rfind() with position 0 tests whether the text starts with the path and message. The
        // rest of the copy's name is left open.
        EXPECT_EQ(text.rfind((folder / "preferences.ini").string() + c.message, 0), 0u) << text;
        // Reasons come without a final full stop and the message adds it; a doubled one would show
        // here.
        EXPECT_EQ(text.find(".."), std::string::npos) << text;
        const auto kept = folder.filesStartingWith("preferences.ini.bak-");
        ASSERT_EQ(kept.size(), 1u);
        // A plain truth test, so that a mismatch does not print the whole of a very large text.
        EXPECT_TRUE(TempFolder::readFile(kept[0]) == c.text) << "kept whole";
        EXPECT_EQ(preferences.value("access-password") != nullptr, c.recordKept);

        RecordingPrompt again;
        EXPECT_EQ(PreferencesFile(folder.path()).load(preferences, again), c.outcome);
        EXPECT_TRUE(again.boxes.empty()) << "reported once";

        ASSERT_TRUE(file.save(preferences, prompt));
        Preferences saved;
        // The outcome is now Read for the later version's file too, because the save replaced it
        // with one this version understands fully.
        EXPECT_EQ(PreferencesFile(folder.path()).load(saved, prompt), PreferencesFile::Outcome::Read);
        EXPECT_EQ(saved, preferences);
        // Saving made no second copy, so the one holding the original text is still the only one.
        EXPECT_EQ(folder.filesStartingWith("preferences.ini.bak-").size(), 1u);
    }
}

// The command line tool reads what it can and says so, and leaves the file as it is.
TEST(PreferencesFile, LeftAsItIsADamagedFileIsReadAsFarAsItGoes) {
    TempFolder folder;
    const std::string text = "version = 1\nhistory = soon\n[preset]\nname = Kept\n";
    folder.write("preferences.ini", text);
    RecordingPrompt prompt;
    Preferences preferences;
    // In this mode the caller still gets the outcome and the box, but the folder is not touched.
    EXPECT_EQ(PreferencesFile(folder.path(), PreferencesFile::Damaged::LeaveAsItIs).load(preferences, prompt),
              PreferencesFile::Outcome::Damaged);
    ASSERT_EQ(preferences.presets.size(), 1u);
    ASSERT_EQ(prompt.boxes.size(), 1u);
    // Compared in full, because the ending differs from the usual mode: it names no copy, as none
    // is made.
    EXPECT_EQ(prompt.boxes[0].text,
              (folder / "preferences.ini").string() +
                  " is damaged: line 2: \"history\" is not a number. What could be read of it is "
                  "used.");
    EXPECT_EQ(folder.read("preferences.ini"), text);
    EXPECT_TRUE(folder.filesStartingWith("preferences.ini.bak-").empty());
}

TEST(PreferencesFile, AFileThatCannotBeReadIsNeverReplaced) {
    TempFolder folder;
    // A directory under the file's name makes reading fail without any change to permissions.
    std::filesystem::create_directory(folder / "preferences.ini");
    RecordingPrompt prompt;
    PreferencesFile file(folder.path());
    Preferences preferences;
    EXPECT_EQ(file.load(preferences, prompt), PreferencesFile::Outcome::Unreadable);
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_NE(prompt.boxes[0].text.find("preferences.ini"), std::string::npos);
    // The same object that failed to load must refuse to save, since replacing content it could
    // not read might destroy it. The refusal shows a box of its own, the second one.
    EXPECT_FALSE(file.save(sample(), prompt));
    EXPECT_EQ(prompt.boxes.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "preferences.ini"));
}
