/*
 * Holds runPasswordJob to fixed results, to a slow reference version of the same algorithm, and to
 * statistics for the secure source. runSeeded and referenceJob each seed a RandomSource of their
 * own, so a draw that is added, dropped or moved in the job shows up as a different password. The
 * options come from the default settings or from small sets made by hand so that a certain rule
 * must take effect. ScriptedHost answers the duplicate question, can stop the run, and records the
 * boxes and positions checked afterwards.
 */
#include "core/engine/PasswordJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/JobOptions.h"
#include "core/storage/SettingsFile.h"
#include "tests/support/ScriptedHost.h"

namespace {

CharacterSet makeSet(std::string name, std::int32_t minCount, std::string codes, std::uint8_t selected = 1) {
    CharacterSet set;
    set.name = std::move(name);
    set.minCount = minCount;
    set.selected = selected;
    // Reading the bytes as unsigned char keeps codes above 127 positive where char is signed.
    for (unsigned char c : codes) set.codes.push_back(c);
    return set;
}

// The expected passwords below, the length of 12 and the minimum counts all rest on these
// defaults, so changing a default setting breaks tests here.
PasswordJobOptions defaultOptions() {
    SavedSettings settings;
    setDefaultSettings(settings);
    return passwordJobOptions(settings, 1);
}

std::string runSeeded(const PasswordJobOptions& options, std::int32_t seed, ScriptedHost& host) {
    RandomSource source;
    source.seed(seed);
    return runPasswordJob(options, source, host);
}

// The algorithm read literally, with plain lists and erasing: the reference the fast job must match.
std::vector<std::string> referenceJob(const PasswordJobOptions& o, std::int32_t seed) {
    RandomSource r;
    r.seed(seed);
    std::vector<std::int32_t> pool;
    // The pointers refer into o.characterSets, which must not change while build is in use.
    std::vector<const CharacterSet*> sets;
    for (const CharacterSet& s : o.characterSets) {
        if (s.selected != 1) continue;
        sets.push_back(&s);
        pool.insert(pool.end(), s.codes.begin(), s.codes.end());
    }
    // Each pass draws the pool empty without replacement: from {A, B, C}, k = 1 takes B and leaves
    // {A, C}. Both passes are needed, since dropping one would shift every later draw of the
    // seeded source.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::int32_t> shuffled;
        while (!pool.empty()) {
            const std::int32_t k = r.scaledModulo(static_cast<std::int32_t>(pool.size()));
            shuffled.push_back(pool[static_cast<std::size_t>(k)]);
            pool.erase(pool.begin() + k);
        }
        pool = shuffled;
    }
    const auto L = static_cast<std::size_t>(o.passwordLength);
    auto build = [&]() {
        std::vector<std::int32_t> pw(L, ' ');
        std::vector<std::int32_t> free;
        // free stays in ascending order, because entries are only erased from it. The draw k is an
        // index into it, not a position: with {0, 2, 5}, k = 1 means position 2.
        for (std::size_t i = 0; i < L; ++i) free.push_back(static_cast<std::int32_t>(i));
        if (!o.excludeDuplicateCharacters) {
            for (const CharacterSet* s : sets)
                for (int i = 0; i < s->minCount; ++i) {
                    // For a mandatory character the code is drawn before the position. The fill
                    // below draws the position first. The order, and which scaled function serves
                    // which draw, must match the job for the seeds to agree.
                    const std::int32_t code = s->codes[static_cast<std::size_t>(
                        r.scaledModulo(static_cast<std::int32_t>(s->codes.size())))];
                    const std::int32_t k = r.scaledClamped(static_cast<std::int32_t>(free.size()));
                    pw[static_cast<std::size_t>(free[static_cast<std::size_t>(k)])] = code;
                    free.erase(free.begin() + k);
                }
            // left only counts the rounds; free shrinks by one in each, so both reach zero
            // together.
            for (std::size_t left = free.size(); left > 0; --left) {
                const std::int32_t k = r.scaledClamped(static_cast<std::int32_t>(free.size()));
                const std::int32_t code =
                    pool[static_cast<std::size_t>(r.scaled(static_cast<std::int64_t>(pool.size())))];
                pw[static_cast<std::size_t>(free[static_cast<std::size_t>(k)])] = code;
                free.erase(free.begin() + k);
            }
        } else {
            // placed gathers the characters of all sets for the fill at the end, while mine holds
            // those of the current set. A mandatory character is compared with its own set's
            // neighbours alone.
            std::map<std::int32_t, std::int32_t> placed;
            for (const CharacterSet* s : sets) {
                std::map<std::int32_t, std::int32_t> mine;
                for (int i = 0; i < s->minCount; ++i) {
                    // At least one candidate must remain after the erasing. With "AB" and a
                    // minimum of 2, a character has at most one neighbour from its set, so one of
                    // the two codes is left.
                    std::vector<std::int32_t> cands(s->codes.begin(), s->codes.end());
                    const std::int32_t k = r.scaledClamped(static_cast<std::int32_t>(free.size()));
                    const std::int32_t e = free[static_cast<std::size_t>(k)];
                    // Remembers the left neighbour's code. When both neighbours are equal, as in A
                    // _ A, the code is already gone from cands, and a second find would give
                    // end(), which must not be erased.
                    std::int32_t removed = -1;
                    if (mine.count(e - 1)) {
                        removed = mine[e - 1];
                        cands.erase(std::find(cands.begin(), cands.end(), removed));
                    }
                    if (mine.count(e + 1) && mine[e + 1] != removed)
                        cands.erase(std::find(cands.begin(), cands.end(), mine[e + 1]));
                    const std::int32_t c = cands[static_cast<std::size_t>(
                        r.scaledClamped(static_cast<std::int32_t>(cands.size())))];
                    pw[static_cast<std::size_t>(e)] = c;
                    mine[e] = placed[e] = c;
                    free.erase(free.begin() + k);
                }
            }
            // The other positions are filled from left to right with no draw for the position. So
            // e - 1 holds a character by now unless e is 0, while e + 1 holds one only if a
            // mandatory character was put there.
            for (std::int32_t e : free) {
                std::vector<std::int32_t> cands = pool;
                std::int32_t removed = -1;
                if (placed.count(e - 1)) {
                    removed = placed[e - 1];
                    // This takes out a single copy, so the reference fits options whose selected
                    // sets share no code.
                    cands.erase(std::find(cands.begin(), cands.end(), removed));
                }
                if (placed.count(e + 1) && placed[e + 1] != removed)
                    cands.erase(std::find(cands.begin(), cands.end(), placed[e + 1]));
                const std::int32_t c =
                    cands[static_cast<std::size_t>(r.scaledClamped(static_cast<std::int32_t>(cands.size())))];
                pw[static_cast<std::size_t>(e)] = placed[e] = c;
            }
        }
        return std::string(pw.begin(), pw.end());
    };
    std::vector<std::string> out;
    for (std::int32_t n = 0; n < o.passwordCount; ++n) {
        std::string p = build();
        // A repeated password gets up to 50 new attempts, and the last one is kept even if it is a
        // repeat again. Each attempt uses up draws and so affects all passwords after it.
        if (o.excludeDuplicatePasswords && std::count(out.begin(), out.end(), p))
            for (int i = 0; i < 50; ++i) {
                p = build();
                if (!std::count(out.begin(), out.end(), p)) break;
            }
        out.push_back(p);
    }
    return out;
}

}  // namespace

TEST(PasswordJob, FixedSeedsGiveTheAlgorithmsExactPasswords) {
    // Worked through by hand (and by a separate script) from the algorithm's steps.
    struct Case {
        const char* label;
        PasswordJobOptions options;
        std::int32_t seed;
        std::vector<std::string> expected;
    };
    // One position and a minimum of 1: the mandatory draw makes the whole password, and nothing is
    // left to fill.
    PasswordJobOptions digits;
    digits.characterSets = {makeSet("Digits", 1, "0123456789")};
    digits.passwordLength = 1;
    digits.passwordCount = 5;
    PasswordJobOptions plain = defaultOptions();
    plain.passwordCount = 3;
    PasswordJobOptions exclusive = plain;
    exclusive.excludeDuplicateCharacters = true;

    for (const Case& c :
         {Case{"digits", digits, 1, {"2", "7", "3", "1", "4"}},
          Case{"defaults", plain, 1, {"Ptnl=9G69bHM", "67L=uY7I7auT", "$Vl81rQgX9vM"}},
          Case{"neighbours", exclusive, 42, {"bMWEy8L2!q1R", "5fv84.PNiHoW", "ZK1$dx05enJ1"}}}) {
        ScriptedHost host;
        EXPECT_EQ(splitLines(runSeeded(c.options, c.seed, host)), c.expected) << c.label;
        EXPECT_TRUE(host.boxes.empty()) << c.label;
    }
}

TEST(PasswordJob, MatchesTheLiteralAlgorithmAcrossOptionsAndSeeds) {
    std::vector<PasswordJobOptions> variants;
    // Length 10 is just the sum of the default minimums, 3 + 3 + 3 + 1, so there the mandatory
    // characters fill the whole password; the longer ones also go through the fill.
    for (bool neighbours : {false, true})
        for (bool duplicates : {false, true})
            for (std::int32_t length : {10, 12, 40, 257}) {
                PasswordJobOptions o = defaultOptions();
                o.passwordLength = length;
                o.passwordCount = 25;
                o.excludeDuplicateCharacters = neighbours;
                o.excludeDuplicatePasswords = duplicates;
                variants.push_back(o);
            }
    PasswordJobOptions small;  // few codes, so neighbour exclusion and duplicates both bite
    // The set "off" is not selected. If its minimum were counted, 2 + 1 + 4 = 7 would exceed the
    // length of 6 and the job would warn instead of making passwords.
    small.characterSets = {makeSet("AB", 2, "AB"), makeSet("xyz", 1, "xyz"), makeSet("off", 4, "QRS", 0),
                           makeSet("digit", 0, "7")};
    small.passwordLength = 6;
    small.passwordCount = 40;
    small.excludeDuplicateCharacters = true;
    small.excludeDuplicatePasswords = true;
    variants.push_back(small);
    small.excludeDuplicateCharacters = false;
    variants.push_back(small);

    for (std::size_t v = 0; v < variants.size(); ++v)
        for (std::int32_t seed : {1, 2, 999, 123456}) {
            ScriptedHost host;
            // The reference asks no question, so the host says yes should one come, and the job
            // goes on to the full count.
            host.answers = {true};
            const auto lines = splitLines(runSeeded(variants[v], seed, host));
            EXPECT_EQ(lines, referenceJob(variants[v], seed)) << "variant " << v << " seed " << seed;
        }
}

TEST(PasswordJob, EveryPasswordHoldsEachSetsMinimum) {
    // 12 characters take a few draws one by one; 301 take groups of draws side by side and an
    // odd last character.
    for (const auto& [neighbours, length] : {std::pair{false, 12}, {true, 12}, {false, 301}, {true, 301}}) {
        PasswordJobOptions o = defaultOptions();
        o.passwordCount = 300;
        o.passwordLength = length;
        o.excludeDuplicateCharacters = neighbours;
        ScriptedHost host;
        SecureRandom source;
        const auto lines = splitLines(runPasswordJob(o, source, host));
        ASSERT_EQ(lines.size(), 300u);
        for (const std::string& p : lines) {
            ASSERT_EQ(p.size(), static_cast<std::size_t>(length)) << p;
            const auto count = [&](auto pred) { return std::count_if(p.begin(), p.end(), pred); };
            // The predicates take unsigned char because isupper and its relatives are undefined
            // for negative values, which a plain char may have.
            EXPECT_GE(count([](unsigned char c) { return std::isupper(c); }), 3) << p;
            EXPECT_GE(count([](unsigned char c) { return std::islower(c); }), 3) << p;
            EXPECT_GE(count([](unsigned char c) { return std::isdigit(c); }), 3) << p;
            EXPECT_GE(count([](char c) { return std::string("!#$()*+,-.=_").find(c) != std::string::npos; }),
                      1)
                << p;
        }
    }
}

TEST(PasswordJob, NeighbourExclusionNeverRepeatsACharacterNextToItself) {
    // Five letters only: without the rule, one neighbour in five would repeat. The mandatory set
    // has three, so a placed character between two of its own still has one left to take.
    PasswordJobOptions o;
    o.characterSets = {makeSet("abc", 3, "abc"), makeSet("de", 0, "de")};
    o.passwordLength = 30;
    o.passwordCount = 200;
    o.excludeDuplicateCharacters = true;
    // An ASSERT in this lambda leaves the lambda alone, so the loops that call it go on with the
    // next seed or run.
    const auto expectNoRepeats = [](const std::string& text) {
        const auto lines = splitLines(text);
        ASSERT_EQ(lines.size(), 200u);
        for (const std::string& p : lines)
            for (std::size_t i = 1; i < p.size(); ++i) ASSERT_NE(p[i], p[i - 1]) << p;
    };
    for (std::int32_t seed : {1, 5, 77}) {
        ScriptedHost host;
        expectNoRepeats(runSeeded(o, seed, host));
    }
    // The secure source draws every position first and then redraws the ones beside an equal
    // character, the placed ones after them included.
    SecureRandom source;
    for (int run = 0; run < 3; ++run) {
        ScriptedHost host;
        expectNoRepeats(runPasswordJob(o, source, host));
    }
}

TEST(PasswordJob, WhenTheRuleLeavesNoCandidateThePositionStillGetsACharacter) {
    // One code, two required: the second mandatory copy may land beside the first.
    PasswordJobOptions o;
    // Both positions are mandatory and adjacent, so the second x always has the first beside it
    // and the rule strikes out the only code. The job then keeps the length and the minimum and
    // gives up the rule.
    o.characterSets = {makeSet("x", 2, "x")};
    o.passwordLength = 2;
    o.passwordCount = 3;
    o.excludeDuplicateCharacters = true;
    ScriptedHost host;
    EXPECT_EQ(splitLines(runSeeded(o, 3, host)), (std::vector<std::string>{"xx", "xx", "xx"}));
}

TEST(PasswordJob, ACodeSharedByTwoSetsIsExcludedInAllItsCopies) {
    // "a" stands in the pool twice; next to an "a" neither copy may be drawn.
    PasswordJobOptions o;
    // The pool is a, b, a. After an a only b may follow, and after b only a, so the passwords must
    // alternate; removing just one copy of a would let "aa" through.
    o.characterSets = {makeSet("ab", 0, "ab"), makeSet("a", 0, "a")};
    o.passwordLength = 50;
    o.passwordCount = 50;
    o.excludeDuplicateCharacters = true;
    ScriptedHost host;
    for (const std::string& p : splitLines(runSeeded(o, 11, host))) {
        ASSERT_EQ(p.size(), 50u);
        EXPECT_EQ(p.find("aa"), std::string::npos) << p;
    }
}

TEST(PasswordJob, WarningsGiveAnEmptyResult) {
    struct Case {
        const char* label;
        std::vector<CharacterSet> sets;
        std::int32_t length;
        const char* text;
    };
    std::vector<CharacterSet> thirteen = defaultOptions().characterSets;
    // With the other minimums of 3 + 3 + 3, this makes 13 mandatory characters for 12 positions.
    thirteen[3].minCount = 4;
    std::vector<CharacterSet> unselected = defaultOptions().characterSets;
    for (CharacterSet& s : unselected) s.selected = 2;  // only exactly 1 counts as selected
    for (const Case& c : {Case{"minimums exceed length", thirteen, 12, kPasswordTooShortWarning},
                          Case{"nothing selected", unselected, 12, kNoSetSelectedWarning},
                          Case{"no sets at all", {}, 12, kNoSetSelectedWarning}}) {
        PasswordJobOptions o;
        o.characterSets = c.sets;
        o.passwordLength = c.length;
        o.passwordCount = 5;
        ScriptedHost host;
        EXPECT_EQ(runSeeded(o, 1, host), "") << c.label;
        ASSERT_EQ(host.boxes.size(), 1u) << c.label;
        EXPECT_EQ(host.boxes[0].text, c.text);
        EXPECT_EQ(host.boxes[0].caption, "Warning");
        EXPECT_EQ(host.boxes[0].frameTitle, "");
        EXPECT_EQ(host.boxes[0].icon, kNoticeIcon);
        EXPECT_FALSE(host.boxes[0].question);
        EXPECT_EQ(host.positions.back(), 5) << "the bar ends full";
    }
}

TEST(PasswordJob, SetsWithoutMinimumOnlyFeedThePool) {
    PasswordJobOptions o;
    // A minimum of 0 reserves no position, so all 12 characters come from the pool. The unselected
    // set must add nothing to it, and its minimum of 3 must not be enforced.
    o.characterSets = {makeSet("digits", 0, "0123456789"), makeSet("off", 3, "ABC", 0)};
    o.passwordLength = 12;
    o.passwordCount = 1;
    ScriptedHost host;
    const auto lines = splitLines(runSeeded(o, 4, host));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find_first_not_of("0123456789"), std::string::npos) << lines[0];
    EXPECT_TRUE(host.boxes.empty());
}

TEST(PasswordJob, LengthEqualToTheMinimumsIsFilledByTheMandatoryCharactersAlone) {
    PasswordJobOptions o;
    // The minimums 2 + 1 + 0 equal the length exactly, which is still allowed: the warning is for
    // a larger sum. No position is left for the pool, so z cannot appear; the two exact counts
    // below already add up to 3.
    o.characterSets = {makeSet("A", 2, "A"), makeSet("b", 1, "b"), makeSet("pool only", 0, "z")};
    o.passwordLength = 3;
    o.passwordCount = 20;
    ScriptedHost host;
    for (const std::string& p : splitLines(runSeeded(o, 8, host))) {
        EXPECT_EQ(std::count(p.begin(), p.end(), 'A'), 2) << p;
        EXPECT_EQ(std::count(p.begin(), p.end(), 'b'), 1) << p;
    }
}

TEST(PasswordJob, TheDuplicateQuestionComesOnceAndItsAnswerDecides) {
    PasswordJobOptions o;
    // Only ten passwords of one digit exist, so 20 different ones are impossible and the question
    // is bound to come.
    o.characterSets = {makeSet("Digits", 1, "0123456789")};
    o.passwordLength = 1;
    o.passwordCount = 20;
    o.excludeDuplicatePasswords = true;

    ScriptedHost yes;
    yes.answers = {true};
    const auto all = splitLines(runSeeded(o, 1, yes));
    EXPECT_EQ(all.size(), 20u);
    EXPECT_EQ(yes.questionCount(), 1);
    EXPECT_EQ(yes.boxes[0].text, kDuplicatePasswordsQuestion);
    EXPECT_EQ(yes.boxes[0].icon, kQuestionIcon);
    // Before the question every digit was new.
    const std::set<std::string> distinct(all.begin(), all.begin() + 10);
    EXPECT_EQ(distinct.size(), 10u);

    ScriptedHost no;
    const auto some = splitLines(runSeeded(o, 1, no));
    EXPECT_EQ(no.questionCount(), 1);
    // Ten is the most that can differ. What matters after a no is that the numbers kept hold no
    // repeat.
    EXPECT_LE(some.size(), 10u);
    EXPECT_EQ(std::set<std::string>(some.begin(), some.end()).size(), some.size());

    // At length 1 there are no neighbours to exclude, so this option changes nothing but which
    // question is shown.
    o.excludeDuplicateCharacters = true;
    ScriptedHost neighbours;
    runSeeded(o, 1, neighbours);
    ASSERT_EQ(neighbours.questionCount(), 1);
    EXPECT_EQ(neighbours.boxes[0].text, kDuplicatePasswordsOrCharactersQuestion);
}

TEST(PasswordJob, AStopKeepsThePasswordsProducedSoFar) {
    PasswordJobOptions o = defaultOptions();
    o.passwordCount = 10;
    ScriptedHost host;
    host.stopAtPosition = 4;
    const auto lines = splitLines(runSeeded(o, 1, host));
    EXPECT_EQ(lines.size(), 4u);
    // The range is the requested count, and the position still ends at it after a stop at 4, so
    // the bar does not stay partly filled.
    EXPECT_EQ(host.range, 10);
    EXPECT_EQ(host.positions.back(), 10);
}

TEST(PasswordJob, EveryPasswordEndsWithCrLfTheLastIncluded) {
    PasswordJobOptions o = defaultOptions();
    o.passwordCount = 3;
    ScriptedHost host;
    const std::string text = runSeeded(o, 9, host);
    // Each password takes 12 characters plus CR and LF, 14 in all, so the line ends stand at 12,
    // 26 and 40.
    ASSERT_EQ(text.size(), 3u * 14u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(text.substr(i * 14 + 12, 2), "\r\n");
}

TEST(PasswordJob, EditsAfterTheStartDoNotReachTheJob) {
    SavedSettings settings;
    setDefaultSettings(settings);
    // The options must hold copies of the sets and the length. The settings are changed right
    // after this, and the job must still make passwords of 12 characters.
    const PasswordJobOptions options = passwordJobOptions(settings, 1);
    settings.characterSets.clear();
    settings.passwordLength = 3;
    ScriptedHost host;
    EXPECT_EQ(splitLines(runSeeded(options, 1, host)).at(0).size(), 12u);
}

TEST(PasswordJob, SecureNeighbourExclusionIsUniformOverTheEntriesLeft) {
    // After a character, each other pool entry is equally likely, a code's copies counting apart.
    // "a" stands in the pool twice. The wide pool is drawn by rejection, the narrow one over the
    // entries left; both must give the same distribution.
    struct Case {
        const char* name;
        std::vector<CharacterSet> sets;
        double limit;  // chi-square at p about 1e-6 for the pairs' degrees of freedom
    };
    // In the narrow pool a, b, c, a, three entries are left after b: a follows with 2/3 and c with
    // 1/3. After a, both copies are gone, and b and c follow with 1/2 each.
    const Case cases[] = {
        {"wide", {makeSet("a-h", 0, "abcdefgh"), makeSet("a", 0, "a")}, 115.0},
        {"narrow", {makeSet("ab", 0, "abc"), makeSet("a", 0, "a")}, 35.0},
    };
    for (const Case& c : cases) {
        PasswordJobOptions o;
        o.characterSets = c.sets;
        o.passwordLength = 20;
        o.passwordCount = 4000;
        o.excludeDuplicateCharacters = true;
        std::map<char, int> copies;
        for (const CharacterSet& set : c.sets)
            for (std::int32_t code : set.codes) ++copies[static_cast<char>(code)];
        ScriptedHost host;
        SecureRandom source;
        std::map<std::pair<char, char>, int> pairs;
        std::map<char, int> before;
        int total = 0;
        for (const std::string& p : splitLines(runPasswordJob(o, source, host))) {
            for (std::size_t i = 1; i < p.size(); ++i) {
                ++pairs[{p[i - 1], p[i]}];
                ++before[p[i - 1]];
                ++total;
            }
        }
        // 20 characters hold 19 neighbouring pairs; the first character is not preceded by
        // anything and is not tested here.
        ASSERT_EQ(total, 4000 * 19);
        double chiSquare = 0;
        for (const auto& [previous, times] : before) {
            int left = 0;
            for (const auto& [code, n] : copies) left += code == previous ? 0 : n;
            for (const auto& [code, n] : copies) {
                // operator[] enters 0 for a pair that never came up, so a missing pair still
                // counts fully in the sum.
                const int observed = pairs[{previous, code}];
                if (code == previous) {
                    EXPECT_EQ(observed, 0) << c.name;
                    continue;
                }
                const double expected = static_cast<double>(times) * n / left;
                chiSquare += (observed - expected) * (observed - expected) / expected;
            }
        }
        EXPECT_LT(chiSquare, c.limit) << c.name;
    }
}

TEST(PasswordJob, SecureFillIsUniformOverThePoolAtTheEndAndBetweenNeighbours) {
    // "a" stands in the pool twice, so it is twice as likely as each other entry. 141 characters
    // are drawn two at a time, in groups of draws side by side, with a last one drawn alone.
    PasswordJobOptions o;
    o.characterSets = {makeSet("a-h", 0, "abcdefgh"), makeSet("a", 0, "a")};
    o.passwordLength = 141;
    o.passwordCount = 2000;
    const std::string codes = "abcdefgh";
    // The pool has nine entries, two of them a.
    const auto weight = [](char c) { return c == 'a' ? 2.0 / 9 : 1.0 / 9; };
    ScriptedHost host;
    SecureRandom source;
    std::map<std::pair<char, char>, int> pairs;
    std::map<char, int> last;
    for (const std::string& p : splitLines(runPasswordJob(o, source, host))) {
        ASSERT_EQ(p.size(), 141u);
        ++last[p.back()];
        for (std::size_t i = 1; i < p.size(); ++i) ++pairs[{p[i - 1], p[i]}];
    }
    double pairsChiSquare = 0, lastChiSquare = 0;
    for (char a : codes) {
        const double expectedLast = 2000 * weight(a);
        lastChiSquare += (last[a] - expectedLast) * (last[a] - expectedLast) / expectedLast;
        for (char b : codes) {
            // Equal neighbours are allowed here, so the two characters are independent and their
            // weights multiply. Of 280000 pairs, "aa" is expected about 13827 times and "bc" about
            // 3457 times.
            const double expected = 2000.0 * 140 * weight(a) * weight(b);
            const int observed = pairs[{a, b}];
            pairsChiSquare += (observed - expected) * (observed - expected) / expected;
        }
    }
    EXPECT_LT(pairsChiSquare, 132.0);  // 63 degrees of freedom, p about 1e-6
    EXPECT_LT(lastChiSquare, 42.0);    // 7 degrees of freedom
}

TEST(PasswordJob, SecureMandatoryCharactersTakeEveryPositionAlike) {
    // "X" comes only from its own set, which must place it. With few to place a position is drawn
    // over the whole password and drawn again while taken; with many the k-th free one is taken.
    for (int minimum : {1, 5}) {
        PasswordJobOptions o;
        // X is in the pool as well, one entry of eight, so the fill adds more of them and the
        // minimum is only a lower limit. A minimum of 1 gives 1 + 7/8 per password on average, or
        // 1875 at each position over 8000 passwords; a minimum of 5 gives 5375.
        o.characterSets = {makeSet("a-g", 0, "abcdefg"), makeSet("X", minimum, "X")};
        o.passwordLength = 8;
        o.passwordCount = 8000;
        ScriptedHost host;
        SecureRandom source;
        std::vector<int> atPosition(8, 0);
        int total = 0;
        for (const std::string& p : splitLines(runPasswordJob(o, source, host))) {
            ASSERT_GE(std::count(p.begin(), p.end(), 'X'), minimum) << p;
            for (std::size_t i = 0; i < p.size(); ++i)
                if (p[i] == 'X') ++atPosition[i], ++total;
        }
        double chiSquare = 0;
        // The expected share is taken from the counted total, since the number of X varies from
        // run to run; the test is about where they stand, not how many there are.
        for (int observed : atPosition)
            chiSquare += (observed - total / 8.0) * (observed - total / 8.0) / (total / 8.0);
        EXPECT_LT(chiSquare, 42.0) << "minimum " << minimum;  // 7 degrees of freedom, p about 1e-6
    }
}
