#include "engine/PasswordJob.h"

#include <algorithm>
#include <array>

#include "engine/FreePositions.h"
#include "engine/ProducedSet.h"

PasswordJobOptions PasswordJobOptions::from(const AppSettings& settings) {
    PasswordJobOptions options;
    options.passwordLength = settings.passwordLength;
    options.passwordCount = settings.passwordCount;
    options.excludeDuplicatePasswords = settings.excludeDuplicatePasswords == 1;
    options.excludeDuplicateCharacters = settings.excludeDuplicateCharacters == 1;
    options.characterSets = settings.characterSets;
    return options;
}

namespace {

constexpr int kRebuildAttempts = 50;

// An ordered list of codes to draw one from, some codes left out. Codes are compared as the
// bytes they stand for. A code may stand in the list more than once (two selected sets that share
// a code both add it to the pool); leaving a code out then leaves out every entry that holds it,
// so a neighbour's character is never repeated through its second copy.
class CandidateList {
public:
    CandidateList() = default;
    explicit CandidateList(std::vector<std::int32_t> codes) : codes_(std::move(codes)) {
        for (std::size_t i = 0; i < codes_.size(); ++i) indicesOf_[byteOf(codes_[i])].push_back(static_cast<std::int32_t>(i));
    }
    std::int32_t size() const { return static_cast<std::int32_t>(codes_.size()); }
    std::int32_t at(std::int32_t index) const { return codes_[static_cast<std::size_t>(index)]; }
    const std::vector<std::int32_t>& codes() const { return codes_; }

    // One draw, scaled-clamped over the candidates left once the codes `left` and `right`
    // (-1: none) are taken out. When nothing is left, the draw is made over the whole list: the
    // position must still get a character, and the nearest thing to the rule is any of them.
    template <class Source>
    std::int32_t drawExcluding(Source& source, std::int32_t left, std::int32_t right) const {
        std::array<std::int32_t, 2> excluded{left < 0 ? -1 : byteOf(left), right < 0 ? -1 : byteOf(right)};
        if (excluded[1] == excluded[0]) excluded[1] = -1;
        const std::vector<std::int32_t>* removed[2] = {nullptr, nullptr};
        std::int32_t removedCount = 0;
        for (int i = 0; i < 2; ++i) {
            if (excluded[static_cast<std::size_t>(i)] < 0) continue;
            removed[i] = &indicesOf_[static_cast<std::size_t>(excluded[static_cast<std::size_t>(i)])];
            removedCount += static_cast<std::int32_t>(removed[i]->size());
        }
        const std::int32_t left_ = size() - removedCount;
        if (left_ <= 0) return at(source.scaledClamped(size()));
        std::int32_t index = source.scaledClamped(left_);
        if (removedCount == 0) return at(index);
        // Walk the removed indices in ascending order, stepping over each that lies at or before.
        std::size_t a = 0, b = 0;
        const std::vector<std::int32_t> none;
        const std::vector<std::int32_t>& ra = removed[0] ? *removed[0] : none;
        const std::vector<std::int32_t>& rb = removed[1] ? *removed[1] : none;
        for (;;) {
            std::int32_t next;
            if (a < ra.size() && (b >= rb.size() || ra[a] < rb[b])) {
                next = ra[a++];
            } else if (b < rb.size()) {
                next = rb[b++];
            } else {
                break;
            }
            if (next <= index) ++index;
            else break;
        }
        return at(index);
    }

    static std::int32_t byteOf(std::int32_t code) { return code & 0xFF; }

private:
    std::vector<std::int32_t> codes_;
    std::array<std::vector<std::int32_t>, 256> indicesOf_;
};

template <class Source>
class PasswordBuilder {
public:
    PasswordBuilder(const PasswordJobOptions& options, Source& source, JobHost& host)
        : options_(options), source_(source), host_(host), produced_(outputText_) {}

    std::string run() {
        const std::int32_t total = options_.passwordCount;
        host_.setProgressRange(total);
        host_.setProgressPosition(0);
        if (collectSets()) {
            generate(total);
        }
        host_.setProgressPosition(total);
        return std::move(outputText_);
    }

private:
    struct MandatorySet {
        std::int32_t minCount;
        CandidateList candidates;
    };

    // Gathers the pool and the sets that force characters in; false after a warning.
    bool collectSets() {
        std::int64_t minimumSum = 0;
        bool anySelected = false;
        std::vector<std::int32_t> pool;
        for (const CharacterSet& set : options_.characterSets) {
            if (!set.isSelected()) continue;
            anySelected = true;
            minimumSum += set.minCount;
            const auto usable = static_cast<std::ptrdiff_t>(set.usableCount());
            pool.insert(pool.end(), set.codes.begin(), set.codes.begin() + usable);
            // A set without codes cannot supply its minimum; it is left out rather than read past its end.
            if (set.minCount > 0 && usable > 0)
                mandatory_.push_back({set.minCount, CandidateList({set.codes.begin(), set.codes.begin() + usable})});
        }
        if (minimumSum > options_.passwordLength) {
            host_.showMessageBox("Warning", "", kPasswordTooShortWarning, kNoticeIcon);
            return false;
        }
        // A selected set whose codes are all missing leaves an empty pool: nothing to draw from.
        if ((minimumSum == 0 && !anySelected) || pool.empty()) {
            host_.showMessageBox("Warning", "", kNoSetSelectedWarning, kNoticeIcon);
            return false;
        }
        pool_ = std::move(pool);
        return true;
    }

    void generate(std::int32_t total) {
        shufflePool();
        shufflePool();
        poolCandidates_ = CandidateList(pool_);
        length_ = std::max(options_.passwordLength, 0);
        passwordCodes_.assign(static_cast<std::size_t>(length_), ' ');
        owner_.assign(static_cast<std::size_t>(length_), -1);
        outputText_.reserve(static_cast<std::size_t>(std::max(total, 0)) * (static_cast<std::size_t>(length_) + 2));
        bool questionAsked = false;

        for (std::int32_t n = 0; n < total; ++n) {
            host_.setProgressPosition(n);
            if (host_.stopRequested()) return;
            buildPassword();
            if (options_.excludeDuplicatePasswords && !isNewPassword()) {
                int attempt = 0;
                bool isNew = false;
                while (attempt < kRebuildAttempts && !isNew) {
                    buildPassword();
                    ++attempt;
                    if (host_.stopRequested()) return;
                    isNew = isNewPassword();
                }
                if (!isNew && !questionAsked) {
                    questionAsked = true;
                    const char* question = options_.excludeDuplicateCharacters ? kDuplicatePasswordsOrCharactersQuestion
                                                                               : kDuplicatePasswordsQuestion;
                    if (!host_.askYesNo("Warning", "", question, kQuestionIcon)) return;
                }
            }
            if (!options_.excludeDuplicatePasswords && host_.stopRequested()) return;
            emit();
        }
    }

    void buildPassword() {
        if (options_.excludeDuplicateCharacters) {
            buildMandatoryExclusive();
            fillFromPoolExclusive();
        } else {
            buildMandatory();
            fillFromPool();
        }
    }

    // Reorders the pool: each step moves a randomly chosen remaining entry to the end of a new list.
    void shufflePool() {
        std::vector<std::int32_t> shuffled;
        shuffled.reserve(pool_.size());
        while (!pool_.empty()) {
            const std::int32_t k = source_.scaledModulo(static_cast<std::int32_t>(pool_.size()));
            shuffled.push_back(pool_[static_cast<std::size_t>(k)]);
            pool_.erase(pool_.begin() + k);
        }
        pool_ = std::move(shuffled);
    }

    void startPassword() {
        std::fill(passwordCodes_.begin(), passwordCodes_.end(), ' ');
        freePositions_.reset(length_);
    }

    void buildMandatory() {
        startPassword();
        for (const MandatorySet& set : mandatory_) {
            for (std::int32_t i = 0; i < set.minCount; ++i) {
                const std::int32_t code = set.candidates.at(source_.scaledModulo(set.candidates.size()));
                const std::int32_t k = source_.scaledClamped(freePositions_.size());
                passwordCodes_[static_cast<std::size_t>(freePositions_.takeAt(k))] = code;
            }
        }
    }

    void fillFromPool() {
        const auto poolSize = static_cast<std::int64_t>(pool_.size());
        for (std::int32_t left = freePositions_.size(); left > 0; --left) {
            const std::int32_t k = source_.scaledClamped(freePositions_.size());
            const std::int32_t code = pool_[static_cast<std::size_t>(source_.scaled(poolSize))];
            passwordCodes_[static_cast<std::size_t>(freePositions_.takeAt(k))] = code;
        }
    }

    // Mandatory characters that differ from the characters their own set put next to them.
    void buildMandatoryExclusive() {
        startPassword();
        std::fill(owner_.begin(), owner_.end(), -1);
        for (std::size_t s = 0; s < mandatory_.size(); ++s) {
            const MandatorySet& set = mandatory_[s];
            const auto owner = static_cast<std::int32_t>(s);
            for (std::int32_t i = 0; i < set.minCount; ++i) {
                const std::int32_t e = freePositions_.takeAt(source_.scaledClamped(freePositions_.size()));
                const std::int32_t left = ownCode(e - 1, owner);
                const std::int32_t right = ownCode(e + 1, owner);
                const auto index = static_cast<std::size_t>(e);
                passwordCodes_[index] = set.candidates.drawExcluding(source_, left, right);
                owner_[index] = owner;
            }
        }
    }

    // The remaining positions in ascending order, each differing from the placed characters beside it.
    void fillFromPoolExclusive() {
        for (std::int32_t e = 0; e < length_; ++e) {
            if (!freePositions_.isFree(e)) continue;
            const std::int32_t left = e > 0 ? passwordCodes_[static_cast<std::size_t>(e - 1)] : -1;
            const std::int32_t right =
                e + 1 < length_ && !freePositions_.isFree(e + 1) ? passwordCodes_[static_cast<std::size_t>(e + 1)] : -1;
            passwordCodes_[static_cast<std::size_t>(e)] = poolCandidates_.drawExcluding(source_, left, right);
        }
    }

    // The code at `position` when set `owner` placed it in this password, else -1.
    std::int32_t ownCode(std::int32_t position, std::int32_t owner) const {
        if (position < 0 || position >= length_) return -1;
        const auto index = static_cast<std::size_t>(position);
        return owner_[index] == owner ? passwordCodes_[index] : -1;
    }

    std::string_view passwordText() {
        text_.resize(passwordCodes_.size());
        for (std::size_t i = 0; i < passwordCodes_.size(); ++i) text_[i] = static_cast<char>(passwordCodes_[i]);
        return text_;
    }

    bool isNewPassword() { return !produced_.contains(passwordText()); }

    void emit() {
        const std::size_t offset = outputText_.size();
        outputText_.append(passwordText());
        if (options_.excludeDuplicatePasswords) produced_.add(offset, length_);
        outputText_.append("\r\n");
    }

    const PasswordJobOptions& options_;
    Source& source_;
    JobHost& host_;
    std::string outputText_;
    ProducedSet produced_;
    std::vector<std::int32_t> pool_;
    CandidateList poolCandidates_;
    std::vector<MandatorySet> mandatory_;
    std::vector<std::int32_t> passwordCodes_;
    std::vector<std::int32_t> owner_;  // which mandatory set placed each position, -1 none
    FreePositions freePositions_;
    std::string text_;
    std::int32_t length_ = 0;
};

template <class Source>
std::string runWith(const PasswordJobOptions& options, Source& source, JobHost& host) {
    return PasswordBuilder<Source>(options, source, host).run();
}

}  // namespace

std::string runPasswordJob(const PasswordJobOptions& options, IndexSource& source, JobHost& host) {
    // The concrete sources get their own copy of the algorithm, with every draw inlined.
    if (auto* secure = dynamic_cast<SecureRandom*>(&source)) return runWith(options, *secure, host);
    if (auto* exact = dynamic_cast<RandomSource*>(&source)) return runWith(options, *exact, host);
    return runWith(options, source, host);
}
