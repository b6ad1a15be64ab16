/*
 * Checks how the rules for passwords made of words are kept: in the preferences text, in presets,
 * and as a chosen word list file. Preferences are written and parsed back, and faulty lines are
 * parsed to see what survives them. Presets are captured from one set of settings and applied to
 * another. A word list is remembered by path and digest and read again at each use, so a file that
 * has changed or gone is noticed and replaced by the built-in list.
 */
#include <gtest/gtest.h>

#include "core/PresetRules.h"
#include "core/storage/PreferencesFile.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/WordListFile.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

namespace {

GeneratorPreset wordPreset(std::string name, PassphraseRules rules, WordListChoice list = {}) {
    GeneratorPreset preset;
    preset.name = std::move(name);
    preset.passphrases = true;
    preset.passphraseRules = std::move(rules);
    preset.wordList = std::move(list);
    preset.passwordCount = 4;
    preset.excludeDuplicatePasswords = true;
    return preset;
}

}  // namespace

TEST(WordRulesInPreferences, PageRulesAndWordPresetsReadBackTheSame) {
    Preferences written;
    written.passphrases = true;
    written.passphraseRules = {9, " ", true, false};
    // The two bytes of the umlaut, and the percent sign in the preset's path below, can only come
    // back if they are escaped, because the text may hold nothing but printable ASCII and line
    // ends.
    written.wordList = {"/home/me/Listen/W\xC3\xB6rter.txt", "0123456789abcdef"};
    written.presets = {wordPreset("Wi-Fi", {5, "", false, true}),
                       wordPreset("Dots", {64, ".", true, true}, {"C:\\Words 100%.txt", "fedcba9876543210"})};
    // A copy of the first preset switched to characters, which still carries its word rules.
    written.presets.push_back(written.presets[0]);
    written.presets[2].name = "Characters";
    written.presets[2].passphrases = false;
    written.activePreset = "Dots";
    const std::string text = serializePreferences(written);
    Preferences read;
    ASSERT_EQ(parsePreferences(text, read), std::nullopt) << text;
    EXPECT_EQ(read, written) << text;
    // An empty value means no separator, so a space has to be written as %20 to be told apart from
    // it.
    EXPECT_NE(text.find("separator = %20\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("generate = words\r\n"), std::string::npos) << text;
    for (char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F));
}

// Numbers out of range are moved to the nearest limit without a fault: 0 words become 1 and 1000
// become 64. A value that cannot be read is reported and leaves the default at the top of the
// file, but inside a preset it drops that preset.
TEST(WordRulesInPreferences, BadWordRulesCostTheirLineOrTheirPreset) {
    struct Case {
        std::string lines;
        std::string fault;  // empty: read whole
        PassphraseRules top;
        std::size_t presets;
    } cases[] = {
        {"words = 0\n", "", {1, "-", false, false}, 1},
        {"words = 1000\nseparator = \ncapitalize = 2\n", "", {64, "", true, false}, 1},
        {"separator = ab\n", "line 2: the separator is not one character or none", {}, 1},
        {"generate = letters\n", "line 2: \"generate\" is not words or characters", {}, 1},
        {"[preset]\nname = Bad\nseparator = %2D%2D\n",
         "line 4: the separator is not one character or none, so that preset was left out",
         {},
         1},
        {"[preset]\nname = Bad\nword-list-digest = xyz\n",
         "line 4: the word list's digest is not 16 hex digits, so that preset was left out",
         {},
         1},
    };
    for (const Case& c : cases) {
        const std::string text =
            "version = 1\n" + c.lines + "[preset]\nname = Good\ngenerate = words\nwords = 3\n";
        Preferences read;
        EXPECT_EQ(parsePreferences(text, read).value_or(""), c.fault) << c.lines;
        EXPECT_EQ(read.passphraseRules, c.top) << c.lines;
        ASSERT_EQ(read.presets.size(), c.presets) << c.lines;
        EXPECT_TRUE(read.presets.back().passphrases);
        EXPECT_EQ(read.presets.back().passphraseRules.wordCount, 3);
    }
}

TEST(WordRulesInPreferences, AWordPresetKeepsTheSetsAsTheyAre) {
    SavedSettings settings;
    setDefaultSettings(settings);
    // Differs from the defaults, so the comparison of the character sets at the end would notice
    // if the word preset had carried them along.
    settings.characterSets[1].selected = 0;
    settings.excludeDuplicatePasswords = true;
    const PassphraseChoice words{true, {7, "_", true, true}, {"list.txt", "0011223344556677"}};
    const GeneratorPreset preset = capturePreset(settings, 12, "Words", words);
    EXPECT_TRUE(preset.passphrases);
    EXPECT_TRUE(preset.sets.empty());
    EXPECT_EQ(preset.passwordCount, 12);

    SavedSettings later;
    setDefaultSettings(later);
    const SavedSettings before = later;
    std::int32_t count = 1;
    PassphraseChoice applied;
    // Applying hands over the word rules, the count and the duplicates setting; the sets and the
    // password length must stay as they were.
    EXPECT_TRUE(applyPreset(preset, later, count, &applied).empty());
    EXPECT_EQ(applied, words);
    EXPECT_EQ(count, 12);
    EXPECT_TRUE(later.excludeDuplicatePasswords);
    EXPECT_EQ(later.characterSets, before.characterSets);
    EXPECT_EQ(later.passwordLength, before.passwordLength);

    // A password preset turns the page back to characters and keeps the word rules.
    const GeneratorPreset characters = capturePreset(settings, 2, "Chars");
    applyPreset(characters, later, count, &applied);
    EXPECT_FALSE(applied.passphrases);
    EXPECT_EQ(applied.rules, words.rules);
}

TEST(ChosenWordList, IsReadWhenUsedAndTheBuiltInListStandsInWhenItCannotBe) {
    TempFolder folder;
    folder.write("words.txt", "alpha\nbeta\ngamma\n");
    RecordingPrompt prompt;
    WordListChoice choice;
    std::shared_ptr<const WordList> words;
    ASSERT_TRUE(chooseWordListFile(folder / "words.txt", choice, words, prompt));
    EXPECT_EQ(words->words, (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(choice.digest.size(), 16u);
    EXPECT_TRUE(prompt.boxes.empty());
    // The unchanged file still matches the digest taken when it was chosen, so its own three words
    // are used and nothing is said.
    EXPECT_EQ(loadChosenWordList(choice, prompt)->words.size(), 3u);
    EXPECT_TRUE(prompt.boxes.empty());

    struct Case {
        const char* what;
        std::string bytes;  // empty: the file is removed
        std::string said;
    } cases[] = {
        {"changed", "alpha\nbeta\n", "has changed since it was chosen."},
        {"gone", "", "is gone."},
    };
    // The order matters: the first case overwrites the file with two words, the second removes it.
    // The choice itself is not touched by either, so both are judged by the digest of the original
    // three words.
    for (const Case& c : cases) {
        if (c.bytes.empty())
            std::filesystem::remove(folder / "words.txt");
        else
            folder.write("words.txt", c.bytes);
        RecordingPrompt told;
        EXPECT_EQ(loadChosenWordList(choice, told), builtInWordList()) << c.what;
        ASSERT_EQ(told.boxes.size(), 1u) << c.what;
        EXPECT_NE(told.boxes[0].text.find(c.said + " The built-in word list is used."), std::string::npos)
            << told.boxes[0].text;
    }

    // A file whose words are refused is not chosen, and nothing changes.
    folder.write("bad.txt", "alpha\nbe\x02ta\n");
    RecordingPrompt refused;
    EXPECT_FALSE(chooseWordListFile(folder / "bad.txt", choice, words, refused));
    ASSERT_EQ(refused.boxes.size(), 1u);
    EXPECT_NE(refused.boxes[0].text.find("cannot be used: Line 2 holds a control character."),
              std::string::npos)
        << refused.boxes[0].text;
    // The refused file has left the earlier choice alone. The three words are still there although
    // words.txt itself was removed above, because the list is held in memory.
    EXPECT_EQ(words->words.size(), 3u);
    EXPECT_EQ(wordListPath(choice.path), folder / "words.txt");
}
