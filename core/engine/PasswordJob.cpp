#include "core/engine/PasswordJob.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <type_traits>

#include "core/engine/CandidateList.h"
#include "core/engine/FreePositions.h"
#include "core/engine/JobOutput.h"
#include "core/engine/JobParts.h"
#include "core/engine/ProducedSet.h"

namespace {

// The first i >= from with text[i] == text[i + 1] and i + 1 < length, or -1: eight neighbour
// pairs a step, as the zero bytes of a word XOR the same word one byte on. The lowest flagged byte
// is always a true zero (a borrow only flags bytes above one), and on a little-endian target
// the lowest byte is the first.
std::int32_t firstEqualNeighbours(const char* text, std::int32_t from, std::int32_t length) {
    static_assert(std::endian::native == std::endian::little);
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    std::int32_t i = from;
    for (; i + 9 <= length; i += 8) {
        std::uint64_t here, next;
        std::memcpy(&here, text + i, sizeof here);
        std::memcpy(&next, text + i + 1, sizeof next);
        const std::uint64_t same = here ^ next;
        const std::uint64_t zeros = (same - kOnes) & ~same & kHighs;
        if (zeros != 0) return i + std::countr_zero(zeros) / 8;
    }
    for (; i + 1 < length; ++i)
        if (text[i] == text[i + 1]) return i;
    return -1;
}

template <class Source>
class PasswordBuilder {
  public:
    PasswordBuilder(const PasswordJobOptions& options, Source& source) : options_(options), source_(source) {}

    // Gathers the pool and the sets that force characters in; the warning that stops the job,
    // else null.
    const char* collectSets() {
        std::int64_t minimumSum = 0;
        bool anySelected = false;
        std::vector<std::int32_t> pool;
        for (const CharacterSet& set : options_.characterSets) {
            if (!set.isSelected()) continue;
            anySelected = true;
            // A negative minimum would let the other sets' minimums outgrow the password.
            const std::int32_t minCount = std::max(set.minCount, 0);
            minimumSum += minCount;
            const auto usable = static_cast<std::ptrdiff_t>(set.codes.size());
            pool.insert(pool.end(), set.codes.begin(), set.codes.begin() + usable);
            // A set without codes cannot supply its minimum; it is left out rather than read past its end.
            if (minCount > 0 && usable > 0)
                mandatory_.push_back(
                    {minCount, CandidateList({set.codes.begin(), set.codes.begin() + usable})});
        }
        if (minimumSum > options_.passwordLength) return kPasswordTooShortWarning;
        // A selected set whose codes are all missing leaves an empty pool: nothing to draw from.
        if ((minimumSum == 0 && !anySelected) || pool.empty()) return kNoSetSelectedWarning;
        pool_ = std::move(pool);
        return nullptr;
    }

    // The job's first draws: the pool shuffled twice; then the tables every password uses.
    void prepare() {
        shufflePool();
        shufflePool();
        poolCandidates_ = CandidateList(pool_);
        preparePoolDraws();
        length_ = std::max(options_.passwordLength, 0);
        choosePlacement();
        passwordCodes_.assign(static_cast<std::size_t>(length_), ' ');
        owner_.assign(static_cast<std::size_t>(length_), -1);
    }

    // The next password; its text stays valid until the next one is built.
    std::string_view build() {
        buildPassword();
        return passwordText();
    }

  private:
    struct MandatorySet {
        std::int32_t minCount;
        CandidateList candidates;
    };

    void buildPassword() {
        textReady_ = false;
        if (options_.excludeDuplicateCharacters) {
            buildMandatoryExclusive();
            fillFromPoolExclusive();
        } else {
            buildMandatory();
            fillFromPool();
        }
    }

    // Reorders the pool: each step moves a randomly chosen remaining entry to the end of a new list.
    // Taking the k-th remaining entry is what FreePositions does, without the list's quadratic erasing.
    void shufflePool() {
        const auto count = static_cast<std::int32_t>(pool_.size());
        ranks_.resize(pool_.size());
        positions_.resize(pool_.size());
        for (std::int32_t i = 0; i < count; ++i)
            ranks_[static_cast<std::size_t>(i)] = source_.scaledModulo(count - i);
        freePositions_.reset(count);
        freePositions_.takeEach(ranks_.data(), count, positions_.data());
        std::vector<std::int32_t> shuffled(pool_.size());
        for (std::size_t i = 0; i < shuffled.size(); ++i)
            shuffled[i] = pool_[static_cast<std::size_t>(positions_[i])];
        pool_ = std::move(shuffled);
    }

    // The secure source may place a mandatory character by drawing a position over the whole
    // password and drawing again while it is taken: that is uniform over the free positions, as
    // taking the k-th free one is, and while at least half of them stay free a draw is repeated at
    // most every other time. A bit test instead of a search of the free positions.
    void choosePlacement() {
        placeByDraws_ = false;
        if constexpr (std::is_same_v<Source, SecureRandom>) {
            std::int64_t placed = 0;
            for (const MandatorySet& set : mandatory_) placed += set.minCount;
            placeByDraws_ = length_ >= 2 && 2 * placed <= length_;
            allFree_.assign(static_cast<std::size_t>((length_ + 63) / 64), ~std::uint64_t{0});
        }
    }

    // Every position is written before it is read (placed, or filled from the pool), and a
    // position's owner counts only while it is taken: so nothing else needs clearing.
    void startPassword() {
        if (placeByDraws_)
            drawnFree_ = allFree_;
        else
            freePositions_.reset(length_);
    }

    // Bit p % 64 of word p / 64 set while position p is free.
    const std::uint64_t* freeWords() const {
        return placeByDraws_ ? drawnFree_.data() : freePositions_.words();
    }
    bool isFree(std::int32_t position) const {
        return (freeWords()[static_cast<std::size_t>(position) >> 6] >> (position & 63)) & 1;
    }

    std::int32_t takeFreePosition() {
        if constexpr (std::is_same_v<Source, SecureRandom>) {
            if (placeByDraws_) {
                for (;;) {
                    const auto e =
                        static_cast<std::int32_t>(source_.uniform(static_cast<std::uint64_t>(length_)));
                    std::uint64_t& word = drawnFree_[static_cast<std::size_t>(e) >> 6];
                    const std::uint64_t bit = std::uint64_t{1} << (e & 63);
                    if (word & bit) {
                        word &= ~bit;
                        return e;
                    }
                }
            }
        }
        return freePositions_.takeAt(source_.scaledClamped(freePositions_.size()));
    }

    void buildMandatory() {
        startPassword();
        for (const MandatorySet& set : mandatory_) {
            for (std::int32_t i = 0; i < set.minCount; ++i) {
                const std::int32_t code = set.candidates.at(source_.scaledModulo(set.candidates.size()));
                passwordCodes_[static_cast<std::size_t>(takeFreePosition())] = code;
            }
        }
    }

    // The draws come first, in the algorithm's order (a position, then its code), and do not depend
    // on the positions: so all of them are made before the free positions are taken in one series.
    void fillFromPool() {
        const std::int32_t count = freePositions_.size();
        const auto poolSize = static_cast<std::int64_t>(pool_.size());
        drawnCodes_.resize(static_cast<std::size_t>(count));
        if constexpr (std::is_same_v<Source, SecureRandom>) {
            fillFromPoolSecurely(poolSize);
        } else {
            ranks_.resize(static_cast<std::size_t>(count));
            positions_.resize(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) {
                ranks_[static_cast<std::size_t>(i)] = source_.scaledClamped(count - i);
                drawnCodes_[static_cast<std::size_t>(i)] =
                    pool_[static_cast<std::size_t>(source_.scaled(poolSize))];
            }
            freePositions_.takeEach(ranks_.data(), count, positions_.data());
            for (std::size_t i = 0; i < positions_.size(); ++i)
                passwordCodes_[static_cast<std::size_t>(positions_[i])] = drawnCodes_[i];
        }
    }

    // The secure source's codes are independent and equally likely, so which free position takes
    // which code changes nothing about the password: the narrowest unbiased draw of a position is
    // none. One pool index is drawn for every position, as one series packed as tightly as the
    // pool's size allows; a position a mandatory character holds drops its draw, which biases
    // nothing, and the loop then has no branch. The text is written here, byte by byte.
    void fillFromPoolSecurely(std::int64_t poolSize) {
        // Every position takes its drawn byte, then the few placed characters are put back. Plain
        // locals: a char store may alias anything, so members would be read again at every step.
        const std::int32_t length = length_;
        password_.resize(static_cast<std::size_t>(length));
        char* text = password_.data();
        const std::uint8_t* bytes = poolBytes_.data();
        if (!poolPairs_.empty()) {
            // Two characters a draw: the multiplications, lookups and stores are halved.
            source_.forEachUniform(static_cast<std::uint32_t>(poolSize * poolSize),
                                   static_cast<std::size_t>(length / 2),
                                   [at = text, pairs = poolPairs_.data()](std::uint32_t index) mutable {
                                       std::memcpy(at, pairs + index, 2);
                                       at += 2;
                                   });
            if (length % 2 != 0)
                text[length - 1] =
                    static_cast<char>(bytes[source_.uniform(static_cast<std::uint64_t>(poolSize))]);
        } else if (poolSize > 1 && poolSize <= 0x10000) {
            source_.forEachUniform(
                static_cast<std::uint32_t>(poolSize), static_cast<std::size_t>(length),
                [at = text, bytes](std::uint32_t index) mutable { *at++ = static_cast<char>(bytes[index]); });
        } else {
            for (std::int32_t e = 0; e < length; ++e)
                text[e] = static_cast<char>(bytes[static_cast<std::size_t>(source_.scaled(poolSize))]);
        }
        const std::int32_t* placed = passwordCodes_.data();
        const std::uint64_t* free = freeWords();
        for (std::int32_t w = 0; w * 64 < length; ++w) {
            const std::int32_t inWord = std::min(64, length - w * 64);
            const std::uint64_t inside = inWord == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inWord) - 1;
            for (std::uint64_t taken = ~free[w] & inside; taken != 0; taken &= taken - 1) {
                const std::int32_t e = w * 64 + std::countr_zero(taken);
                text[e] = static_cast<char>(placed[e]);
            }
        }
        textReady_ = true;
    }

    // Mandatory characters that differ from the characters their own set put next to them.
    void buildMandatoryExclusive() {
        startPassword();
        for (std::size_t s = 0; s < mandatory_.size(); ++s) {
            const MandatorySet& set = mandatory_[s];
            const auto owner = static_cast<std::int32_t>(s);
            for (std::int32_t i = 0; i < set.minCount; ++i) {
                const std::int32_t e = takeFreePosition();
                const std::int32_t left = ownCode(e - 1, owner);
                const std::int32_t right = ownCode(e + 1, owner);
                const auto index = static_cast<std::size_t>(e);
                passwordCodes_[index] = set.candidates.drawExcluding(source_, left, right);
                owner_[index] = owner;
            }
        }
    }

    // What the secure source draws from: each pool entry's byte, which its fills write, and up to
    // 256 entries every pair of them as two bytes of text (entry i then entry j at index
    // i * size + j, so one draw below size^2 is two independent draws below size).
    // Excluding repeated neighbours it may reach the same distribution by rejection: an entry
    // drawn from the whole pool and redrawn while its byte equals a neighbour's is uniform over
    // the entries left, with their copies, as the draw over the remaining entries is. That holds
    // while excluding two bytes leaves at least half of the pool, so redraws stay rare; each step
    // then depends on the one before only through a comparison, not through a chain of table lookups.
    void preparePoolDraws() {
        poolBytes_.clear();
        poolPairs_.clear();
        rejectionDraw_ = false;
        if constexpr (std::is_same_v<Source, SecureRandom>) {
            const std::size_t size = pool_.size();
            std::array<std::size_t, 256> entriesOfByte{};
            for (std::int32_t code : pool_) {
                ++entriesOfByte[static_cast<std::size_t>(CandidateList::byteOf(code))];
                poolBytes_.push_back(static_cast<std::uint8_t>(CandidateList::byteOf(code)));
            }
            const std::size_t most = *std::max_element(entriesOfByte.begin(), entriesOfByte.end());
            rejectionDraw_ = size >= 2 && size <= 0x10000 && 4 * most <= size;
            // The table pays for itself once the job draws about as many characters as it holds.
            const auto characters = static_cast<std::int64_t>(std::max(options_.passwordCount, 0)) *
                                    std::max(options_.passwordLength, 0);
            if (size >= 2 && size <= 0x100 && characters >= static_cast<std::int64_t>(size * size)) {
                poolPairs_.resize(size * size);
                for (std::size_t i = 0; i < size; ++i)
                    for (std::size_t j = 0; j < size; ++j) {
                        const char text[2] = {static_cast<char>(poolBytes_[i]),
                                              static_cast<char>(poolBytes_[j])};
                        std::memcpy(&poolPairs_[i * size + j], text, 2);
                    }
            }
        }
    }

    // The remaining positions in ascending order, each differing from the placed characters beside it.
    void fillFromPoolExclusive() {
        if constexpr (std::is_same_v<Source, SecureRandom>) {
            if (rejectionDraw_) return fillFromPoolExclusiveByRejection();
        }
        for (std::int32_t e = 0; e < length_; ++e) {
            if (!isFree(e)) continue;
            const std::int32_t left = e > 0 ? passwordCodes_[static_cast<std::size_t>(e - 1)] : -1;
            const std::int32_t right =
                e + 1 < length_ && !isFree(e + 1) ? passwordCodes_[static_cast<std::size_t>(e + 1)] : -1;
            passwordCodes_[static_cast<std::size_t>(e)] = poolCandidates_.drawExcluding(source_, left, right);
        }
    }

    // Every position first takes its own draw, as without the rule (one packed series, placed
    // characters put back); then, left to right, a free position equal to the character before it,
    // or to a placed character after it, is drawn again until it differs. Each character is then
    // the first of its own independent draws that differs from its neighbours, which is what
    // drawing position by position with redraws gives; redraws are rare, and the search for equal
    // neighbours goes eight bytes at a time.
    void fillFromPoolExclusiveByRejection() {
        const auto poolSize = static_cast<std::uint32_t>(pool_.size());
        fillFromPoolSecurely(poolSize);
        const std::int32_t length = length_;
        char* text = password_.data();
        const std::uint8_t* bytes = poolBytes_.data();
        const auto byteAt = [text](std::int32_t e) {
            return static_cast<std::int32_t>(static_cast<std::uint8_t>(text[e]));
        };
        for (std::int32_t i = firstEqualNeighbours(text, 0, length); i >= 0;
             i = firstEqualNeighbours(text, i + 1, length)) {
            const std::int32_t e = isFree(i + 1) ? i + 1 : i;
            if (!isFree(e)) continue;  // two placed characters may be equal
            const std::int32_t left = e > 0 ? byteAt(e - 1) : -1;
            const std::int32_t right = e + 1 < length && !isFree(e + 1) ? byteAt(e + 1) : -1;
            std::int32_t byte;
            do {
                byte = bytes[source_.uniform(poolSize)];
            } while (byte == left || byte == right);
            text[e] = static_cast<char>(byte);
        }
    }

    // The code at `position` when set `owner` placed it in this password, else -1.
    std::int32_t ownCode(std::int32_t position, std::int32_t owner) const {
        if (position < 0 || position >= length_ || isFree(position)) return -1;
        const auto index = static_cast<std::size_t>(position);
        return owner_[index] == owner ? passwordCodes_[index] : -1;
    }

    std::string_view passwordText() {
        if (textReady_) return password_;
        password_.resize(passwordCodes_.size());
        // Through plain pointers: a char store may alias anything, which would keep the compiler
        // from vectorizing a loop over the containers themselves.
        const std::int32_t* codes = passwordCodes_.data();
        char* text = password_.data();
        for (std::size_t i = 0; i < password_.size(); ++i) text[i] = static_cast<char>(codes[i]);
        return password_;
    }

    const PasswordJobOptions& options_;
    Source& source_;
    std::vector<std::int32_t> pool_;
    CandidateList poolCandidates_;
    std::vector<MandatorySet> mandatory_;
    std::vector<std::int32_t> passwordCodes_;
    std::vector<std::int32_t> owner_;  // which mandatory set placed each taken position
    FreePositions freePositions_;
    bool placeByDraws_ = false;  // the free positions are drawnFree_, taken by drawing positions
    std::vector<std::uint64_t> drawnFree_, allFree_;
    std::vector<std::int32_t> ranks_, drawnCodes_, positions_;  // series of draws and takes, kept for reuse
    std::string password_;
    std::vector<std::uint8_t> poolBytes_;   // the byte of each pool entry, for the rejection draw
    std::vector<std::uint16_t> poolPairs_;  // the text of every two pool entries, for the secure fill
    bool rejectionDraw_ = false;
    bool textReady_ = false;  // password_ already holds the password built last
    std::int32_t length_ = 0;
};

PartedJob partedJob(const PasswordJobOptions& options) {
    PartedJob job;
    job.total = options.passwordCount;
    job.longestValue = static_cast<std::size_t>(std::max(options.passwordLength, 0));
    job.excludeDuplicates = options.excludeDuplicatePasswords;
    job.duplicateQuestion = options.excludeDuplicateCharacters ? kDuplicatePasswordsOrCharactersQuestion
                                                               : kDuplicatePasswordsQuestion;
    job.rebuildAttempts = kPasswordRebuildAttempts;
    return job;
}

// One password after another, on this thread: the exact generator's draws in the description's order.
template <class Source>
void makeInOrder(const PasswordJobOptions& options, PasswordBuilder<Source>& builder, JobHost& host,
                 JobText& text) {
    const PartedJob job = partedJob(options);
    // Only when duplicates are excluded: its keys cost a system call.
    std::optional<ProducedSet> produced;
    if (job.excludeDuplicates) produced.emplace(static_cast<std::size_t>(std::max(job.total, 0)));
    bool questionAsked = false;
    for (std::int32_t n = 0; n < job.total; ++n) {
        host.setProgressPosition(n);
        if (host.stopRequested()) return;
        std::string_view password = builder.build();
        Digest128 digest;
        if (produced) {
            digest = produced->digestOf(password);
            if (!admitDistinct(
                    *produced, digest, password, [&builder] { return builder.build(); }, job, host,
                    questionAsked))
                return;
        } else if (host.stopRequested()) {
            return;
        }
        text.append(password);
        if (produced) produced->add(digest);
        if (!text.good()) return;
    }
}

template <class Source>
void runWith(const PasswordJobOptions& options, Source& source, JobHost& host, JobText& text,
             JobSplit split) {
    const std::int32_t total = options.passwordCount;
    host.setProgressRange(total);
    host.setProgressPosition(0);
    PasswordBuilder<Source> builder(options, source);
    if (const char* warning = builder.collectSets()) {
        host.report(Severity::warning, warning);
    } else {
        builder.prepare();
        const PartedJob job = partedJob(options);
        if constexpr (std::is_same_v<Source, SecureRandom>) {
            if (worthSplitting(job, split)) {
                const auto makeBuilder = [&options](SecureRandom& random) {
                    auto part = std::make_unique<PasswordBuilder<SecureRandom>>(options, random);
                    part->collectSets();
                    part->prepare();
                    return part;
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

void runInto(const PasswordJobOptions& options, IndexSource& source, JobHost& host, JobText& text,
             JobSplit split) {
    // The concrete sources get their own copy of the algorithm, with every draw inlined.
    if (auto* secure = dynamic_cast<SecureRandom*>(&source))
        return runWith(options, *secure, host, text, split);
    if (auto* exact = dynamic_cast<RandomSource*>(&source))
        return runWith(options, *exact, host, text, split);
    runWith(options, source, host, text, split);
}

}  // namespace

std::string runPasswordJob(const PasswordJobOptions& options, IndexSource& source, JobHost& host,
                           JobSplit split) {
    const auto count = static_cast<std::size_t>(std::max(options.passwordCount, 0));
    const auto length = static_cast<std::size_t>(std::max(options.passwordLength, 0));
    JobText text(count * (length + 2));
    runInto(options, source, host, text, split);
    return text.finish();
}

void runPasswordJob(const PasswordJobOptions& options, IndexSource& source, JobHost& host,
                    const JobOutput& output, JobSplit split) {
    runPasswordJob(options, source, host, ConvertingOutput{{}, output}, split);
}

void runPasswordJob(const PasswordJobOptions& options, IndexSource& source, JobHost& host,
                    const ConvertingOutput& output, JobSplit split) {
    const auto count = static_cast<std::size_t>(std::max(options.passwordCount, 0));
    const auto length = static_cast<std::size_t>(std::max(options.passwordLength, 0));
    JobText text(output.write, count * (length + 2), &output.convert);
    runInto(options, source, host, text, split);
    text.finish();
}
