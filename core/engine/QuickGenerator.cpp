/*
 * Builds one password by drawing the selected sets' required characters, filling up from their
 * pooled codes and shuffling. Both refusals come before the first draw, so a refused call does not
 * advance the source.
 */
#include "core/engine/QuickGenerator.h"

std::vector<std::int32_t> shuffleCodes(std::vector<std::int32_t>& work, IndexSource& source) {
    std::vector<std::int32_t> result;
    result.reserve(work.size());
    while (!work.empty()) {
        // The index stays below 32767, so entries further back in a longer list wait until
        // erasures move them forward.
        const auto k = static_cast<std::size_t>(source.scaledModulo(static_cast<std::int32_t>(work.size())));
        result.push_back(work[k]);
        work.erase(work.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return result;
}

bool quickGenerate(const std::vector<CharacterSet>& sets, std::int32_t passwordLength, IndexSource& source,
                   UserPrompt& prompt, std::string& password) {
    std::int64_t minimumSum = 0;
    std::vector<std::int32_t> pool;
    for (const CharacterSet& set : sets) {
        if (!set.isSelected()) continue;
        // Skipping negative minimums stops one set from offsetting another's requirement.
        if (set.minCount > 0) minimumSum += set.minCount;
        pool.insert(pool.end(), set.codes.begin(),
                    set.codes.begin() + static_cast<std::ptrdiff_t>(set.codes.size()));
    }
    if (minimumSum > passwordLength) {
        prompt.report(Severity::warning, kQuickLengthTooShortMessage);
        return false;
    }
    // A selected set without codes gives nothing to draw from: no set is usable then.
    if (pool.empty()) {
        prompt.report(Severity::warning, kQuickNoSetsMessage);
        return false;
    }

    std::vector<std::int32_t> work;
    for (const CharacterSet& set : sets) {
        const auto available = static_cast<std::int32_t>(set.codes.size());
        if (!set.isSelected() || set.minCount <= 0 || available == 0) continue;
        for (std::int32_t i = 0; i < set.minCount; ++i)
            work.push_back(set.codes[source.scaledModulo(available)]);
    }
    work = shuffleCodes(work, source);
    work = shuffleCodes(work, source);
    // With length 8 and minimums 2 and 1, this draws five more; it also makes up for selected sets
    // skipped above for having no codes.
    for (auto i = static_cast<std::int64_t>(work.size()); i < passwordLength; ++i)
        work.push_back(pool[static_cast<std::size_t>(source.scaled(static_cast<std::int64_t>(pool.size())))]);
    // Until this shuffle the required characters all stand ahead of the filler.
    const std::vector<std::int32_t> result = shuffleCodes(work, source);

    password.clear();
    for (std::int32_t code : result) password.push_back(static_cast<char>(code));
    password += "\r\n";
    return true;
}
