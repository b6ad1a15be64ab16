#include "core/engine/RuleStrength.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/engine/CandidateList.h"

// The job places each set's minimum at free positions drawn one after another, then fills the rest
// from the pool of every ticked set's codes. Call the positions the minimums took, in the order they
// were drawn, Z. Then H(password) = H(password | Z) + H(Z) - H(Z | password), and each term is
// either known exactly or bounded from the right side:
// - H(password | Z) is a sum over the draws, each uniform over the entries a list has left;
// - H(Z) is the logarithm of the number of ways the minimums can fall;
// - given the password, Z can only be a choice, for every set, of positions holding that set's
//   characters; H(Z | password) is at most the logarithm of the number of those choices, and is
//   exactly that when no character is in two sets (every consistent Z is then equally likely).
// Characters are compared as bytes, as the job compares them.

namespace {

constexpr double kLog2E = 1.4426950408889634;

// The entries of a list to draw from, counted per byte.
struct Draw {
    std::array<std::int32_t, 256> count{};
    std::int64_t total = 0;

    void add(std::int32_t code) {
        ++count[static_cast<std::size_t>(CandidateList::byteOf(code))];
        ++total;
    }
    bool hasRepeats() const {
        return std::any_of(count.begin(), count.end(), [](std::int32_t c) { return c > 1; });
    }
    std::vector<std::int32_t> present() const {
        std::vector<std::int32_t> bytes;
        for (std::int32_t b = 0; b < 256; ++b)
            if (count[static_cast<std::size_t>(b)] > 0) bytes.push_back(b);
        return bytes;
    }
};

double xLog2X(double x) {
    return x > 0 ? x * std::log2(x) : 0.0;
}

// The entropy of a draw over `total` entries whose counts' x log2 x sum to `sumXLogX`.
double entropyOf(double total, double sumXLogX) {
    return total > 0 ? std::log2(total) - sumXLogX / total : 0.0;
}

double entropy(const Draw& draw) {
    double sum = 0;
    for (std::int32_t c : draw.count) sum += xLog2X(c);
    return entropyOf(static_cast<double>(draw.total), sum);
}

// The least entropy a draw keeps when up to `excluded` (0..2) of its bytes are left out, as the
// neighbour rule leaves them out; a draw that would have nothing left is made over the whole list.
double leastEntropyExcluding(const Draw& draw, int excluded) {
    const std::vector<std::int32_t> bytes = draw.present();
    double sum = 0;
    for (std::int32_t b : bytes) sum += xLog2X(draw.count[static_cast<std::size_t>(b)]);
    const double whole = entropyOf(static_cast<double>(draw.total), sum);
    const auto without = [&](double removedTotal, double removedSum) {
        const double left = static_cast<double>(draw.total) - removedTotal;
        return left > 0 ? entropyOf(left, sum - removedSum) : whole;
    };
    double least = whole;
    for (std::size_t i = 0; excluded >= 1 && i < bytes.size(); ++i) {
        const double ci = draw.count[static_cast<std::size_t>(bytes[i])];
        least = std::min(least, without(ci, xLog2X(ci)));
        for (std::size_t j = i + 1; excluded >= 2 && j < bytes.size(); ++j) {
            const double cj = draw.count[static_cast<std::size_t>(bytes[j])];
            least = std::min(least, without(ci + cj, xLog2X(ci) + xLog2X(cj)));
        }
    }
    return least;
}

// The largest probability of one byte when up to `excluded` bytes are left out: a byte's share
// grows most when the largest others go.
double mostLikelyExcluding(const Draw& draw, int excluded) {
    std::vector<double> counts;
    for (std::int32_t c : draw.count)
        if (c > 0) counts.push_back(c);
    std::sort(counts.rbegin(), counts.rend());
    const double total = static_cast<double>(draw.total);
    double most = counts.empty() ? 0 : counts.front() / total;
    for (std::size_t b = 0; excluded > 0 && b < counts.size(); ++b) {
        double removed = 0;
        int taken = 0;
        for (std::size_t o = 0; o < counts.size() && taken < excluded; ++o) {
            if (o == b) continue;
            removed += counts[o];
            ++taken;
        }
        most = std::max(most, counts[b] / (total - removed));
    }
    return most;
}

// The largest chance that a draw falls on one of `inside`'s bytes when up to `excluded` bytes are
// left out: leaving out an inside byte only lowers it, so the largest outside bytes go.
double largestShare(const Draw& draw, const Draw& inside, int excluded) {
    double in = 0;
    std::vector<double> outside;
    for (std::size_t b = 0; b < 256; ++b) {
        if (draw.count[b] == 0) continue;
        if (inside.count[b] > 0)
            in += draw.count[b];
        else
            outside.push_back(draw.count[b]);
    }
    std::sort(outside.rbegin(), outside.rend());
    double total = static_cast<double>(draw.total);
    double share = in / total;
    for (int k = 0; k < excluded && k < static_cast<int>(outside.size()); ++k) {
        total -= outside[static_cast<std::size_t>(k)];
        share = std::max(share, in / total);
    }
    return share;
}

// log2(x! / (x - m)!) for real x >= m; concave in x.
double log2Falling(double x, double m) {
    return (std::lgamma(x + 1) - std::lgamma(x - m + 1)) * kLog2E;
}
double log2Choose(double n, double k) {
    return log2Falling(n, k) - std::lgamma(k + 1) * kLog2E;
}

// `distribution` (over 0..size-1) of a count, plus `trials` independent draws that each add one
// with chance `chance`.
std::vector<double> addBinomial(const std::vector<double>& distribution, std::int32_t trials, double chance) {
    if (trials == 0 || chance <= 0) return distribution;
    std::vector<double> result(distribution.size() + static_cast<std::size_t>(trials), 0.0);
    if (chance >= 1) {
        std::copy(distribution.begin(), distribution.end(), result.begin() + trials);
        return result;
    }
    std::vector<double> binomial(static_cast<std::size_t>(trials) + 1);
    for (std::int32_t k = 0; k <= trials; ++k)
        binomial[static_cast<std::size_t>(k)] =
            std::exp(std::lgamma(trials + 1.0) - std::lgamma(k + 1.0) - std::lgamma(trials - k + 1.0) +
                     k * std::log(chance) + (trials - k) * std::log1p(-chance));
    for (std::size_t i = 0; i < distribution.size(); ++i) {
        if (distribution[i] == 0) continue;
        for (std::size_t k = 0; k < binomial.size(); ++k) result[i + k] += distribution[i] * binomial[k];
    }
    return result;
}

struct MandatorySet {
    std::int32_t minCount;
    Draw draw;
};

class StrengthModel {
  public:
    explicit StrengthModel(const PasswordJobOptions& options) : options_(options) {}

    RuleStrength compute() {
        RuleStrength strength;
        strength.warning = collectSets();
        if (strength.warning) return strength;
        if (length_ > 0) {
            const bool exclusive = options_.excludeDuplicateCharacters;
            strength.exact = !exclusive || mandatorySum_ == 0;
            if (exclusive && mandatorySum_ == 0)
                strength.bits = neighbourChainBits();
            else if (exclusive)
                strength.bits = placedNeighbourBound();
            else
                strength.bits = independentBits(strength.exact);
        }
        strength.runBitsPerPassword = strength.bits;
        if (options_.excludeDuplicatePasswords && options_.passwordCount > 1) {
            strength.perPasswordOfRun = true;
            strength.runBitsPerPassword = runShare(strength.bits);
        }
        return strength;
    }

  private:
    // The job's own reading of the sets; the warning it gives where it makes nothing.
    const char* collectSets() {
        std::int64_t minimumSum = 0;
        bool anySelected = false;
        for (const CharacterSet& set : options_.characterSets) {
            if (!set.isSelected()) continue;
            anySelected = true;
            const std::int32_t minCount = std::max(set.minCount, 0);
            minimumSum += minCount;
            const std::size_t usable = set.codes.size();
            Draw draw;
            for (std::size_t i = 0; i < usable; ++i) {
                draw.add(set.codes[i]);
                pool_.add(set.codes[i]);
            }
            if (minCount > 0 && usable > 0) {
                mandatory_.push_back({minCount, draw});
                mandatorySum_ += minCount;
            }
        }
        length_ = std::max(options_.passwordLength, 0);
        if (minimumSum > options_.passwordLength) return kPasswordTooShortWarning;
        if ((minimumSum == 0 && !anySelected) || pool_.total == 0) return kNoSetSelectedWarning;
        return nullptr;
    }

    // Without the neighbour rule every draw is independent of the others.
    double independentBits(bool& exact) {
        const double L = length_, M = mandatorySum_;
        double given = (L - M) * entropy(pool_);
        if (mandatory_.empty()) return given;
        double ways = log2Falling(L, M);  // ordered; each set's own order is divided out below
        for (const MandatorySet& set : mandatory_) {
            given += set.minCount * entropy(set.draw);
            ways -= std::lgamma(set.minCount + 1.0) * kLog2E;
        }
        // Each set s may have taken any m_s of the K_s positions holding its characters; K_s is a
        // sum of independent binomial counts, one per kind of draw.
        double choices = 0;
        for (const MandatorySet& s : mandatory_) {
            std::vector<double> count{1.0};
            for (const MandatorySet& t : mandatory_)
                count = addBinomial(count, t.minCount, largestShare(t.draw, s.draw, 0));
            count = addBinomial(count, length_ - mandatorySum_, largestShare(pool_, s.draw, 0));
            for (std::size_t k = static_cast<std::size_t>(s.minCount); k < count.size(); ++k)
                if (count[k] > 0) choices += count[k] * log2Choose(static_cast<double>(k), s.minCount);
        }
        // With every byte in one set only and once, every consistent placement is equally likely.
        exact = !pool_.hasRepeats();
        return given + std::max(0.0, ways - choices);
    }

    // No minimums: a chain in which each character differs from the one before it. Exact.
    double neighbourChainBits() {
        const std::vector<std::int32_t> bytes = pool_.present();
        if (bytes.size() < 2) return 0;  // every draw falls back to the one byte
        const double total = static_cast<double>(pool_.total);
        std::vector<double> weight, entropyAfter, previous;
        for (std::int32_t b : bytes) {
            Draw rest = pool_;
            rest.total -= rest.count[static_cast<std::size_t>(b)];
            rest.count[static_cast<std::size_t>(b)] = 0;
            weight.push_back(pool_.count[static_cast<std::size_t>(b)]);
            entropyAfter.push_back(entropy(rest));
            previous.push_back(weight.back() / total);
        }
        double bits = entropy(pool_);
        for (std::int32_t e = 1; e < length_; ++e) {
            double stepBits = 0, spread = 0;
            for (std::size_t a = 0; a < bytes.size(); ++a) {
                stepBits += previous[a] * entropyAfter[a];
                spread += previous[a] / (total - weight[a]);
            }
            bits += stepBits;
            // P(next = b) = w_b * sum over a != b of P(a) / (total - w_a).
            for (std::size_t b = 0; b < bytes.size(); ++b)
                previous[b] = weight[b] * (spread - previous[b] / (total - weight[b]));
        }
        return bits;
    }

    // Minimums with the neighbour rule: a lower bound.
    double placedNeighbourBound() {
        const double L = length_, M = mandatorySum_;
        double given = 0;
        for (const MandatorySet& set : mandatory_) {
            const std::array<double, 3> least = leastEntropies(set.draw);
            for (std::int32_t j = 0; j < set.minCount; ++j) given += mean(ownNeighbourChances(j), least);
        }
        const std::array<double, 3> freeDraws = freeDrawsByExclusions();
        given += mean(freeDraws, leastEntropies(pool_));
        // Two upper bounds on the mean number of ordered choices, the smaller taken. Each draw
        // holds one of the set's characters with a chance no larger than its largest share, given
        // how many neighbours it leaves out: (1) the number is concave in K_s, so its mean is at
        // most its value at the largest mean K_s can have; (2) with every draw at its largest share
        // whatever it leaves out, K_s is at most a sum of independent binomial counts.
        double choices = 0;
        for (const MandatorySet& s : mandatory_) {
            const std::array<double, 3> poolShares = largestShares(pool_, s.draw);
            double meanCount = s.minCount + mean(freeDraws, poolShares);
            std::vector<double> count(static_cast<std::size_t>(s.minCount) + 1, 0.0);
            count.back() = 1;
            for (const MandatorySet& t : mandatory_) {
                if (&t == &s) continue;
                const std::array<double, 3> shares = largestShares(t.draw, s.draw);
                for (std::int32_t j = 0; j < t.minCount; ++j)
                    meanCount += mean(ownNeighbourChances(j), shares);
                count = addBinomial(count, t.minCount, shares[2]);
            }
            count = addBinomial(count, length_ - mandatorySum_, poolShares[2]);
            double dominated = 0;
            for (std::size_t k = static_cast<std::size_t>(s.minCount); k < count.size(); ++k)
                if (count[k] > 0) dominated += count[k] * log2Falling(static_cast<double>(k), s.minCount);
            choices += std::min(log2Falling(std::min(meanCount, L), s.minCount), dominated);
        }
        return given + std::max(0.0, log2Falling(L, M) - choices);
    }

    static double mean(const std::array<double, 3>& weights, const std::array<double, 3>& values) {
        return weights[0] * values[0] + weights[1] * values[1] + weights[2] * values[2];
    }
    static std::array<double, 3> leastEntropies(const Draw& draw) {
        return {leastEntropyExcluding(draw, 0), leastEntropyExcluding(draw, 1),
                leastEntropyExcluding(draw, 2)};
    }
    static std::array<double, 3> largestShares(const Draw& draw, const Draw& inside) {
        return {largestShare(draw, inside, 0), largestShare(draw, inside, 1), largestShare(draw, inside, 2)};
    }

    // The chances that the j-th character of a set has 0, 1 or 2 of its own set's characters
    // already beside it (those it leaves out): by symmetry each neighbour is one of its j
    // predecessors with chance j / L.
    std::array<double, 3> ownNeighbourChances(std::int32_t j) const {
        const double L = length_;
        const double both = L > 1 ? j * (j - 1.0) / (L * (L - 1)) : 0.0;
        const double one = 2.0 * j / L - 2 * both;
        return {1 - one - both, one, both};
    }

    // The mean number of free positions that leave out 0, 1 or 2 neighbours: the character before
    // (none at the start) and a placed one after; the placed positions are a uniform choice of M.
    std::array<double, 3> freeDrawsByExclusions() const {
        const double L = length_, M = mandatorySum_;
        const double freeCount = L - M;
        const double adjacentPair = L > 1 ? freeCount * M / (L * (L - 1)) : 0.0;  // e free, e + 1 placed
        const double twoOut = std::max(0.0, L - 2) * adjacentPair;
        const double noneOut = freeCount / L - adjacentPair;
        return {noneOut, freeCount - noneOut - twoOut, twoOut};
    }

    // A lower bound on the min-entropy of one password: no password is likelier than every draw
    // taking its likeliest byte.
    double minEntropyBound() {
        const bool exclusive = options_.excludeDuplicateCharacters;
        const int worst = exclusive ? 2 : 0;
        double bits = 0;
        for (const MandatorySet& set : mandatory_)
            bits -= set.minCount * std::log2(mostLikelyExcluding(set.draw, worst));
        const double freeCount = length_ - mandatorySum_;
        if (freeCount <= 0) return bits;
        if (exclusive && mandatory_.empty())
            return bits - std::log2(mostLikelyExcluding(pool_, 0)) -
                   (freeCount - 1) * std::log2(mostLikelyExcluding(pool_, 1));
        return bits - freeCount * std::log2(mostLikelyExcluding(pool_, worst));
    }

    // The job redraws a password that came before, up to kPasswordRebuildAttempts times. With A the
    // i - 1 passwords before, of total chance q <= (i - 1) 2^-minEntropy, a new password is drawn
    // with chance at least 1 - q^(attempts + 1), from the distribution without A, whose entropy is
    // at least both H - h(q) - q log2 |A| and minEntropy + log2(1 - q).
    double runShare(double single) {
        return runShareOfPassword(single, minEntropyBound(), options_.passwordCount);
    }

    const PasswordJobOptions& options_;
    Draw pool_;
    std::vector<MandatorySet> mandatory_;
    std::int32_t mandatorySum_ = 0;
    std::int32_t length_ = 0;
};

}  // namespace

double runShareOfPassword(double single, double minEntropy, std::int32_t count) {
    const auto total = static_cast<double>(count);
    double sum = 0;
    for (std::int32_t i = 1; i <= count; ++i) {
        if (i == 1) {
            sum += single;
            continue;
        }
        const double before = i - 1.0;
        const double q = std::exp2(std::log2(before) - minEntropy);
        if (q >= 1) continue;
        const double h = q < 0.5 ? -xLog2X(q) - xLog2X(1 - q) : 1.0;
        const double bySpread = single - h - q * std::log2(before);
        const double byPeak = minEntropy + std::log1p(-q) * kLog2E;
        sum += (1 - std::pow(q, kPasswordRebuildAttempts + 1)) * std::max({bySpread, byPeak, 0.0});
    }
    return sum / total;
}

RuleStrength ruleStrength(const PasswordJobOptions& options) {
    return StrengthModel(options).compute();
}

const char* strengthWord(double bits) {
    if (bits < 64) return "weak";
    if (bits < 80) return "fair";
    if (bits < 128) return "strong";
    return "very strong";
}

std::string strengthFigure(double bits, bool exact) {
    // A sum of logarithms may land a hair below the whole number it stands for.
    const double shown = std::floor(bits + 1e-9);
    const auto whole = static_cast<long long>(shown);
    return std::string(exact ? "" : "at least ") + std::to_string(whole) +
           (whole == 1 ? " bit (" : " bits (") + strengthWord(shown) + ")";
}
