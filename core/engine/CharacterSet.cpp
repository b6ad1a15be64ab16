/*
 * Reduces raw character codes to the ordered form a set keeps, and builds the starting sets, which
 * skip that clean-up because their codes are written in order.
 */
#include "core/engine/CharacterSet.h"

#include <algorithm>

#include "core/engine/GeneratorLimits.h"

std::vector<std::int32_t> sortedValidCodes(std::vector<std::int32_t> codes) {
    std::erase_if(codes, [](std::int32_t code) { return !isSetCharacterCode(code); });
    std::sort(codes.begin(), codes.end());
    // unique drops only neighbouring repeats, so the sort must come first: {66, 10, 65, 66} ends
    // as {65, 66}.
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

namespace {

CharacterSet makeSet(const char* name, std::int32_t minCount, std::vector<std::int32_t> codes) {
    CharacterSet set;
    set.name = name;
    set.minCount = minCount;
    set.selected = 1;
    set.codes = std::move(codes);
    return set;
}

std::vector<std::int32_t> codeRange(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> codes;
    // Both ends are included; first above last gives no codes.
    for (std::int32_t c = first; c <= last; ++c) codes.push_back(c);
    return codes;
}

}  // namespace

std::vector<CharacterSet> defaultCharacterSets() {
    // makeSet stores codes unsorted and unchecked, so keep literal lists ascending and free of
    // repeats. The minimums add up to 10.
    return {
        makeSet("Upper Case Letters", 3, codeRange('A', 'Z')),
        makeSet("Lower Case Letters", 3, codeRange('a', 'z')),
        makeSet("Digits", 3, codeRange('0', '9')),
        makeSet("Special symbols", 1, {'!', '#', '$', '(', ')', '*', '+', ',', '-', '.', '=', '_'}),
    };
}
