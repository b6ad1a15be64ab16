// Jobs made in parts on several threads: the same rules, uniform for every keystream path and
// every part count, duplicates excluded across parts, the exact generator never split.
#include "core/engine/JobParts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/JobOptions.h"
#include "core/crypto/ChaCha20Blocks.h"
#include "core/engine/NumberJob.h"
#include "core/engine/PasswordJob.h"
#include "core/storage/SettingsFile.h"
#include "tests/support/ScriptedHost.h"

namespace {

CharacterSet makeSet(std::string name, std::int32_t minCount, std::string codes) {
    CharacterSet set;
    set.name = std::move(name);
    set.minCount = minCount;
    set.selected = 1;
    // Reading through unsigned char keeps a byte above 127 from turning into a negative code.
    for (unsigned char c : codes) set.codes.push_back(c);
    return set;
}

// Every job below is split, into pieces of a few values, however small it is.
JobSplit splitInto(unsigned parts, std::size_t pieceBytes = 256) {
    JobSplit split;
    split.parts = parts;
    // The size counts each value's CR LF: a 33-character password takes 35 bytes, so 256 bytes
    // have room for seven whole ones.
    split.pieceBytes = pieceBytes;
    split.smallestSplitJob = 0;
    return split;
}

// Paths this processor cannot run are left out, so the number of rounds in the tests below depends
// on the machine.
std::vector<chacha20::Path> supportedPaths() {
    std::vector<chacha20::Path> paths;
    for (auto path :
         {chacha20::Path::Scalar, chacha20::Path::Sse2, chacha20::Path::Avx2, chacha20::Path::Avx512})
        if (chacha20::supported(path)) paths.push_back(path);
    return paths;
}

constexpr unsigned kPartCounts[] = {1, 2, 3, 8};

}  // namespace

TEST(JobParts, PasswordsAreUniformForEveryPathAndPartCount) {
    // "a" stands in the pool twice: twice as likely as each other entry. The set "X" places one
    // in every password (on any position alike) and feeds the pool as well.
    PasswordJobOptions o;
    // The pool has ten entries: eight from "a-h", one more "a" and one "X". That gives 2/10 for
    // "a" and 1/10 for each other character.
    o.characterSets = {makeSet("a-h", 0, "abcdefgh"), makeSet("a", 0, "a"), makeSet("X", 1, "X")};
    o.passwordLength = 33;
    o.passwordCount = 3000;
    const std::string codes = "abcdefghX";
    const auto weight = [](char c) { return c == 'a' ? 2.0 / 10 : 1.0 / 10; };
    for (chacha20::Path path : supportedPaths()) {
        for (unsigned parts : kPartCounts) {
            SCOPED_TRACE(testing::Message()
                         << "path " << static_cast<int>(path) << ", " << parts << " parts");
            ScriptedHost host;
            SecureRandom source(path);
            const auto passwords = splitLines(runPasswordJob(o, source, host, splitInto(parts)));
            // Stops here on a wrong count, since the expected frequencies below are worked out for
            // exactly 3000 passwords.
            ASSERT_EQ(passwords.size(), 3000u);
            std::map<char, double> characters;
            std::vector<double> xAt(33, 0);
            double xs = 0;
            for (const std::string& p : passwords) {
                // The length must hold before the loop, because i also indexes the 33 places of
                // xAt.
                ASSERT_EQ(p.size(), 33u);
                ASSERT_NE(p.find('X'), std::string::npos) << p;
                for (std::size_t i = 0; i < p.size(); ++i) {
                    characters[p[i]] += 1;
                    if (p[i] == 'X') xAt[i] += 1, xs += 1;
                }
            }
            double chiSquare = 0;
            for (char c : codes) {
                // Each password has 32 positions drawn from the pool and one placed X. So "a" is
                // expected 19200 times, "b" to "h" 9600 times each and "X" 9600 + 3000 = 12600
                // times, together the 99000 characters of the job.
                const double expected = 3000.0 * 32 * weight(c) + (c == 'X' ? 3000.0 : 0.0);
                // A character that never came up reads as zero from the map and adds its whole
                // expected count, which alone breaks the limit.
                chiSquare += (characters[c] - expected) * (characters[c] - expected) / expected;
            }
            EXPECT_LT(chiSquare, 45.0);  // 8 degrees of freedom, p about 1e-6
            double placedChiSquare = 0;
            // The expected count per position comes from the X's really seen, about 12600 / 33 =
            // 382, so only their spread over the positions is judged and not their number. Using
            // the observed total costs one degree of freedom.
            for (double count : xAt) placedChiSquare += (count - xs / 33) * (count - xs / 33) / (xs / 33);
            EXPECT_LT(placedChiSquare, 90.0);  // 32 degrees of freedom, p about 1e-6
            // Progress counts the whole job, not one part's share, so the last report is the full
            // count for every number of parts.
            EXPECT_EQ(host.positions.back(), 3000);
            EXPECT_EQ(host.boxes.size(), 0u);
        }
    }
}

TEST(JobParts, DuplicatesAreExcludedAcrossParts) {
    // 60 of the 100 two-digit passwords, four to a piece: parts drawing on their own would repeat
    // one another's within a few pieces (the birthday bound), so only the exact check across
    // parts keeps all 60 distinct without a question.
    PasswordJobOptions o;
    o.characterSets = {makeSet("Digits", 0, "0123456789")};
    o.passwordLength = 2;
    o.passwordCount = 60;
    o.excludeDuplicatePasswords = true;
    for (unsigned parts : kPartCounts) {
        ScriptedHost host;
        SecureRandom source;
        // Two digits and CR LF take 4 bytes, so 16 bytes make the pieces of four, 15 of them for
        // the job.
        const auto passwords = splitLines(runPasswordJob(o, source, host, splitInto(parts, 16)));
        EXPECT_EQ(passwords.size(), 60u) << parts << " parts";
        EXPECT_EQ(std::set<std::string>(passwords.begin(), passwords.end()).size(), 60u) << parts << " parts";
        EXPECT_EQ(host.questionCount(), 0) << parts << " parts";
    }
}

TEST(JobParts, TheDuplicateQuestionComesOnceAndAStopKeepsWholePieces) {
    PasswordJobOptions o;
    o.characterSets = {makeSet("Digits", 0, "0123456789")};
    o.passwordLength = 1;
    // Only ten one-digit passwords exist, so a job for 20 distinct ones must run out and ask.
    o.passwordCount = 20;
    o.excludeDuplicatePasswords = true;
    // No answers are scripted, and the test relies on that counting as No: a Yes would let repeats
    // in and break the checks on the values below.
    ScriptedHost no;
    const auto some = splitLines([&] {
        SecureRandom source;
        // One digit and CR LF take 3 bytes, so a piece holds four values.
        return runPasswordJob(o, source, no, splitInto(3, 12));
    }());
    EXPECT_EQ(no.questionCount(), 1);
    EXPECT_EQ(no.boxes[0].text, kDuplicatePasswordsQuestion);
    // Ten is only the upper limit: random draws can keep hitting used digits, and the job may ask
    // before the last free one has come up.
    EXPECT_LE(some.size(), 10u);
    EXPECT_EQ(std::set<std::string>(some.begin(), some.end()).size(), some.size());

    // Starts again from the type's defaults, so nothing set for the question case carries over
    // into the stop case.
    o = {};
    o.characterSets = {makeSet("Digits", 0, "0123456789")};
    o.passwordLength = 10;
    o.passwordCount = 1000;
    ScriptedHost stopping;
    stopping.stopAtPosition = 100;
    SecureRandom source;
    // Ten digits and CR LF take 12 bytes, so each piece holds ten values and the stop at 100 falls
    // on the border between two pieces.
    const std::string text = runPasswordJob(o, source, stopping, splitInto(4, 10 * 12));
    const auto lines = splitLines(text);
    // With four parts, later pieces may already be under way when the stop comes; none of them may
    // show up in the text.
    EXPECT_EQ(lines.size(), 100u);  // ten pieces of ten
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 10u) << line;
    // The last position reported is the full count even though the job was stopped, so it does not
    // tell how many values were kept.
    EXPECT_EQ(stopping.positions.back(), 1000);
}

TEST(JobParts, TheExactGeneratorIsNeverSplit) {
    SavedSettings settings;
    setDefaultSettings(settings);
    settings.passwordLength = 40;
    const PasswordJobOptions options = passwordJobOptions(settings, 500);
    // Each run seeds a new generator alike, so the two texts can differ only through the split.
    const auto run = [&options](JobSplit split) {
        RandomSource source;
        source.seed(12345);
        ScriptedHost host;
        return runPasswordJob(options, source, host, split);
    };
    // The seeded sequence gives the same text only when its draws are used in one order. The
    // request for eight parts must therefore change nothing against a job of one part.
    EXPECT_EQ(run(splitInto(8)), run(JobSplit{1}));
}

TEST(JobParts, StreamedPiecesAreConvertedOnceEachInOrder) {
    // The conversion brackets each piece, so the written text shows every piece whole and in order.
    PasswordJobOptions o;
    o.characterSets = {makeSet("Digits", 0, "0123456789")};
    o.passwordLength = 8;
    o.passwordCount = 5000;
    for (const auto& [parts, noDuplicates] :
         {std::pair{1u, false}, std::pair{2u, false}, std::pair{8u, false}, std::pair{1u, true},
          std::pair{3u, true}, std::pair{8u, true}}) {
        o.excludeDuplicatePasswords = noDuplicates;
        std::string written;
        // The values are digits with CR LF, so the brackets cannot be mistaken for part of a
        // value.
        const ConvertingOutput output{[](std::string_view piece, std::string& out) {
                                          out += '<';
                                          out.append(piece);
                                          out += '>';
                                      },
                                      [&written](std::string_view piece) {
                                          written.append(piece);
                                          return true;
                                      }};
        ScriptedHost host;
        SecureRandom source;
        // Eight digits and CR LF take 10 bytes, so a piece holds 100 values and 5000 values fill
        // 50 pieces.
        runPasswordJob(o, source, host, output, splitInto(parts, 100 * 10));
        std::string unbracketed;
        std::size_t pieces = 0;
        for (std::size_t at = 0; at < written.size();) {
            ASSERT_EQ(written[at], '<');
            const std::size_t close = written.find('>', at);
            ASSERT_NE(close, std::string::npos);
            // A length that is no multiple of 10 means a value cut between pieces. A full piece
            // converted twice would show here too: its second "<" makes 1001 bytes.
            EXPECT_EQ((close - at - 1) % 10, 0u);
            unbracketed.append(written, at + 1, close - at - 1);
            ++pieces;
            at = close + 1;
        }
        const auto lines = splitLines(unbracketed);
        EXPECT_EQ(lines.size(), 5000u) << parts << " parts";
        if (noDuplicates) EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
        // A job in one part may hand over its text in larger pieces, so only split jobs must reach
        // 50.
        EXPECT_GE(pieces, parts == 1 ? 1u : 50u) << parts << " parts";
    }
}

TEST(JobParts, NumbersKeepTheirRulesForEveryPathAndPartCount) {
    NumberJobOptions digits;
    digits.rangeMode = false;
    // Thirty digits cannot all differ, so the exclusion is checked between neighbours only.
    digits.numberDigits = 30;
    digits.numberCount = 2000;
    digits.excludeDuplicateDigits = true;
    for (chacha20::Path path : supportedPaths()) {
        for (unsigned parts : kPartCounts) {
            SCOPED_TRACE(testing::Message()
                         << "path " << static_cast<int>(path) << ", " << parts << " parts");
            ScriptedHost host;
            SecureRandom source(path);
            const auto numbers = splitLines(runNumberJob(digits, source, host, splitInto(parts)));
            ASSERT_EQ(numbers.size(), 2000u);
            std::vector<double> counts(10, 0);
            for (const std::string& n : numbers) {
                ASSERT_EQ(n.size(), 30u);
                ASSERT_NE(n[0], '0') << n;
                // The first digit is left out of the counts because it is never 0 and would tilt
                // them. The other 29 give 2000 * 29 / 10 = 5800 expected for each digit.
                for (std::size_t i = 1; i < n.size(); ++i) {
                    ASSERT_NE(n[i], n[i - 1]) << n;
                    counts[static_cast<std::size_t>(n[i] - '0')] += 1;
                }
            }
            // After the first, each digit differs from the one before: still every digit alike overall.
            double chiSquare = 0;
            for (double c : counts)
                chiSquare += (c - 2000.0 * 29 / 10) * (c - 2000.0 * 29 / 10) / (2000.0 * 29 / 10);
            EXPECT_LT(chiSquare, 48.0);  // 9 degrees of freedom, p about 1e-6
        }
    }

    // rangeMode stays at its default here. The range 0 to 99 holds 100 numbers, so 60 distinct
    // ones can be found without asking.
    NumberJobOptions range;
    range.lowerLimit = 0;
    range.upperLimit = 99;
    range.numberCount = 60;
    range.excludeDuplicateNumbers = true;
    for (unsigned parts : kPartCounts) {
        ScriptedHost host;
        SecureRandom source;
        // A number takes at most 4 bytes with its CR LF, so 16 bytes again keep the pieces to a
        // few values and make the parts meet often.
        const auto numbers = splitLines(runNumberJob(range, source, host, splitInto(parts, 16)));
        EXPECT_EQ(numbers.size(), 60u) << parts << " parts";
        EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), 60u) << parts << " parts";
        EXPECT_EQ(host.questionCount(), 0) << parts << " parts";
    }
}
