/*
 * Loads, saves and deletes presets on the preferences held in memory, asking or telling the user
 * along the way. Loading copies a preset, or the rules in settings.dat for "Default", into the
 * caller's settings, count and word rules. The checks that can refuse come before the first
 * change, so a false result leaves the caller's data as it was. Writing the preferences to disk is
 * left to the caller.
 */
#include "app/generators/PresetActions.h"

#include <algorithm>

#include "app/framework/MessageBoxes.h"
#include "app/framework/Text.h"
#include "core/PresetRules.h"

namespace {

constexpr const wchar_t* kPresetCaption = L"Presets";

// The rules of the installation's settings.dat as a preset: what "Default" means.
std::optional<GeneratorPreset> savedRules(HWND owner, const Installation& installation) {
    WindowPrompt prompt(owner);
    const std::optional<SavedSettings> onDisk = installation.settingsOnDisk(prompt);
    // No settings means no preset, and choosePreset then gives up before it touches the current
    // rules.
    if (!onDisk) return std::nullopt;
    // settings.dat keeps no count: every run starts with one.
    return capturePreset(*onDisk, 1, std::string(kDefaultPresetName));
}

}  // namespace

bool choosePreset(HWND owner, SavedSettings& settings, const Installation& installation,
                  std::int32_t& passwordCount, Preferences& preferences, const std::string& name) {
    std::optional<GeneratorPreset> preset;
    if (samePresetName(name, kDefaultPresetName)) {
        preset = savedRules(owner, installation);
    } else if (const GeneratorPreset* saved = findPreset(preferences.presets, name)) {
        preset = *saved;
    }
    if (!preset) return false;
    // The current word rules go in and the result is stored back, so whatever applyPreset leaves
    // alone survives the load.
    PassphraseChoice words{preferences.passphrases, preferences.passphraseRules, preferences.wordList};
    const PresetMismatch mismatch = applyPreset(*preset, settings, passwordCount, &words);
    preferences.passphrases = words.passphrases;
    preferences.passphraseRules = words.rules;
    preferences.wordList = words.list;
    preferences.activePreset = preset->name;
    if (!mismatch.empty())
        report(owner, Severity::warning, widen(presetMismatchText(preset->name, mismatch)));
    return true;
}

bool savePresetAs(HWND owner, const SavedSettings& settings, std::int32_t passwordCount,
                  Preferences& preferences, const std::string& name, const PassphraseChoice& words) {
    GeneratorPreset preset = capturePreset(settings, passwordCount, name, words);
    const auto existing = std::ranges::find_if(
        preferences.presets, [&](const GeneratorPreset& saved) { return samePresetName(saved.name, name); });
    // Looked for before the limit is checked, because replacing adds nothing: with the list full,
    // an existing preset can still be overwritten, while a new name is refused.
    if (existing != preferences.presets.end()) {
        const std::wstring question =
            L"A preset named \"" + widen(existing->name) + L"\" already exists. Replace it?";
        if (!askYesNo(owner, kPresetCaption, L"", question)) return false;
        *existing = std::move(preset);
    } else {
        if (const auto problem = presetNameProblem(name, preferences.presets)) {
            showMessageBox(owner, kPresetCaption, L"", widen(*problem));
            return false;
        }
        if (preferences.presets.size() >= kPresetCountLimit) {
            showMessageBox(owner, kPresetCaption, L"",
                           L"There are as many presets as the program keeps (100). Delete one first.");
            return false;
        }
        preferences.presets.push_back(std::move(preset));
    }
    // Reached only once the preset is in the list, so a declined question or a refused name leaves
    // the active preset unchanged.
    preferences.activePreset = name;
    return true;
}

bool deletePreset(HWND owner, Preferences& preferences, const std::string& name) {
    const GeneratorPreset* preset = findPreset(preferences.presets, name);
    // A name that is not in the list ends here, before the user is asked anything.
    if (!preset) return false;
    if (!askYesNo(owner, kPresetCaption, L"", L"Delete the preset \"" + widen(preset->name) + L"\"?"))
        return false;
    std::erase_if(preferences.presets,
                  [&](const GeneratorPreset& saved) { return samePresetName(saved.name, name); });
    preferences.activePreset = kDefaultPresetName;
    return true;
}
