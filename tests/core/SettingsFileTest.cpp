/*
 * Fixes the byte layout of settings.dat and the behaviour of reading, writing, loading and saving
 * it. Two helpers build whole files by hand, so the expected bytes do not come from
 * serializeSettings(), the function they are compared with. The parsing tests work on strings in
 * memory, while the load and save tests use a TestInstallation with its folder, its prompt and the
 * file state that a load leaves for the next save. Damaged input must leave the settings as they
 * were, and the refused file must survive the save that follows.
 */
#include "core/storage/SettingsFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "core/JobOptions.h"
#include "core/storage/SettingsApply.h"
#include "tests/support/Installation.h"

namespace {

// A set is its name with a length, the minimum count, the number of codes, one byte and then four
// bytes for each code. "Digits" thus takes 4 + 6 + 4 + 4 + 1 + 40 = 59 bytes. Reading the codes as
// unsigned char keeps values above 127 from turning negative.
std::string setRecord(const std::string& name, std::int32_t minCount, const std::string& codes) {
    std::string bytes = lestr(name) + le32(minCount) + le32(static_cast<std::int32_t>(codes.size())) + '\x01';
    for (unsigned char c : codes) bytes += le32(c);
    return bytes;
}

// The file a fresh installation writes, field by field.
std::string defaultSettingsFile() {
    // The closing zero is added on its own because building a string from a literal stops before
    // its terminator. With it the header is 37 bytes long, and the six numbers after it bring the
    // options to offset 61.
    std::string b = std::string("QuillbrookTokenwerk settings.dat 3.1") + '\0';
    for (std::int32_t v : {20, 20, 600, 450, 1, 180}) b += le32(v);
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end.
    b += std::string("\x01\x00\x00", 3);
    b += lestr("");                                      // access password hash
    b += '\0' + le32(0);                                 // reserved
    b += le32(0x00470003) + le32(0) + le32(0);           // hot keys
    b += le32(1000) + le32(9) + "\x01\x01\x01";          // reserved
    b += le32(12) + "\x01\x01\x01" + le32(0);            // password length, reserved
    b += '\0';                                           // encryption off
    b += lestr("") + lestr("") + lestr("") + lestr("");  // salts and verifier
    b += le32(0) + le32(0) + le32(0);                    // seeds
    b += le32(4);
    b += setRecord("Upper Case Letters", 3, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    b += setRecord("Lower Case Letters", 3, "abcdefghijklmnopqrstuvwxyz");
    b += setRecord("Digits", 3, "0123456789");
    b += setRecord("Special symbols", 1, "!#$()*+,-.=_");
    b += le32(4) + std::string(4, '\0');
    // The last four numbers include the upper limit, 2147483646, and the digits of a number, 6.
    // They take 16 bytes, so they start at offset 553 of the 569.
    b += le32(0) + le32(2147483646) + le32(0) + le32(6);
    return b;
}

// A file in which every field holds a value of its own, none of them a default, built field by
// field as the layout describes it.
std::string everyFieldDistinctFile() {
    // Distinct values matter because two swapped fields with equal contents would go unnoticed.
    // Booleans cannot all differ, so neighbouring ones alternate instead.
    std::string b = std::string("QuillbrookTokenwerk settings.dat 3.1") + '\0';
    for (std::int32_t v : {101, 102, 603, 454, 3, 205}) b += le32(v);  // placement
    b += std::string("\x00\x01\x07", 3);                               // options, reserved
    b += lestr(std::string(64, 'C'));                                  // access password hash
    b += '\x09' + le32(-11);                                           // reserved
    b += le32(0x00480006) + le32(0x00410002) + le32(0x00420001);       // hot keys
    b += le32(1001) + le32(10) + "\x02\x03\x04";                       // reserved
    b += le32(777) + "\x05\x06\x07" + le32(-12);                       // password length, reserved
    b += '\x01';                                                       // encryption on
    b += lestr("vs") + lestr("ks") + lestr("is") + lestr(std::string(64, 'D'));
    b += le32(13) + le32(14) + le32(15);  // seeds
    b += le32(2);
    b += setRecord("First", 4, "abc");
    b += setRecord("Second", 0, "XYZ");
    b += le32(1) + std::string("\x01\x00\x01\x00", 4);  // built-in sets, duplicates
    b += le32(16) + le32(17017) + le32(-18) + le32(19);
    return b;
}

}  // namespace

TEST(SettingsFile, DefaultsAreWrittenInTheFileLayout) {
    TestInstallation install;
    setDefaultSettings(install.settings);
    ASSERT_TRUE(saveSettings(install.settings, install.files, install.prompt));
    EXPECT_EQ(install.folder.read("settings.dat"), defaultSettingsFile());
    // The size guards the helper itself, since the offsets used further down count on this exact
    // layout.
    EXPECT_EQ(defaultSettingsFile().size(), 569u);
    EXPECT_TRUE(install.prompt.boxes.empty());
}

TEST(SettingsFile, ReadingAndWritingAgainGivesTheSameBytes) {
    TestInstallation first;
    std::string file = defaultSettingsFile();
    // Non-default values in every kind of field, reserved ones included.
    SavedSettings edited;
    // Parsing the default file first gives the edits a complete set of values to start from.
    ASSERT_EQ(parseSettings(file, edited), SettingsParse::Ok);
    edited.accessPasswordHash = std::string(64, 'A');
    edited.reservedFlag1 = 7;
    edited.reservedInt2 = -3;
    edited.encryptStoredPasswords = true;
    edited.verifierSalt = "1Aa2Bb";
    edited.ivSeed = 32767;
    // The codes 200 and 201 lie outside ASCII, so a reader or writer that narrowed them to signed
    // characters would be noticed here.
    edited.characterSets.push_back({"Mine", 2, 0, {200, 201}});
    edited.excludeDuplicateNumbers = true;
    edited.numberDigits = 1024;
    const SavedSettings beforeWriting = edited;
    file = serializeSettings(edited);
    EXPECT_EQ(edited.characterSets, beforeWriting.characterSets) << "writing changes nothing it writes";

    first.folder.write("settings.dat", file);
    ASSERT_TRUE(loadSettings(first.settings, first.files, first.prompt));
    EXPECT_EQ(first.settings.accessPasswordHash.size(), 64u);
    EXPECT_EQ(first.settings.characterSets.size(), 5u);
    EXPECT_EQ(first.settings.characterSets.back().codes, (std::vector<std::int32_t>{200, 201}));
    ASSERT_TRUE(saveSettings(first.settings, first.files, first.prompt));
    EXPECT_EQ(first.folder.read("settings.dat"), file);
    // The dot at the end of the prefix leaves out settings.dat itself and finds just the files
    // named after it.
    EXPECT_TRUE(first.folder.filesStartingWith("settings.dat.").empty())
        << "a readable file is not kept aside";
}

TEST(SettingsFile, EveryFieldIsReadIntoItsPlaceAndWrittenBackFromIt) {
    const std::string file = everyFieldDistinctFile();
    SavedSettings settings;
    ASSERT_EQ(parseSettings(file, settings), SettingsParse::Ok);
    EXPECT_EQ(serializeSettings(settings), file);
    // A field read into the wrong place would still write back the same bytes: spot checks along
    // the whole layout.
    EXPECT_EQ(settings.leftPanelWidth, 205);
    EXPECT_EQ(settings.protectWithPassword, 1);
    EXPECT_EQ(settings.reservedFlag1, 7);
    EXPECT_EQ(settings.reservedInt1, -11);
    EXPECT_EQ(settings.fillSubmitHotKey, 0x00420001);
    EXPECT_EQ(settings.passwordLength, 777);
    // The last of the three reserved bytes is checked, so a group read in the wrong order or one
    // byte off would show.
    EXPECT_EQ(settings.reservedFlags4[2], 7);
    EXPECT_EQ(settings.encryptStoredPasswords, 1);
    EXPECT_EQ(settings.ivSalt, "is");
    EXPECT_EQ(settings.ivSeed, 15);
    ASSERT_EQ(settings.characterSets.size(), 2u);
    EXPECT_EQ(settings.characterSets[1].name, "Second");
    EXPECT_EQ(settings.builtInSetCount, 1);
    EXPECT_EQ(settings.excludeDuplicatePasswords, 0);
    EXPECT_EQ(settings.excludeDuplicateDigits, 1);
    EXPECT_EQ(settings.upperLimit, 17017);
    EXPECT_EQ(settings.reservedInt5, -18);
    EXPECT_EQ(settings.numberDigits, 19);
}

// A missing file is no error to the user: the load returns false, sets a flag, fills in the
// defaults and shows no message. The flag stays set until a save has created the file.
TEST(SettingsFile, AMissingFileGivesDefaultsUntilTheFirstSave) {
    TestInstallation install;
    EXPECT_FALSE(loadSettings(install.settings, install.files, install.prompt));
    EXPECT_TRUE(install.files.settingsFileMissing);
    EXPECT_EQ(install.settings.passwordLength, 12);
    EXPECT_EQ(install.settings.characterSets.size(), 4u);
    EXPECT_TRUE(install.prompt.boxes.empty());
    ASSERT_TRUE(saveSettings(install.settings, install.files, install.prompt));
    EXPECT_FALSE(install.files.settingsFileMissing);
}

// Sets are held in a growing list, so a reader that appended without clearing would leave 2 + 2 =
// 4 sets after parsing this file twice. Each case mixes the two ways of filling the settings in
// another order.
TEST(SettingsFile, ReadingOrSettingTheDefaultsAgainNeverDoublesTheSets) {
    // A file with two sets of its own, so that its sets can be told from the defaults.
    SavedSettings written;
    setDefaultSettings(written);
    written.characterSets.resize(2);
    written.characterSets[1].name = "Mine";
    const std::string file = serializeSettings(written);
    struct Case {
        const char* label;
        std::function<void(SavedSettings&)> steps;
        std::vector<std::string> names;
    };
    const std::vector<std::string> defaultNames = {"Upper Case Letters", "Lower Case Letters", "Digits",
                                                   "Special symbols"};
    // The first name also occurs among the defaults, so it takes the second name and the length of
    // the list to tell the two sources apart.
    const std::vector<std::string> fileNames = {"Upper Case Letters", "Mine"};
    const Case cases[] = {
        {"defaults twice", [](SavedSettings& s) { setDefaultSettings(s), setDefaultSettings(s); },
         defaultNames},
        {"parsed twice",
         [&](SavedSettings& s) {
             EXPECT_EQ(parseSettings(file, s), SettingsParse::Ok);
             EXPECT_EQ(parseSettings(file, s), SettingsParse::Ok);
         },
         fileNames},
        {"parsed over the defaults",
         [&](SavedSettings& s) {
             setDefaultSettings(s);
             EXPECT_EQ(parseSettings(file, s), SettingsParse::Ok);
         },
         fileNames},
        {"defaults over a parsed file",
         [&](SavedSettings& s) {
             EXPECT_EQ(parseSettings(file, s), SettingsParse::Ok);
             setDefaultSettings(s);
         },
         defaultNames},
    };
    for (const Case& c : cases) {
        SavedSettings settings;
        c.steps(settings);
        std::vector<std::string> names;
        for (const CharacterSet& set : settings.characterSets) names.push_back(set.name);
        EXPECT_EQ(names, c.names) << c.label;
        EXPECT_EQ(settings.characterSets.size(), c.names.size()) << c.label;
    }

    // The program's load, twice over the same object.
    TestInstallation install;
    // Repeats the check through loadSettings(), with the same settings object used for both loads.
    install.folder.write("settings.dat", file);
    ASSERT_TRUE(loadSettings(install.settings, install.files, install.prompt));
    ASSERT_TRUE(loadSettings(install.settings, install.files, install.prompt));
    EXPECT_EQ(install.settings.characterSets.size(), 2u);
}

TEST(SettingsFile, SetsAreWrittenWithTheCountOfTheirCodes) {
    TestInstallation install;
    setDefaultSettings(install.settings);
    install.settings.characterSets[2].codes.clear();
    const std::string bytes = serializeSettings(install.settings);
    // With its codes cleared, the set is written with a count of 0 and the name of the next set
    // follows right after the one byte. An old count of 10 would make a reader take the next set
    // for codes.
    EXPECT_NE(bytes.find(lestr("Digits") + le32(3) + le32(0) + '\x01' + lestr("Special symbols")),
              std::string::npos);
}

// What each option of settings.dat means to the program for the bytes a hand-edited file may hold,
// and what the program writes back: only 0 or 1.
TEST(SettingsFile, EachOptionMeansWhatItsByteSaysAndIsWrittenBackAsZeroOrOne) {
    // Besides 0 and 1, the bytes include 255, which is -1 as a signed char, so a test for values
    // above zero would go wrong on it.
    const std::uint8_t bytes[] = {0, 1, 2, 5, 255};
    // For the bytes above, in order.
    const std::vector<bool> anyButZero = {false, true, true, true, true};
    const std::vector<bool> onlyOne = {false, true, false, false, false};
    struct Option {
        const char* name;
        // The offsets follow from the layout: 37 bytes of header and 24 of placement give 61, and
        // the four duplicate flags come just before the last 16 bytes, at 549 to 552. A change to
        // the default sets moves those four.
        std::size_t offset;                              // in defaultSettingsFile()
        std::function<bool(const SavedSettings&)> seen;  // as the program takes it
        std::vector<bool> meaning;
    };
    const Option options[] = {
        {"start with Windows", 61,
         [](const SavedSettings& s) { return storedPageValues(s).startWithWindows == 1; }, anyButZero},
        {"protect with password", 62, [](const SavedSettings& s) { return storedPageValues(s).protect == 1; },
         anyButZero},
        {"encrypt stored passwords", 107,
         [](const SavedSettings& s) { return storedPageValues(s).encrypt == 1; }, anyButZero},
        {"exclude duplicate characters", 549,
         [](const SavedSettings& s) { return passwordJobOptions(s, 1).excludeDuplicateCharacters; }, onlyOne},
        {"exclude duplicate passwords", 550,
         [](const SavedSettings& s) { return passwordJobOptions(s, 1).excludeDuplicatePasswords; }, onlyOne},
        {"exclude duplicate digits", 551,
         [](const SavedSettings& s) { return numberJobOptions(s, 1, false).excludeDuplicateDigits; },
         onlyOne},
        {"exclude duplicate numbers", 552,
         [](const SavedSettings& s) { return numberJobOptions(s, 1, false).excludeDuplicateNumbers; },
         onlyOne},
    };
    const std::string defaults = defaultSettingsFile();
    for (const Option& option : options) {
        for (std::size_t i = 0; i < std::size(bytes); ++i) {
            const std::string label = std::string(option.name) + ", byte " + std::to_string(bytes[i]);
            std::string file = defaults;
            file[option.offset] = static_cast<char>(bytes[i]);
            SavedSettings settings;
            ASSERT_EQ(parseSettings(file, settings), SettingsParse::Ok) << label;
            EXPECT_EQ(option.seen(settings), option.meaning[i]) << label;

            // The expected file differs from the input in this one byte at most. A 5 at offset 61
            // is written back as 1, a 5 at offset 549 as 0.
            std::string written = file;
            written[option.offset] = option.meaning[i] ? '\x01' : '\x00';
            EXPECT_EQ(serializeSettings(settings), written) << label;
        }
    }
}

// The load refuses the file but leaves it in place, and the next save moves its content to a name
// of its own before writing. The bytes the user had are thus still there after the defaults are
// saved.
TEST(SettingsFile, UnreadableFilesAreRefusedAndKeptAsideBeforeTheNextSave) {
    std::string changedLetter = defaultSettingsFile();
    changedLetter[0] = 'q';  // case matters
    struct Case {
        const char* label;
        std::string bytes;
    };
    const std::string full = defaultSettingsFile();
    // The cuts fall at different depths: 36 bytes lack just the zero after the header, 300 end
    // inside the second set, which runs from 275 to 410, and 567 leave two of the last number's
    // four bytes.
    for (const Case& c :
         {Case{"empty", ""}, Case{"header only, no zero", full.substr(0, 36)},
          Case{"shorter than the header", full.substr(0, 20)}, Case{"changed letter", changedLetter},
          Case{"cut in the sets", full.substr(0, 300)}, Case{"last field cut", full.substr(0, 567)}}) {
        TestInstallation install;
        install.settings.passwordLength = 77;  // no default, so a read that fell back to one shows
        // The serialized settings from before the load show that a file failing halfway, such as
        // the one cut in the sets, has not left the fields it did read behind.
        const std::string held = serializeSettings(install.settings);
        install.folder.write("settings.dat", c.bytes);
        EXPECT_FALSE(loadSettings(install.settings, install.files, install.prompt)) << c.label;
        ASSERT_EQ(install.prompt.boxes.size(), 1u) << c.label;
        EXPECT_EQ(install.prompt.boxes[0].text, "Wrong settings.dat");
        EXPECT_EQ(install.prompt.boxes[0].caption, "Error");
        EXPECT_EQ(install.prompt.boxes[0].icon, kNoticeIcon);
        // Every field keeps the value it held.
        EXPECT_EQ(install.settings.passwordLength, 77) << c.label;
        EXPECT_EQ(serializeSettings(install.settings), held) << c.label;
        // The file is there but unreadable, which must not be confused with a missing one, since
        // in this case there is something to keep.
        EXPECT_FALSE(install.files.settingsFileMissing);

        setDefaultSettings(install.settings);
        ASSERT_TRUE(saveSettings(install.settings, install.files, install.prompt));
        const auto kept = install.folder.filesStartingWith("settings.dat.bak-");
        // Exactly one copy is expected, which holds because each case has an installation folder
        // of its own.
        ASSERT_EQ(kept.size(), 1u) << c.label;
        EXPECT_EQ(TempFolder::readFile(kept[0]), c.bytes) << c.label;
        // Once replaced by a readable file, later saves keep nothing more aside.
        ASSERT_TRUE(saveSettings(install.settings, install.files, install.prompt));
        EXPECT_EQ(install.folder.filesStartingWith("settings.dat.bak-").size(), 1u);
    }
}

TEST(SettingsFile, HostileCountsAndTruncationNeverReadPastTheEnd) {
    const std::string full = defaultSettingsFile();
    // Tries each length short of the full file, so a cut inside any field is covered. The test
    // asks only that the result is not Ok, not which refusal it is.
    for (std::size_t length = 0; length < full.size(); ++length) {
        SavedSettings settings;
        EXPECT_NE(parseSettings(full.substr(0, length), settings), SettingsParse::Ok) << length;
    }
    const std::size_t setCountAt = full.find(le32(4) + lestr("Upper Case Letters"));
    ASSERT_NE(setCountAt, std::string::npos);
    // A count of 5 is small enough to look real. The fifth set would take the 4 after the last set
    // as its name length, the four flags as its name and 0 as its minimum, and then find
    // 2147483646 as the number of codes, far more than the file holds.
    for (std::int32_t hostile : {-1, 2147483647, 5}) {
        std::string bytes = full;
        bytes.replace(setCountAt, 4, le32(hostile));
        SavedSettings settings;
        EXPECT_EQ(parseSettings(bytes, settings), SettingsParse::Damaged) << hostile;
    }
    // Skips the number of sets, the name length, the 18 letters of "Upper Case Letters" and the
    // minimum count, which leads to the number of codes in the first set.
    const std::size_t charCountAt = setCountAt + 4 + 4 + 18 + 4;
    // The real count is 26. The negative value must not slip past a check against an upper bound,
    // and the large one must be refused against the bytes that are left.
    for (std::int32_t hostile : {-26, 1000000000}) {
        std::string bytes = full;
        bytes.replace(charCountAt, 4, le32(hostile));
        SavedSettings settings;
        EXPECT_EQ(parseSettings(bytes, settings), SettingsParse::Damaged) << hostile;
    }
    std::string longName = full;
    // Overwrites the name length of the first set, which comes right after the number of sets. The
    // claimed two billion bytes are not in the file, so the result must be Damaged.
    longName.replace(setCountAt + 4, 4, le32(2000000000));
    SavedSettings settings;
    EXPECT_EQ(parseSettings(longName, settings), SettingsParse::Damaged);
}
