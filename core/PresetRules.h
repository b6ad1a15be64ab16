#pragma once

#include <cstdint>
#include <string>

#include "core/SavedSettings.h"
#include "core/engine/GeneratorPreset.h"

// Between presets and the settings model, beside it, so that the engine knows nothing of the model.

// The word side of the generator: whether it makes passphrases, with their rules and list.
struct PassphraseChoice {
    bool passphrases = false;
    PassphraseRules rules;
    WordListChoice list;

    bool operator==(const PassphraseChoice&) const = default;
};

// The generator rules `settings` holds now, with the count the password page (or the command line)
// holds, as a preset named `name`: the ticked sets with their minimums, the length, the count and
// the two duplicate options.
// When `words` makes passphrases the preset is a word preset instead: the word rules, the list, the
// count and the duplicate passwords option, no sets.
GeneratorPreset capturePreset(const SavedSettings& settings, std::int32_t passwordCount, std::string name,
                              const PassphraseChoice& words = {});

// Loads the preset's rules into `settings` and its count into `passwordCount`, every value within
// its range; see applyPresetSets for what happens to sets that were deleted or changed since the
// preset was saved. A word preset sets only the count and the duplicate passwords option of
// `settings`, and its word rules into `words`; a password preset turns `words` to passwords.
PresetMismatch applyPreset(const GeneratorPreset& preset, SavedSettings& settings,
                           std::int32_t& passwordCount, PassphraseChoice* words = nullptr);
