// Whatever settings.dat holds, a job ends: every value the jobs read is brought into its range by
// the reader, and within those ranges the work of a job is bounded by its count and length. The
// jobs here run from settings read back from files that hold the extremes (and beyond them); a
// source that counts its draws stops a job that outgrows the bound, so a job that would run
// without end fails the test instead of holding it.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/JobOptions.h"
#include "core/engine/NumberJob.h"
#include "core/engine/PasswordJob.h"
#include "core/engine/RandomSource.h"
#include "core/storage/SettingsFile.h"
#include "tests/support/ScriptedHost.h"

namespace {

// The exact generator, counting its draws.
class CountingSource final : public IndexSource {
  public:
    CountingSource() { exact_.seed(12345); }
    double next() override { return ++draws, exact_.next(); }
    std::int32_t scaledModulo(std::int32_t n) override { return ++draws, exact_.scaledModulo(n); }
    std::int32_t scaledClamped(std::int32_t n) override { return ++draws, exact_.scaledClamped(n); }
    std::int64_t scaled(std::int64_t n) override { return ++draws, exact_.scaled(n); }
    std::uint64_t draws = 0;

  private:
    RandomSource exact_;
};

// Says Yes to the duplicates question (the longest way through a job) and stops the job once the
// source has drawn more than `budget`.
class BoundedHost final : public ScriptedHost {
  public:
    BoundedHost(const CountingSource& source, std::uint64_t budget) : source_(source), budget_(budget) {
        answers.assign(8, true);
    }
    bool stopRequested() override { return exceeded = exceeded || source_.draws > budget_; }
    bool exceeded = false;

  private:
    const CountingSource& source_;
    std::uint64_t budget_;
};

// The settings a hand-edited file with these values gives once read.
SavedSettings readBack(const SavedSettings& written) {
    SavedSettings copy = written;
    SavedSettings read;
    EXPECT_EQ(parseSettings(serializeSettings(copy), read), SettingsParse::Ok);
    return read;
}

CharacterSet set(std::int32_t minCount, std::uint8_t selected, std::int32_t firstCode,
                 std::int32_t lastCode) {
    CharacterSet s{"set " + std::to_string(firstCode), minCount, selected, {}};
    for (std::int32_t code = firstCode; code <= lastCode; ++code) s.codes.push_back(code);
    return s;
}

constexpr std::int32_t kCount = 3;
constexpr std::uint64_t kRebuilds = 51;  // the first build and at most 50 more per value

}  // namespace

TEST(JobBounds, NoPasswordSettingsMakeAJobRunWithoutEnd) {
    const std::int32_t minimums[] = {-5, 0, 10, 2147483647};
    const std::int32_t lengths[] = {0, 1, 1024, 2147483647};
    const std::uint8_t selections[] = {0, 1, 2};
    // One code, the widest set, and a set that holds only codes no set may hold.
    const std::pair<std::int32_t, std::int32_t> codeSpans[] = {{65, 65}, {1, 255}, {10, 10}};
    int jobs = 0;
    for (const std::int32_t length : lengths)
        for (const std::int32_t minimum : minimums)
            for (const std::uint8_t selected : selections)
                for (const auto& codes : codeSpans)
                    for (const int flags : {0, 1, 2, 3}) {
                        SavedSettings written;
                        setDefaultSettings(written);
                        written.passwordLength = length;
                        // The file of the report: a set at the largest minimum, one below zero, two unticked.
                        written.characterSets = {set(minimum, selected, codes.first, codes.second),
                                                 set(-5, 1, 48, 57), set(2147483647, 0, 97, 122),
                                                 set(3, 0, 65, 90)};
                        written.excludeDuplicatePasswords = flags & 1;
                        written.excludeDuplicateCharacters = (flags >> 1) & 1;
                        SavedSettings read = readBack(written);
                        const PasswordJobOptions options = passwordJobOptions(read, kCount);
                        std::uint64_t pool = 0;
                        for (const CharacterSet& s : options.characterSets) pool += s.codes.size();
                        // Two shuffles of the pool, then per password at most 51 builds of two draws a
                        // position.
                        const std::uint64_t bound =
                            2 * pool +
                            kCount * kRebuilds * 2 * static_cast<std::uint64_t>(options.passwordLength);
                        CountingSource source;
                        BoundedHost host(source, bound);
                        const std::string text = runPasswordJob(options, source, host);
                        ++jobs;
                        const std::string label =
                            "length " + std::to_string(length) + ", minimum " + std::to_string(minimum) +
                            ", selected " + std::to_string(selected) + ", codes " +
                            std::to_string(codes.first) + ".." + std::to_string(codes.second) + ", options " +
                            std::to_string(flags);
                        ASSERT_FALSE(host.exceeded) << label << ": " << source.draws << " draws";
                        EXPECT_TRUE(text.empty() || text.size() % (options.passwordLength + 2) == 0) << label;
                        EXPECT_EQ(text.find('\n'),
                                  text.empty() ? std::string::npos : options.passwordLength + 1)
                            << label;
                    }
    EXPECT_EQ(jobs, 4 * 4 * 3 * 3 * 4);
}

TEST(JobBounds, NoNumberSettingsMakeAJobRunWithoutEnd) {
    const std::int32_t limits[] = {-2147483647 - 1, 0, 1, 2147483645, 2147483646, 2147483647};
    const std::int32_t digits[] = {-1, 0, 1, 1024, 2147483647};
    for (const std::int32_t lower : limits)
        for (const std::int32_t upper : limits)
            for (const std::int32_t digitCount : digits)
                for (const int flags : {0, 1, 2, 3}) {
                    SavedSettings written;
                    setDefaultSettings(written);
                    written.lowerLimit = lower;
                    written.upperLimit = upper;
                    written.numberDigits = digitCount;
                    written.excludeDuplicateNumbers = flags & 1;
                    written.excludeDuplicateDigits = (flags >> 1) & 1;
                    SavedSettings read = readBack(written);
                    for (const std::int32_t mode : {0, 1}) {
                        const NumberJobOptions options = numberJobOptions(read, kCount, mode == 1);
                        const std::uint64_t bound =
                            kCount * kRebuilds * (static_cast<std::uint64_t>(options.numberDigits) + 1);
                        CountingSource source;
                        BoundedHost host(source, bound);
                        runNumberJob(options, source, host);
                        ASSERT_FALSE(host.exceeded)
                            << "limits " << lower << ".." << upper << ", digits " << digitCount
                            << ", options " << flags << ", mode " << mode << ": " << source.draws << " draws";
                    }
                }
}
