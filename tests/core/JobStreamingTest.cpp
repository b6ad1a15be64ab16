// A job's text handed out in pieces as it is made, and the digests its duplicate test keeps.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/JobOptions.h"
#include "core/engine/KeyedHash.h"
#include "core/engine/NumberJob.h"
#include "core/engine/PasswordJob.h"
#include "core/engine/ProducedSet.h"
#include "core/storage/SettingsFile.h"
#include "tests/support/ScriptedHost.h"

namespace {

// Keeps every piece; refuses all after the first `accepted` ones.
class RecordingOutput {
  public:
    // The default limit of SIZE_MAX means no piece is refused.
    explicit RecordingOutput(std::size_t accepted = SIZE_MAX) : accepted_(accepted) {}
    bool operator()(std::string_view text) {
        // The piece is stored before the verdict, so a refused piece is counted too. With a limit
        // of 1 the first call compares 1 <= 1 and accepts, the second compares 2 <= 1 and refuses,
        // and two pieces remain.
        pieces.emplace_back(text);
        return pieces.size() <= accepted_;
    }
    std::string joined() const {
        std::string all;
        for (const std::string& piece : pieces) all += piece;
        return all;
    }
    std::vector<std::string> pieces;

  private:
    std::size_t accepted_;
};

// One flag sets both exclusions, for whole passwords and for characters; the other settings stay
// at their defaults.
PasswordJobOptions passwords(std::int32_t count, std::int32_t length, bool duplicates) {
    SavedSettings settings;
    setDefaultSettings(settings);
    settings.passwordLength = length;
    settings.excludeDuplicatePasswords = duplicates;
    settings.excludeDuplicateCharacters = duplicates;
    return passwordJobOptions(settings, count);
}

// Length mode, so the digit count sets the size of each value. Both exclusions again follow the
// one flag.
NumberJobOptions numbers(std::int32_t count, std::int32_t digits, bool duplicates) {
    NumberJobOptions o;
    o.rangeMode = false;
    o.numberDigits = digits;
    o.numberCount = count;
    o.excludeDuplicateNumbers = duplicates;
    o.excludeDuplicateDigits = duplicates;
    return o;
}

using WholeJob = std::function<std::string(IndexSource&, ScriptedHost&)>;
using StreamedJob = std::function<void(IndexSource&, ScriptedHost&, const JobOutput&)>;

// The same job in its two forms: one returns the whole text, the other passes it to an output.
// Each lambda holds its own copy of the options, so a case stays valid after the loop that built
// it.
struct JobCase {
    const char* name;
    WholeJob whole;
    StreamedJob streamed;
};

std::vector<JobCase> jobCases() {
    std::vector<JobCase> cases;
    for (bool duplicates : {false, true}) {
        // Large enough to need several pieces: 3000 passwords of 200 characters plus CR LF are
        // 606000 bytes, and the 5000 numbers of 120 digits below are 610000.
        const PasswordJobOptions p = passwords(3000, 200, duplicates);
        cases.push_back(
            {duplicates ? "passwords, no duplicates" : "passwords",
             [p](IndexSource& s, ScriptedHost& h) { return runPasswordJob(p, s, h); },
             [p](IndexSource& s, ScriptedHost& h, const JobOutput& o) { runPasswordJob(p, s, h, o); }});
        const NumberJobOptions n = numbers(5000, 120, duplicates);
        cases.push_back(
            {duplicates ? "numbers, no duplicates" : "numbers",
             [n](IndexSource& s, ScriptedHost& h) { return runNumberJob(n, s, h); },
             [n](IndexSource& s, ScriptedHost& h, const JobOutput& o) { runNumberJob(n, s, h, o); }});
    }
    return cases;
}

}  // namespace

TEST(JobStreaming, PiecesOfWholeValuesMakeExactlyTheWholeText) {
    for (const JobCase& c : jobCases()) {
        // Two sources with the same seed give both forms the same draws, so a difference in the
        // text can only come from the way it is handed out.
        RandomSource forWhole, forPieces;
        forWhole.seed(77);
        forPieces.seed(77);
        ScriptedHost wholeHost, piecesHost;
        const std::string whole = c.whole(forWhole, wholeHost);
        RecordingOutput output;
        // std::ref lets the job call this very object; a copy would collect the pieces and leave
        // output.pieces empty.
        c.streamed(forPieces, piecesHost, std::ref(output));

        EXPECT_EQ(output.joined(), whole) << c.name;
        ASSERT_GT(output.pieces.size(), 1u) << c.name << ": the text must come in several pieces";
        for (const std::string& piece : output.pieces) {
            // The 2048 bytes of slack leave room for the value that crosses the chunk size; a
            // value here takes at most 202 bytes with its CR LF.
            EXPECT_LE(piece.size(), JobText::kChunkBytes + 2048) << c.name;
            EXPECT_EQ(piece.substr(piece.size() - 2), "\r\n")
                << c.name << ": a piece ends with a whole value";
        }
        // Both forms must report the same final position to their hosts.
        EXPECT_EQ(piecesHost.positions.back(), wholeHost.positions.back()) << c.name;
    }
}

TEST(JobStreaming, AnOutputThatRefusesEndsTheJob) {
    for (const JobCase& c : jobCases()) {
        RandomSource source;
        source.seed(5);
        ScriptedHost host;
        // Accepts the first piece and refuses the second.
        RecordingOutput output(1);
        c.streamed(source, host, std::ref(output));
        EXPECT_EQ(output.pieces.size(), 2u) << c.name << ": nothing is made after the refused piece";
        // A refusal ends the job without showing a message box.
        EXPECT_TRUE(host.boxes.empty()) << c.name;
    }
}

TEST(KeyedHash, MatchesTheReferenceVectorsOfSipHash24With128BitOutput) {
    // Key 00..0f, messages 00 01 .. (len - 1).
    const HashKey key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
    // One row per message length, 0 to 2, each with the 16 digest bytes in output order.
    const std::vector<std::vector<std::uint8_t>> expected = {
        {0xa3, 0x81, 0x7f, 0x04, 0xba, 0x25, 0xa8, 0xe6, 0x6d, 0xf6, 0x72, 0x14, 0xc7, 0x55, 0x02, 0x93},
        {0xda, 0x87, 0xc1, 0xd8, 0x6b, 0x99, 0xaf, 0x44, 0x34, 0x76, 0x59, 0x11, 0x9b, 0x22, 0xfc, 0x45},
        {0x81, 0x77, 0x22, 0x8d, 0xa4, 0xa4, 0x5d, 0xc7, 0xfc, 0xa3, 0x8b, 0xde, 0xf6, 0x0a, 0xff, 0xe4},
    };
    std::string message;
    for (const auto& bytes : expected) {
        const Digest128 digest = keyedHash(key, message);
        std::vector<std::uint8_t> got;
        // The low word comes first, and each word gives its least significant byte first.
        for (int i = 0; i < 8; ++i) got.push_back(static_cast<std::uint8_t>(digest.low >> (8 * i)));
        for (int i = 0; i < 8; ++i) got.push_back(static_cast<std::uint8_t>(digest.high >> (8 * i)));
        EXPECT_EQ(got, bytes) << "length " << message.size();
        // Appending the current length as the next byte turns the empty message into 00, then 00
        // 01.
        message.push_back(static_cast<char>(message.size()));
    }
}

TEST(ProducedSet, FindsEveryValueAddedAndNoOther) {
    // Started small, so the table grows several times while it fills.
    ProducedSet set(0);
    const ProducedSet other(0);
    std::set<std::string> added;
    // Only even steps are added, 10000 values. The loop below asks for all 20000, so the odd ones
    // show that absent values are not found. The largest product, 19999 * 7919, is about 158
    // million and fits an int.
    for (int i = 0; i < 20000; i += 2) {
        const std::string value = std::to_string(i * 7919);
        set.add(set.digestOf(value));
        added.insert(value);
    }
    for (int i = 0; i < 20000; ++i) {
        const std::string value = std::to_string(i * 7919);
        EXPECT_EQ(set.contains(set.digestOf(value)), added.count(value) == 1) << value;
    }
    EXPECT_FALSE(set.contains(set.digestOf("")));
    // Each set has its own key: the same value gets another digest.
    EXPECT_FALSE(set.digestOf("abc") == other.digestOf("abc"));
}
