/*
 * Feeds small tables of entries to two functions and compares what comes back. validateEntry turns
 * an entry's one or two texts into a pair of codes or gives a refusal, and convertEntry rewrites
 * the texts in place from characters to decimal codes or back. An entry is read according to its
 * form: "97" as ascii and "a" as symbolic both stand for code 97. The two functions check
 * differently, so the same texts can be refused by one and accepted by the other, or refused with
 * another message.
 */
#include "core/engine/CharacterEntry.h"

#include <gtest/gtest.h>

namespace {

constexpr CodeForm kSymbolic = CodeForm::symbolic;
constexpr CodeForm kAscii = CodeForm::ascii;

// A single entry leaves the second text empty; validateEntry then reports its one code as both
// ends, so "a" gives {97, 97}.
CharacterEntry single(std::string text, CodeForm form) {
    return {std::move(text), "", false, form};
}
CharacterEntry range(std::string first, std::string last, CodeForm form) {
    return {std::move(first), std::move(last), true, form};
}

// Names all four fields of an entry. That makes the result useful in failure messages and also
// lets the form-switching test compare two whole entries by comparing their descriptions.
std::string describe(const CharacterEntry& entry) {
    return (entry.range ? "range '" : "single '") + entry.firstText + "' '" + entry.secondText + "' " +
           (entry.form == kSymbolic ? "symbolic" : "ascii");
}

const EditorRefusal kNoCharacters{kAttentionCaption, kNoCharactersText};
// Refusals are compared by caption and text together, so a single entry of bad length and a range
// with a bad end are told apart although both concern wrong characters.
const EditorRefusal kOneOnly{kIncorrectCharactersCaption, kOneCharacterOnlyText};
const EditorRefusal kBadAscii{kAttentionCaption, kIncorrectAsciiCodeText};
const EditorRefusal kBadCharacters{kAttentionCaption, kIncorrectCharactersText};
const EditorRefusal kBadRange{kAttentionCaption, kIncorrectRangeText};

}  // namespace

TEST(CharacterEntry, OkAcceptsCodesOneTo255AndRefusesTheRestInOrder) {
    struct Case {
        CharacterEntry entry;
        std::optional<EditorRefusal> refusal;
        EnteredCodes codes;
    };
    // Missing text is refused first, then a bad character or code, and the order of the ends last,
    // so {z, a} gets the range message only because both ends are good by themselves. Leading
    // zeros are accepted: "007" is code 7. A space typed as a character is refused while its code
    // 32 is accepted. In a range, a bad code such as "300" gets the character message, not the
    // ASCII one.
    const Case cases[] = {
        {single("a", kSymbolic), std::nullopt, {97, 97}},
        {single("97", kAscii), std::nullopt, {97, 97}},
        {single(" ", kSymbolic), kOneOnly, {}},
        {single("32", kAscii), std::nullopt, {32, 32}},
        {single("ab", kSymbolic), kOneOnly, {}},
        {single("\xE9", kSymbolic), std::nullopt, {0xE9, 0xE9}},
        {single("0", kAscii), kBadAscii, {}},
        {single("256", kAscii), kBadAscii, {}},
        {single("1000", kAscii), kBadAscii, {}},
        {single("1a", kAscii), kBadAscii, {}},
        {single("255", kAscii), std::nullopt, {255, 255}},
        {single("007", kAscii), std::nullopt, {7, 7}},
        {single("", kSymbolic), kNoCharacters, {}},
        {single("", kAscii), kNoCharacters, {}},
        {range("a", "z", kSymbolic), std::nullopt, {97, 122}},
        {range("z", "a", kSymbolic), kBadRange, {}},
        {range("k", "k", kSymbolic), std::nullopt, {107, 107}},
        {range("48", "57", kAscii), std::nullopt, {48, 57}},
        {range("57", "48", kAscii), kBadRange, {}},
        {range("a", "", kSymbolic), kNoCharacters, {}},
        {range("", "z", kSymbolic), kNoCharacters, {}},
        {range("ab", "z", kSymbolic), kBadCharacters, {}},
        {range("a", " ", kSymbolic), kBadCharacters, {}},
        {range("1", "300", kAscii), kBadCharacters, {}},
        {range("x", "9", kAscii), kBadCharacters, {}},
        {range("1", "255", kAscii), std::nullopt, {1, 255}},
    };
    for (const Case& c : cases) {
        EnteredCodes codes;
        EXPECT_EQ(validateEntry(c.entry, codes), c.refusal) << describe(c.entry);
        // The codes have a meaning only after an accepted entry, so a refused case leaves its
        // expected codes at their defaults and they are not compared.
        if (!c.refusal) EXPECT_EQ(codes, c.codes) << describe(c.entry);
    }
}

TEST(CharacterEntry, SwitchingTheFormRewritesTheTextsOrKeepsEverything) {
    struct Case {
        CharacterEntry entry;
        CodeForm target;
        std::optional<EditorRefusal> refusal;
        CharacterEntry after;  // equal to `entry` with its form unchanged on a refusal
    };
    // Empty texts pass through as they are, so a half-filled range can be switched: {65, ""}
    // becomes {A, ""}. Order is checked only on the way from codes to characters: {90, 65} is
    // refused, while {z, a} becomes {122, 97}. A text of two characters in a range is refused with
    // the range message here, where validateEntry uses the character message.
    const Case cases[] = {
        {single("65", kAscii), kSymbolic, std::nullopt, single("A", kSymbolic)},
        {single("A", kSymbolic), kAscii, std::nullopt, single("65", kAscii)},
        {single("32", kAscii), kSymbolic, std::nullopt, single(" ", kSymbolic)},
        {single("007", kAscii), kSymbolic, std::nullopt, single("\x07", kSymbolic)},
        {single("", kAscii), kSymbolic, std::nullopt, single("", kSymbolic)},
        {single("", kSymbolic), kAscii, std::nullopt, single("", kAscii)},
        {range("", "", kAscii), kSymbolic, std::nullopt, range("", "", kSymbolic)},
        {single("ab", kAscii), kAscii, std::nullopt, single("ab", kAscii)},  // already in that form
        {single("ab", kSymbolic), kAscii, kBadCharacters, single("ab", kSymbolic)},
        {single(" ", kSymbolic), kAscii, kBadCharacters, single(" ", kSymbolic)},
        {single("300", kAscii), kSymbolic, kBadAscii, single("300", kAscii)},
        {range("65", "300", kAscii), kSymbolic, kBadAscii, range("65", "300", kAscii)},
        {range("300", "65", kAscii), kSymbolic, kBadAscii, range("300", "65", kAscii)},
        {range("90", "65", kAscii), kSymbolic, kBadRange, range("90", "65", kAscii)},
        {range("48", "57", kAscii), kSymbolic, std::nullopt, range("0", "9", kSymbolic)},
        {range("65", "", kAscii), kSymbolic, std::nullopt, range("A", "", kSymbolic)},
        {range("", "66", kAscii), kSymbolic, std::nullopt, range("", "B", kSymbolic)},
        {range("ab", "z", kSymbolic), kAscii, kBadRange, range("ab", "z", kSymbolic)},
        {range("a", "yz", kSymbolic), kAscii, kBadRange, range("a", "yz", kSymbolic)},
        {range("z", "a", kSymbolic), kAscii, std::nullopt, range("122", "97", kAscii)},  // OK checks order
        {range("-", "/", kSymbolic), kAscii, std::nullopt, range("45", "47", kAscii)},
    };
    for (const Case& c : cases) {
        // convertEntry changes its argument, so it works on a copy and the untouched case still
        // names the input in messages.
        CharacterEntry entry = c.entry;
        EXPECT_EQ(convertEntry(entry, c.target), c.refusal) << describe(c.entry);
        // Checked after refusals too: a refused switch must leave both texts and the form as they
        // were, with no half-converted range.
        EXPECT_EQ(describe(entry), describe(c.after)) << describe(c.entry);
    }
}

TEST(CharacterEntry, LineBreaksAreNeverCharactersOfASet) {
    struct Case {
        CharacterEntry entry;
        EditorRefusal refusal;
    };
    // Codes 10 and 13 fall within 1 to 255, so they need a rule of their own. The message follows
    // the way they were entered: a single code gets the ASCII refusal, a single typed break the
    // one-character refusal, and a range with a break at either end the character refusal.
    for (const Case& c : {
             Case{single("10", kAscii), kBadAscii},
             Case{single("13", kAscii), kBadAscii},
             Case{single("\n", kSymbolic), kOneOnly},
             Case{single("\r", kSymbolic), kOneOnly},
             Case{range("10", "20", kAscii), kBadCharacters},
             Case{range("1", "13", kAscii), kBadCharacters},
             Case{range("\r", "a", kSymbolic), kBadCharacters},
         }) {
        // The value -1 cannot come from an accepted entry, so finding it again shows that a
        // refusal wrote nothing to the output.
        EnteredCodes codes{-1, -1};
        EXPECT_EQ(validateEntry(c.entry, codes), c.refusal) << describe(c.entry);
        EXPECT_EQ(codes, (EnteredCodes{-1, -1})) << describe(c.entry);
    }
    // Shown as characters, the codes would put a line break into the box.
    CharacterEntry typed = range("9", "10", kAscii);
    // The first end, 9, could be converted by itself; the refusal comes from the second. The text
    // must still read "9" afterwards, which shows that both ends are checked before either is
    // rewritten.
    EXPECT_EQ(convertEntry(typed, kSymbolic), kBadAscii);
    EXPECT_EQ(typed.firstText, "9");
    EXPECT_EQ(typed.form, kAscii);
    // A range across them is a range of the characters around them (the set editor leaves the
    // breaks out when it adds the range).
    EnteredCodes codes;
    // Only the ends are checked, and 9 and 14 are both good, so the pair comes back whole with 10
    // and 13 still inside it.
    EXPECT_EQ(validateEntry(range("9", "14", kAscii), codes), std::nullopt);
    EXPECT_EQ(codes, (EnteredCodes{9, 14}));
}
