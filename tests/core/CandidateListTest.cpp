/*
 * Checks drawing from a list of codes while leaving out up to two of them. FixedIndex takes the
 * place of a random source: it decides which remaining candidate is drawn and records how many the
 * list said there were. The first test compares both the range and the drawn code with a table,
 * and the second walks through all indices to see the order of the candidates.
 */
#include "core/engine/CandidateList.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// Hands out a fixed index and remembers the range it was asked for.
struct FixedIndex {
    std::int32_t index = 0;
    // Stays -1 if no draw asks for an index, which matches no expected range.
    std::int32_t askedRange = -1;
    // The index is returned without checking it against n, so each case must give one below its
    // expected range.
    std::int32_t scaledClamped(std::int32_t n) {
        askedRange = n;
        return index;
    }
};

std::vector<std::int32_t> codesOf(const std::string& text) {
    std::vector<std::int32_t> codes;
    // Going through unsigned char keeps bytes above 127 as 128 to 255 where plain char is signed.
    for (unsigned char c : text) codes.push_back(c);
    return codes;
}

}  // namespace

TEST(CandidateList, DrawsTheIndexedCandidateAmongThoseNotExcluded) {
    struct Case {
        const char* label;
        std::vector<std::int32_t> codes;
        std::int32_t left, right;
        std::int32_t index;
        std::int32_t expectedRange;
        std::int32_t expectedCode;
    };
    // A side of -1 excludes nothing here. Leaving 'b' and 'd' out of "abcde" keeps a, c and e, so
    // the range is 3 and index 1 draws 'c'. 'A' + 0x100 has the same low byte as 'A' and is
    // excluded with it, leaving two. With "aa" and 'a' excluded nothing would be left, so the
    // range goes back to the full 2.
    const std::vector<Case> cases = {
        {"nothing excluded", codesOf("abcde"), -1, -1, 4, 5, 'e'},
        {"both sides, first left", codesOf("abcde"), 'b', 'd', 0, 3, 'a'},
        {"both sides, between them", codesOf("abcde"), 'b', 'd', 1, 3, 'c'},
        {"both sides, after them", codesOf("abcde"), 'd', 'b', 2, 3, 'e'},
        {"the same code on both sides counts once", codesOf("abcde"), 'c', 'c', 2, 4, 'd'},
        {"a code not in the list", codesOf("abcde"), 'z', -1, 4, 5, 'e'},
        {"every copy of a repeated code", codesOf("ababc"), 'a', -1, 1, 3, 'b'},
        {"copies of both codes", codesOf("abcabc"), 'a', 'c', 1, 2, 'b'},
        {"copies of both codes, last left", codesOf("cabcab"), 'a', 'c', 1, 2, 'b'},
        {"codes compare as bytes", {'A' + 0x100, 'B', 'C'}, 'A', -1, 0, 2, 'B'},
        {"all excluded: any of the whole list", codesOf("aa"), 'a', -1, 1, 2, 'a'},
    };
    for (const Case& c : cases) {
        const CandidateList list(c.codes);
        FixedIndex source{c.index};
        EXPECT_EQ(list.drawExcluding(source, c.left, c.right), c.expectedCode) << c.label;
        EXPECT_EQ(source.askedRange, c.expectedRange) << c.label;
    }
}

TEST(CandidateList, EveryIndexReachesADifferentCandidateInOrder) {
    // Walking all indices must visit the candidates left, each once, in list order.
    const CandidateList list(codesOf("xaybzaxc"));
    for (auto [left, right, expected] : std::vector<std::tuple<std::int32_t, std::int32_t, std::string>>{
             {'a', 'x', "ybzc"}, {-1, 'z', "xaybaxc"}, {'c', 'y', "xabzax"}}) {
        std::string drawn;
        // The expected text has one character per remaining candidate, so its length is also the
        // number of valid indices; repeated codes such as the two x's count separately.
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(expected.size()); ++i) {
            FixedIndex source{i};
            drawn.push_back(static_cast<char>(list.drawExcluding(source, left, right)));
        }
        EXPECT_EQ(drawn, expected) << static_cast<char>(left) << " " << static_cast<char>(right);
    }
}
