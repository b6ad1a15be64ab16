#include "core/engine/NumberJob.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/engine/GeneratorLimits.h"
#include "core/engine/JobOutput.h"
#include "core/engine/JobParts.h"
#include "core/engine/ProducedSet.h"

namespace {

constexpr int kRetryAttempts = 50;

// The last digit of every running sum a number of the longest length can reach (a first digit up
// to 9, then steps up to 9), as text: a load instead of a division in the loop.
constexpr std::size_t kLongestNumber = static_cast<std::size_t>(kNumberDigitsRange.high);
constexpr auto kDigitOfSum = [] {
    std::array<char, 9 * kLongestNumber + 1> digits{};
    for (std::size_t sum = 0; sum < digits.size(); ++sum) digits[sum] = static_cast<char>('0' + sum % 10);
    return digits;
}();

template <class Source>
class NumberBuilder {
  public:
    NumberBuilder(const NumberJobOptions& options, Source& source) : options_(options), source_(source) {}

    // The warning that stops the job before it starts, else null.
    const char* check() const {
        return options_.rangeMode && options_.lowerLimit >= options_.upperLimit ? kWrongNumberRangeWarning
                                                                                : nullptr;
    }

    // The next number; its text stays valid until the next one is made.
    std::string_view build() {
        makeNumber();
        return numberText_;
    }

  private:
    void makeNumber() {
        if (options_.rangeMode)
            makeRangeNumber();
        else if (options_.excludeDuplicateDigits)
            makeLengthNumberExclusive();
        else
            makeLengthNumber();
    }

    void makeRangeNumber() {
        // Computed in 64 bits: limits from a hand-edited settings file may span more than 32 bits hold.
        const std::int64_t span = static_cast<std::int64_t>(options_.upperLimit) - options_.lowerLimit + 1;
        const std::int64_t value =
            std::min<std::int64_t>(source_.scaled(span) + options_.lowerLimit, options_.upperLimit);
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        numberText_.assign(buffer, end);
    }

    // First digit 1..9, then digits 0..9.
    void makeLengthNumber() {
        if constexpr (std::is_same_v<Source, SecureRandom>) return makeLengthNumberSecurely(false);
        numberText_.clear();
        numberText_.push_back(static_cast<char>('1' + source_.scaledClamped(9)));
        while (static_cast<std::int32_t>(numberText_.size()) < options_.numberDigits)
            numberText_.push_back(static_cast<char>('0' + source_.scaledClamped(10)));
    }

    // Each digit is drawn from the nine digits that differ from the one before it.
    void makeLengthNumberExclusive() {
        if constexpr (std::is_same_v<Source, SecureRandom>) return makeLengthNumberSecurely(true);
        numberText_.clear();
        std::int32_t previous = 1 + source_.scaledClamped(9);
        numberText_.push_back(static_cast<char>('0' + previous));
        while (static_cast<std::int32_t>(numberText_.size()) < options_.numberDigits) {
            const std::int32_t b = source_.scaledClamped(9);
            previous = b < previous ? b : b + 1;
            numberText_.push_back(static_cast<char>('0' + previous));
        }
    }

    // The same digits from the secure source: its draws are independent, so all of a number's are
    // made as one series, packed as tightly as the range allows (about 3.3 bits a digit instead
    // of 8), each written as it is drawn.
    void makeLengthNumberSecurely(bool differFromPrevious) {
        const auto digits = static_cast<std::size_t>(std::max(options_.numberDigits, 1));
        numberText_.resize(digits);
        char* text = numberText_.data();
        const std::uint32_t first = 1 + static_cast<std::uint32_t>(source_.uniform(9));
        text[0] = static_cast<char>('0' + first);
        if (digits == 1) return;
        if (!differFromPrevious) {
            source_.forEachUniform(10, digits - 1, [at = text + 1](std::uint32_t digit) mutable {
                *at++ = static_cast<char>('0' + digit);
            });
            return;
        }
        // Stepping 1..9 places forward from the previous digit, modulo 10, reaches each of the nine
        // others once: the same distribution as skipping over the previous digit. Each digit is
        // then a running sum taken modulo 10, so the steps depend on one another only through one
        // addition: of the draw alone, the plus one of each step being the table's moving start.
        if (digits <= kLongestNumber) {
            source_.forEachUniform(9, digits - 1,
                                   [at = text + 1, draws = std::uint32_t{0},
                                    digitOf = kDigitOfSum.data() + first](std::uint32_t draw) mutable {
                                       draws += draw;
                                       *at++ = (++digitOf)[draws];
                                   });
        } else {
            source_.forEachUniform(9, digits - 1, [at = text + 1, sum = first](std::uint32_t step) mutable {
                sum = (sum + step + 1) % 10;
                *at++ = static_cast<char>('0' + sum);
            });
        }
    }

    const NumberJobOptions& options_;
    Source& source_;
    std::string numberText_;
};

std::size_t longestNumber(const NumberJobOptions& options) {
    return options.rangeMode ? 10 : static_cast<std::size_t>(std::max(options.numberDigits, 1));
}

PartedJob partedJob(const NumberJobOptions& options) {
    PartedJob job;
    job.total = options.numberCount;
    job.longestValue = longestNumber(options);
    job.excludeDuplicates = options.excludeDuplicateNumbers;
    job.duplicateQuestion = kDuplicateNumbersQuestion;
    job.rebuildAttempts = kRetryAttempts;
    return job;
}

// One number after another, on this thread: the exact generator's draws in the description's order.
template <class Source>
void makeInOrder(const NumberJobOptions& options, NumberBuilder<Source>& builder, JobHost& host,
                 JobText& text) {
    const PartedJob job = partedJob(options);
    // Only when duplicates are excluded: its keys cost a system call.
    std::optional<ProducedSet> produced;
    if (job.excludeDuplicates) produced.emplace(static_cast<std::size_t>(std::max(job.total, 0)));
    bool questionAsked = false;
    for (std::int32_t n = 0; n < job.total; ++n) {
        std::string_view number = builder.build();
        host.setProgressPosition(n);
        if (host.stopRequested()) return;
        Digest128 digest;
        if (produced) {
            digest = produced->digestOf(number);
            if (!admitDistinct(
                    *produced, digest, number, [&builder] { return builder.build(); }, job, host,
                    questionAsked))
                return;
        }
        text.append(number);
        if (produced) produced->add(digest);
        if (!text.good()) return;
    }
}

template <class Source>
void runWith(const NumberJobOptions& options, Source& source, JobHost& host, JobText& text, JobSplit split) {
    const std::int32_t total = options.numberCount;
    host.setProgressRange(total);
    host.setProgressPosition(0);
    NumberBuilder<Source> builder(options, source);
    if (const char* warning = builder.check()) {
        host.report(Severity::warning, warning);
    } else {
        const PartedJob job = partedJob(options);
        if constexpr (std::is_same_v<Source, SecureRandom>) {
            if (worthSplitting(job, split)) {
                const auto makeBuilder = [&options](SecureRandom& random) {
                    return std::make_unique<NumberBuilder<SecureRandom>>(options, random);
                };
                runInParts(job, source, builder, makeBuilder, host, text, split);
                host.setProgressPosition(total);
                return;
            }
        }
        makeInOrder(options, builder, host, text);
    }
    host.setProgressPosition(total);
}

void runInto(const NumberJobOptions& options, IndexSource& source, JobHost& host, JobText& text,
             JobSplit split) {
    if (auto* secure = dynamic_cast<SecureRandom*>(&source))
        return runWith(options, *secure, host, text, split);
    if (auto* exact = dynamic_cast<RandomSource*>(&source))
        return runWith(options, *exact, host, text, split);
    runWith(options, source, host, text, split);
}

// The longest text a job can make: every number as wide as the rules allow, with its CR LF.
std::size_t longestText(const NumberJobOptions& options) {
    return static_cast<std::size_t>(std::max(options.numberCount, 0)) * (longestNumber(options) + 3);
}

}  // namespace

std::string runNumberJob(const NumberJobOptions& options, IndexSource& source, JobHost& host,
                         JobSplit split) {
    JobText text(longestText(options));
    runInto(options, source, host, text, split);
    return text.finish();
}

void runNumberJob(const NumberJobOptions& options, IndexSource& source, JobHost& host,
                  const JobOutput& output, JobSplit split) {
    runNumberJob(options, source, host, ConvertingOutput{{}, output}, split);
}

void runNumberJob(const NumberJobOptions& options, IndexSource& source, JobHost& host,
                  const ConvertingOutput& output, JobSplit split) {
    JobText text(output.write, longestText(options), &output.convert);
    runInto(options, source, host, text, split);
    text.finish();
}
