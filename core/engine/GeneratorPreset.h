#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/CharacterSet.h"
#include "core/engine/PassphraseJob.h"
#include "core/engine/WordList.h"

// The built-in preset: the rules settings.dat holds. It is never stored among the named presets
// and cannot be deleted.
inline constexpr std::string_view kDefaultPresetName = "Default";
inline constexpr std::size_t kPresetNameMaxLength = 64;
// More presets than a menu can show usefully; a file with more was not written by this program.
inline constexpr std::size_t kPresetCountLimit = 100;

// A ticked set as a preset remembers it: by name, with a digest of its characters so that a set
// changed since the preset was saved is recognised, and with the minimum the preset asks for.
struct PresetSet {
    std::string name;
    std::string digest;
    std::int32_t minCount = 0;

    bool operator==(const PresetSet&) const = default;
};

// A named bundle of the password generator's rules: of passwords drawn from characters, or of
// passphrases drawn from words (the word rules, the list, the count and the duplicate option).
struct GeneratorPreset {
    std::string name;
    bool passphrases = false;
    PassphraseRules passphraseRules;
    WordListChoice wordList;
    std::vector<PresetSet> sets;
    std::int32_t passwordLength = 12;
    std::int32_t passwordCount = 1;
    bool excludeDuplicatePasswords = false;
    bool excludeDuplicateCharacters = false;

    bool operator==(const GeneratorPreset&) const = default;
};

// 16 hex digits naming a set's characters: the first 8 bytes of the SHA-256 of its codes.
std::string setDigest(const CharacterSet& set);

// Names compare without regard to the case of ASCII letters, as Windows users expect of names.
bool samePresetName(std::string_view a, std::string_view b);

// Why `name` cannot name a new preset among `presets` (the built-in one included), or nullopt.
// A name has 1..64 characters and no control characters; "Default" and the names in use are taken.
std::optional<std::string> presetNameProblem(std::string_view name,
                                             const std::vector<GeneratorPreset>& presets);

// The preset of that name (not the built-in one), or nullptr.
const GeneratorPreset* findPreset(const std::vector<GeneratorPreset>& presets, std::string_view name);

// What applying a preset to the current sets found: ticked sets that are gone, and sets whose
// characters differ from what the preset saw (they are used as they are now).
struct PresetMismatch {
    std::vector<std::string> deletedSets;
    std::vector<std::string> changedSets;

    bool empty() const { return deletedSets.empty() && changedSets.empty(); }
};

// The preset's rules for `sets`: a set is ticked exactly when the preset names it, and takes the
// preset's minimum; the minimums of the other sets stay. Sets the preset names that are gone are
// left out, and sets that changed are used as they are; both are listed in the result.
PresetMismatch applyPresetSets(const GeneratorPreset& preset, std::vector<CharacterSet>& sets);

// The text that tells the user what applying `preset` left out or took as it is now.
std::string presetMismatchText(std::string_view presetName, const PresetMismatch& mismatch);
