/*
 * Copies generator rules from the settings into a preset and back, with separate branches for word
 * presets and password presets. Saving takes the values as they are; loading clamps the numbers it
 * sets itself and leaves the character sets to applyPresetSets.
 */
#include "core/PresetRules.h"

#include "core/engine/GeneratorLimits.h"

GeneratorPreset capturePreset(const SavedSettings& settings, std::int32_t passwordCount, std::string name,
                              const PassphraseChoice& words) {
    GeneratorPreset preset;
    preset.name = std::move(name);
    if (words.passphrases) {
        preset.passphrases = true;
        preset.passphraseRules = words.rules;
        preset.wordList = words.list;
        preset.passwordCount = passwordCount;
        preset.excludeDuplicatePasswords = settings.excludeDuplicatePasswords;
        return preset;
    }
    // An unticked set leaves no trace in the preset, so its minimum is not saved either.
    for (const CharacterSet& set : settings.characterSets)
        if (set.isSelected()) preset.sets.push_back({set.name, setDigest(set), set.minCount});
    preset.passwordLength = settings.passwordLength;
    preset.passwordCount = passwordCount;
    preset.excludeDuplicatePasswords = settings.excludeDuplicatePasswords;
    preset.excludeDuplicateCharacters = settings.excludeDuplicateCharacters;
    return preset;
}

PresetMismatch applyPreset(const GeneratorPreset& preset, SavedSettings& settings,
                           std::int32_t& passwordCount, PassphraseChoice* words) {
    if (preset.passphrases) {
        passwordCount = kGenerationCountRange.clamp(preset.passwordCount);
        settings.excludeDuplicatePasswords = preset.excludeDuplicatePasswords;
        // A caller that passes no `words` still gets the count and the duplicate option. The word
        // count is clamped in the copy, after the assignment, so the preset itself stays as
        // stored.
        if (words) *words = {true, preset.passphraseRules, preset.wordList};
        if (words) words->rules.wordCount = kPassphraseWordsRange.clamp(words->rules.wordCount);
        return {};
    }
    // Only the flag changes: the caller's word rules and list survive a password preset.
    if (words) words->passphrases = false;
    settings.passwordLength = kPasswordLengthRange.clamp(preset.passwordLength);
    passwordCount = kGenerationCountRange.clamp(preset.passwordCount);
    settings.excludeDuplicatePasswords = preset.excludeDuplicatePasswords;
    settings.excludeDuplicateCharacters = preset.excludeDuplicateCharacters;
    return applyPresetSets(preset, settings.characterSets);
}
