/*
 * Tests how generator presets are captured from the settings, applied to later settings, and
 * named. capturePreset keeps the ticked sets, each with its minimum count and a digest of its
 * characters; applyPreset finds them again in the list it is given, and returns a PresetMismatch
 * naming those deleted or changed since. Most tests start from the default settings, alter one
 * side between the two calls and compare the outcome.
 */
#include "core/engine/GeneratorPreset.h"

#include <gtest/gtest.h>

#include "core/PresetRules.h"
#include "core/storage/SettingsFile.h"

namespace {

SavedSettings defaults() {
    SavedSettings settings;
    setDefaultSettings(settings);
    return settings;
}

// Keeps the order of the list, so a whole selection compares as one vector: {1, 0, 1, 1} means
// that only the second set is off.
std::vector<std::uint8_t> ticks(const SavedSettings& settings) {
    std::vector<std::uint8_t> selected;
    for (const CharacterSet& set : settings.characterSets) selected.push_back(set.selected);
    return selected;
}

}  // namespace

TEST(GeneratorPreset, ChoosingASavedPresetBringsBackEveryRule) {
    SavedSettings settings = defaults();
    settings.characterSets[1].selected = 0;
    settings.characterSets[2].minCount = 7;
    settings.passwordLength = 33;
    settings.excludeDuplicateCharacters = true;
    const GeneratorPreset saved = capturePreset(settings, 5, "Long");
    // Only ticked sets are stored: four by default, less the one unticked above.
    ASSERT_EQ(saved.sets.size(), 3u);

    // Fresh defaults, so the changed values found below can only have come from the preset.
    SavedSettings later = defaults();
    std::int32_t count = 1;
    const PresetMismatch mismatch = applyPreset(saved, later, count);
    EXPECT_TRUE(mismatch.empty());
    // The second set was ticked in the defaults and is now off: applying replaces the selection
    // instead of adding to it.
    EXPECT_EQ(ticks(later), (std::vector<std::uint8_t>{1, 0, 1, 1}));
    EXPECT_EQ(later.characterSets[2].minCount, 7);
    EXPECT_EQ(later.passwordLength, 33);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(later.excludeDuplicateCharacters, 1);
    EXPECT_EQ(later.excludeDuplicatePasswords, 0);
}

TEST(GeneratorPreset, DeletedAndChangedSetsAreNamedAndWhatIsLeftIsUsed) {
    SavedSettings settings = defaults();
    const GeneratorPreset saved = capturePreset(settings, 1, "All four");

    SavedSettings later = defaults();
    // The symbols move from index 3 to index 2, which is where the next line changes them.
    later.characterSets.erase(later.characterSets.begin() + 2);  // "Digits" deleted
    later.characterSets[2].codes.push_back(64);                  // '@' added to the symbols
    // Everything is unticked, so the ticks found afterwards were set by applyPreset.
    for (CharacterSet& set : later.characterSets) set.selected = 0;

    std::int32_t count = 1;
    const PresetMismatch mismatch = applyPreset(saved, later, count);
    EXPECT_EQ(mismatch.deletedSets, std::vector<std::string>{"Digits"});
    EXPECT_EQ(mismatch.changedSets, std::vector<std::string>{"Special symbols"});
    // The symbols are ticked although their characters no longer match: a changed set is reported
    // but still used.
    EXPECT_EQ(ticks(later), (std::vector<std::uint8_t>{1, 1, 1}));

    const std::string text = presetMismatchText("All four", mismatch);
    EXPECT_NE(text.find("\"Digits\" was deleted"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Special symbols\" was changed"), std::string::npos) << text;
}

TEST(GeneratorPreset, ASetIsKnownByItsCharactersNotByTheirOrderInTheListOfSets) {
    SavedSettings settings = defaults();
    const GeneratorPreset saved = capturePreset(settings, 1, "Mine");
    // The first and last sets trade places; a preset that stored positions would now pick the
    // wrong ones.
    std::swap(settings.characterSets[0], settings.characterSets[3]);
    std::int32_t count = 1;
    EXPECT_TRUE(applyPreset(saved, settings, count).empty());
    CharacterSet renamedCopy = settings.characterSets[0];
    EXPECT_EQ(setDigest(renamedCopy), saved.sets[3].digest);
    // Losing a single character is enough to give another digest.
    renamedCopy.codes.pop_back();
    EXPECT_NE(setDigest(renamedCopy), saved.sets[3].digest);
}

TEST(GeneratorPreset, ValuesOutOfRangeAreBroughtIntoRangeWhenApplied) {
    GeneratorPreset preset;
    preset.name = "Odd";
    // Each value lies outside its range: 5000 comes down to 1024, a count of 0 goes up to 1, and a
    // minimum of 99 comes down to 10.
    preset.passwordLength = 5000;
    preset.passwordCount = 0;
    SavedSettings settings = defaults();
    preset.sets.push_back({"Digits", setDigest(settings.characterSets[2]), 99});
    std::int32_t count = 7;
    applyPreset(preset, settings, count);
    EXPECT_EQ(settings.passwordLength, 1024);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(settings.characterSets[2].minCount, 10);
    EXPECT_EQ(ticks(settings), (std::vector<std::uint8_t>{0, 0, 1, 0}));
}

TEST(GeneratorPreset, NamesAreOneToSixtyFourCharactersAndUnique) {
    std::vector<GeneratorPreset> presets(1);
    presets[0].name = "Web Sites";
    // Covers both sides of the length limit, the reserved name and an existing one in other letter
    // case, a control character, and a byte above 127, which is allowed.
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"", false},           {std::string(64, 'x'), true}, {std::string(65, 'x'), false},
        {"Default", false},    {"DEFAULT", false},           {"web sites", false},
        {"Web Sites 2", true}, {"tab\there", false},         {"Caf\xE9", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!presetNameProblem(c.name, presets).has_value(), c.accepted) << "name: " << c.name;
    // The search ignores letter case and returns a pointer into the vector itself, not to a copy.
    // "Default" is reserved but not stored, so looking it up gives null.
    EXPECT_EQ(findPreset(presets, "WEB SITES"), &presets[0]);
    EXPECT_EQ(findPreset(presets, "Default"), nullptr);
}
