/*
 * Exercises the editing of character sets on plain settings data: tidying and checking a typed
 * name, then adding, modifying and removing sets. Most tests start from the default settings,
 * whose four built-in sets hold indices 0 to 3, so the sets a test adds begin at index 4. The
 * removal and deletion cases rely on that numbering.
 */
#include "core/engine/SetEditing.h"
#include "core/storage/SettingsFile.h"

#include <gtest/gtest.h>

namespace {

// Goes through addSet, so the named sets follow the built-in ones in the order given. Each gets a
// minimum of 1 and the single code 'x', since only names and positions matter to the callers.
SavedSettings defaultsPlus(std::initializer_list<const char*> userSets) {
    SavedSettings settings;
    setDefaultSettings(settings);
    for (const char* name : userSets) addSet(settings.characterSets, {name, 1, {'x'}});
    return settings;
}

std::vector<std::string> names(const SavedSettings& settings) {
    std::vector<std::string> all;
    for (const CharacterSet& set : settings.characterSets) all.push_back(set.name);
    return all;
}

}  // namespace

TEST(SetEditing, NamesLoseTheirOuterSpacesOnly) {
    // Only the space character is stripped: in "\tHex " the trailing space goes, but the leading
    // tab stays. Spaces inside the name are kept as typed.
    const std::pair<const char*, const char*> cases[] = {
        {"Hex", "Hex"},   {"  Hex  ", "Hex"},   {"   ", ""},         {"", ""},
        {" Hex ", "Hex"}, {"My set", "My set"}, {"\tHex ", "\tHex"}, {"  a  b  ", "a  b"},
    };
    for (const auto& [typed, stored] : cases) EXPECT_EQ(stripSpaces(typed), stored) << '"' << typed << '"';
}

TEST(SetEditing, OkRefusesInOrderAndComparesNamesOnlyWhenAdding) {
    const SavedSettings settings = defaultsPlus({"\xE9t\xE9"});
    const EditorRefusal enterName{kWarningCaption, kEnterSetNameText};
    const EditorRefusal emptySet{kWarningCaption, kEmptySetText};
    const EditorRefusal inUse{kWarningCaption, kSetNameInUseText};
    struct Case {
        const char* name;  // as stripped
        std::vector<std::int32_t> codes;
        bool adding;
        std::optional<EditorRefusal> refusal;
    };
    // The checks run in a fixed order: missing name, then empty set, then name in use. A case that
    // breaks two rules shows which one wins, as with an empty name and no codes, which reports the
    // name.
    const Case cases[] = {
        {"", {}, true, enterName},
        {"", {'a'}, false, enterName},
        {"Hex", {}, true, emptySet},
        {"Digits", {}, true, emptySet},  // the empty set is reported before the name in use
        {"digits", {'0'}, true, inUse},
        {"DIGITS", {'0'}, true, inUse},
        {"Digits", {'0'}, false, std::nullopt},  // modifying never reports its own name
        {"Digit", {'0'}, true, std::nullopt},
        {"Hex", {'0', 'A'}, true, std::nullopt},
        {"\xC9T\xC9", {'e'}, true, inUse},  // letters of the code page fold too
        {"special SYMBOLS", {'!'}, true, inUse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkSetBeforeOk(c.name, c.codes, c.adding, settings.characterSets), c.refusal) << c.name;
}

TEST(SetEditing, CaseFoldingOfTheCodePage) {
    // The distance between the cases varies: 0xE0 folds to 0xC0, 0x9A to 0x8A, and 0xFF to 0x9F.
    // 0xF7 and 0xDF must come back unchanged, so subtracting 0x20 from the whole upper range would
    // be wrong.
    const std::pair<const char*, const char*> cases[] = {
        {"abc xyz", "ABC XYZ"},   {"\xE0\xFE", "\xC0\xDE"},
        {"\xF7\xDF", "\xF7\xDF"}, {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},
        {"0-9_!", "0-9_!"},
    };
    for (const auto& [text, upper] : cases) EXPECT_EQ(upperCase1252(text), upper) << text;
}

TEST(SetEditing, AddedSetsComeLastUntickedAndModifiedSetsKeepTheirTick) {
    SavedSettings settings = defaultsPlus({});
    // The minimum of 25 is cut to 10, and the codes F, A, 0, 9, A are stored sorted with the
    // repeated A dropped.
    addSet(settings.characterSets, {"Hex", 25, {'F', 'A', '0', '9', 'A'}});
    ASSERT_EQ(settings.characterSets.size(), 5u);
    const CharacterSet& hex = settings.characterSets[4];
    EXPECT_EQ(hex.name, "Hex");
    EXPECT_EQ(hex.minCount, 10) << "kept in 0..10";
    EXPECT_EQ(hex.selected, 0);
    EXPECT_EQ(hex.codes, (std::vector<std::int32_t>{'0', '9', 'A', 'F'}));

    // Index 2 is the built-in Digits set, ticked by default; the edit replaces its minimum and
    // codes but leaves the tick alone.
    modifySet(settings.characterSets, 2, {"Digits", 5, {'1', '0'}});
    const CharacterSet& digits = settings.characterSets[2];
    EXPECT_EQ(digits.minCount, 5);
    EXPECT_EQ(digits.selected, 1);
    EXPECT_EQ(digits.codes, (std::vector<std::int32_t>{'0', '1'}));

    modifySet(settings.characterSets, 9, {"Nothing", 1, {'z'}});
    EXPECT_EQ(settings.characterSets.size(), 5u) << "an index past the end changes nothing";
}

TEST(SetEditing, RemovingSelectedSetsKeepsTheRestInOrder) {
    struct Case {
        const char* label;
        std::vector<std::int32_t> indices;
        std::vector<std::string> left;
    };
    const std::string u = "Upper Case Letters", l = "Lower Case Letters", d = "Digits", s = "Special symbols";
    // Indices refer to the list as it was before the call. Removing 4 and 6 takes "five" and
    // "seven"; if 6 were looked up after "five" had gone, it would hit "eight". An index past the
    // end is skipped while the valid ones beside it still count.
    const Case cases[] = {
        {"rows 5 and 7", {4, 6}, {u, l, d, s, "six", "eight"}},
        {"rows 5 to 8", {4, 5, 6, 7}, {u, l, d, s}},
        {"row 8", {7}, {u, l, d, s, "five", "six", "seven"}},
        {"none", {}, {u, l, d, s, "five", "six", "seven", "eight"}},
        {"past the end", {4, 40}, {u, l, d, s, "six", "seven", "eight"}},
    };
    for (const Case& c : cases) {
        SavedSettings settings = defaultsPlus({"five", "six", "seven", "eight"});
        removeSets(settings.characterSets, c.indices);
        EXPECT_EQ(names(settings), c.left) << c.label;
        EXPECT_EQ(settings.characterSets.size(), c.left.size()) << c.label;
    }
}

TEST(SetEditing, DeleteIsOfferedOnlyWithoutBuiltInSets) {
    struct Case {
        std::vector<std::int32_t> selected;
        bool deletable;
    };
    // With four built-in sets, index 3 is the last protected one and 4 the first that may go. An
    // empty selection offers nothing to delete.
    const Case cases[] = {
        {{}, false},    {{0}, false},    {{3}, false},    {{0, 1, 2, 3}, false}, {{4}, true},
        {{4, 6}, true}, {{3, 4}, false}, {{0, 7}, false},  // mixed: the built-in set would go too
    };
    for (const Case& c : cases)
        EXPECT_EQ(canDeleteSets(c.selected, 4), c.deletable) << ::testing::PrintToString(c.selected);
    EXPECT_TRUE(canDeleteSets({0}, 0)) << "without built-in sets any set may go";
}
