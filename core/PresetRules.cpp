#include "core/PresetRules.h"

#include "core/engine/GeneratorLimits.h"

GeneratorPreset capturePreset(const AppSettings& settings, std::string name) {
    GeneratorPreset preset;
    preset.name = std::move(name);
    for (const CharacterSet& set : settings.characterSets)
        if (set.isSelected()) preset.sets.push_back({set.name, setDigest(set), set.minCount});
    preset.passwordLength = settings.passwordLength;
    preset.passwordCount = settings.passwordCount;
    preset.excludeDuplicatePasswords = settings.excludeDuplicatePasswords == 1;
    preset.excludeDuplicateCharacters = settings.excludeDuplicateCharacters == 1;
    return preset;
}

PresetMismatch applyPreset(const GeneratorPreset& preset, AppSettings& settings) {
    settings.passwordLength = kPasswordLengthRange.clamp(preset.passwordLength);
    settings.passwordCount = kGenerationCountRange.clamp(preset.passwordCount);
    settings.excludeDuplicatePasswords = preset.excludeDuplicatePasswords ? 1 : 0;
    settings.excludeDuplicateCharacters = preset.excludeDuplicateCharacters ? 1 : 0;
    return applyPresetSets(preset, settings.characterSets);
}
