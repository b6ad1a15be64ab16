#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/UserPrompt.h"
#include "core/engine/CharacterSet.h"
#include "core/engine/RandomSource.h"

inline constexpr const char* kQuickLengthTooShortMessage =
    "Password length is not enough to generate password(s) according to 'Password Generator Settings'.";
inline constexpr const char* kQuickNoSetsMessage =
    "Password can't be generated, as no characters sets are selected.";

// The record editor's one-password generator: every selected set's minimum of characters, the rest
// drawn from all selected characters with equal weight, shuffled three times. `password` receives
// the characters followed by CR LF. Reports the two refusals through `prompt` and leaves
// `password` untouched then.
bool quickGenerate(const std::vector<CharacterSet>& sets, std::int32_t passwordLength, IndexSource& source,
                   UserPrompt& prompt, std::string& password);

// Moves every entry of `work` to the result in an order drawn from `source`; `work` ends empty.
std::vector<std::int32_t> shuffleCodes(std::vector<std::int32_t>& work, IndexSource& source);
