// A user's word list: any bytes are read or refused, and what is read holds at least two distinct
// words, none empty, none with a byte the list refuses; its strength is a number of bits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "core/engine/PassphraseStrength.h"
#include "core/engine/WordList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    WordList list;
    std::string problem;
    if (!parseWordList(bytes, list, problem)) {
        if (problem.empty()) __builtin_trap();
        return 0;
    }
    const std::set<std::string> distinct(list.words.begin(), list.words.end());
    if (list.words.size() < 2 || distinct.size() != list.words.size()) __builtin_trap();
    for (const std::string& word : list.words) {
        if (word.empty() || word.front() == ' ' || word.back() == ' ') __builtin_trap();
        for (unsigned char c : word)
            if (c < 0x20 || c == 0x7F) __builtin_trap();
    }
    PassphraseJobOptions options;
    options.words = std::make_shared<WordList>(list);
    options.rules = {3, size > 0 ? std::string(1, bytes[0]) : "", size % 2 == 0, size % 3 == 0};
    const RuleStrength strength = passphraseStrength(options);
    if (!std::isfinite(strength.bits) || strength.bits < 0) __builtin_trap();
    return 0;
}
