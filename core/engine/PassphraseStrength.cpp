#include "core/engine/PassphraseStrength.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/engine/GeneratorLimits.h"

// Call the words as shown V_1..V_k, the digit's place and value D, the passphrase X. Then
// H(X) = H(V) + H(D) - H(V, D | X). When the passphrase can be read back into its draws the last
// term is 0. Otherwise, read from the left: given X and the words before it, word i (i < k) is one
// of the words w whose "w + separator" starts what is left of X; those form a chain of prefixes, at
// most P of them, and there is more than one only when V_i is "related" (its "w + separator" a
// prefix of another's, or another's of its own), which happens with chance q. So
// H(V_i | X, V_1..V_i-1) <= q log2 P, and the last word is what is left. Hence
// H(X) >= H(V) + H(D) - H(D | X) - (k - 1) q log2 P.
//
// The digit: when neither a word nor the separator holds a digit, X shows where it is and its
// value, and without it the passphrase of words alone; then H(X) = H(X0) + log2 10 + H(place | X0),
// and H(place | X0) >= H(place | X0, V), the entropy of the distinct places the 2k choices give
// (with no separator "after word i" and "before word i + 1" are one place). Otherwise nothing
// of the digit is counted, and the words' chains are taken for every form a word may show
// ("w + separator", "w + d + separator").

namespace {

double xLog2X(double x) {
    return x > 0 ? x * std::log2(x) : 0.0;
}

bool holdsDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The distinct words as shown, each with how many list words show as it.
struct ShownWords {
    std::vector<std::string> words;
    std::vector<double> counts;
    double total = 0;
};

// The chain bound of one form: q and log2 P, for the strings `forms` drawn with weights `counts`.
struct ChainBound {
    double related = 0;      // q: the chance a drawn word is related
    double log2Longest = 0;  // log2 P

    double loss() const { return related * log2Longest; }
};

ChainBound chainBound(const std::vector<std::string>& forms, const std::vector<double>& counts,
                      double total) {
    std::vector<std::size_t> order(forms.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return forms[a] < forms[b]; });
    const auto isPrefix = [](const std::string& shorter, const std::string& longer) {
        return longer.size() >= shorter.size() && longer.compare(0, shorter.size(), shorter) == 0;
    };
    // In sorted order the forms that are prefixes of a form come before it, and each of them is a
    // prefix of the next one of them: a stack holds them.
    std::vector<std::size_t> prefixes;
    double relatedWeight = 0;
    std::size_t longest = 1;
    for (std::size_t n = 0; n < order.size(); ++n) {
        const std::string& form = forms[order[n]];
        while (!prefixes.empty() && !isPrefix(forms[prefixes.back()], form)) prefixes.pop_back();
        const bool hasPrefix = !prefixes.empty();
        const bool isPrefixOfNext = n + 1 < order.size() && isPrefix(form, forms[order[n + 1]]);
        if (hasPrefix || isPrefixOfNext) relatedWeight += counts[order[n]];
        prefixes.push_back(order[n]);
        longest = std::max(longest, prefixes.size());
    }
    return {relatedWeight / total, std::log2(static_cast<double>(longest))};
}

ShownWords shownWords(const PassphraseJobOptions& options) {
    std::map<std::string, double> counted;
    for (const std::string& word : options.words->words)
        counted[options.rules.capitalize ? capitalized(word) : word] += 1;
    ShownWords shown;
    for (const auto& [word, count] : counted) {
        shown.words.push_back(word);
        shown.counts.push_back(count);
        shown.total += count;
    }
    return shown;
}

}  // namespace

RuleStrength passphraseStrength(const PassphraseJobOptions& options) {
    RuleStrength strength;
    const ShownWords shown = shownWords(options);
    if (shown.words.empty()) return strength;
    const PassphraseRules& rules = options.rules;
    const double k = kPassphraseWordsRange.clamp(rules.wordCount);
    const std::string& separator = rules.separator;

    double sumXLogX = 0, largest = 0;
    for (double count : shown.counts) {
        sumXLogX += xLog2X(count);
        largest = std::max(largest, count);
    }
    const double wordBits = std::log2(shown.total) - sumXLogX / shown.total;
    const double wordMinBits = std::log2(shown.total / largest);

    const bool digitFound = rules.addDigit && !holdsDigit(separator) &&
                            std::none_of(shown.words.begin(), shown.words.end(), holdsDigit);
    // The forms a word takes before the separator.
    std::vector<std::string> suffixes = {separator};
    if (rules.addDigit && !digitFound)
        for (char d = '0'; d <= '9'; ++d) suffixes.push_back(std::string(1, d) + separator);
    double loss = 0, log2Longest = 0;
    for (const std::string& suffix : suffixes) {
        std::vector<std::string> forms;
        for (const std::string& word : shown.words) forms.push_back(word + suffix);
        const ChainBound bound = chainBound(forms, shown.counts, shown.total);
        loss = std::max(loss, bound.loss());
        log2Longest = std::max(log2Longest, bound.log2Longest);
    }
    const bool wordsRead = k == 1 || loss == 0;

    strength.bits = k * wordBits - (k - 1) * loss;
    double minBits = k * wordMinBits - (wordsRead ? 0 : (k - 1) * log2Longest);
    strength.exact = wordsRead && (!rules.addDigit || digitFound);
    if (digitFound) {
        const double places = 2 * k;
        // With no separator the k - 1 places between words each come from two choices.
        const double placeBits = !separator.empty() || k == 1
                                     ? std::log2(places)
                                     : std::log2(places) / k + (k - 1) / k * std::log2(k);
        const double placeMinBits = !separator.empty() || k == 1 ? std::log2(places) : std::log2(k);
        strength.bits += std::log2(10.0) + placeBits;
        minBits += std::log2(10.0) + placeMinBits;
    }
    strength.bits = std::max(strength.bits, 0.0);
    strength.runBitsPerPassword = strength.bits;
    if (options.excludeDuplicatePasswords && options.count > 1) {
        strength.perPasswordOfRun = true;
        strength.runBitsPerPassword =
            runShareOfPassword(strength.bits, std::max(minBits, 0.0), options.count);
    }
    return strength;
}
