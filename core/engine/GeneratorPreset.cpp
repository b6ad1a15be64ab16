/*
 * Checks preset names, looks presets up and applies a preset's sets to the current ones. Preset
 * names go through one comparison that folds A-Z only, while set names must match exactly.
 * Applying edits the sets in place and returns the names that were gone or whose digest differs,
 * from which the message text is built.
 */
#include "core/engine/GeneratorPreset.h"

#include <algorithm>

#include "core/engine/GeneratorLimits.h"
#include "core/storage/Sha256.h"

std::string setDigest(const CharacterSet& set) {
    std::string bytes;
    bytes.reserve(set.codes.size());
    // Order counts: codes 65, 66 and 66, 65 give different digests, so a mere reordering reads as
    // a change.
    for (std::int32_t code : set.codes) bytes.push_back(static_cast<char>(code & 0xFF));
    return sha256Hex(bytes).substr(0, 16);
}

bool samePresetName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string> presetNameProblem(std::string_view name,
                                             const std::vector<GeneratorPreset>& presets) {
    if (name.empty() || name.size() > kPresetNameMaxLength) return "A preset name has 1 to 64 characters.";
    // Without the cast, a byte such as 0xE9 is negative where char is signed and would be refused
    // as a control character.
    if (std::ranges::any_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return "A preset name cannot hold line breaks or other control characters.";
    if (samePresetName(name, kDefaultPresetName) || findPreset(presets, name))
        return "A preset named \"" + std::string(name) + "\" already exists.";
    return std::nullopt;
}

const GeneratorPreset* findPreset(const std::vector<GeneratorPreset>& presets, std::string_view name) {
    const auto found = std::ranges::find_if(
        presets, [&](const GeneratorPreset& preset) { return samePresetName(preset.name, name); });
    // Points into `presets`, so it is valid only until that vector is changed in a way that moves
    // or removes the element.
    return found == presets.end() ? nullptr : &*found;
}

PresetMismatch applyPresetSets(const GeneratorPreset& preset, std::vector<CharacterSet>& sets) {
    PresetMismatch mismatch;
    // Clearing all ticks first leaves sets the preset does not name unticked; their minCount is
    // untouched.
    for (CharacterSet& set : sets) set.selected = 0;
    for (const PresetSet& wanted : preset.sets) {
        // Set names are unique among the sets, so the name finds the one set the preset meant.
        const auto found =
            std::ranges::find_if(sets, [&](const CharacterSet& set) { return set.name == wanted.name; });
        if (found == sets.end()) {
            mismatch.deletedSets.push_back(wanted.name);
            continue;
        }
        if (setDigest(*found) != wanted.digest) mismatch.changedSets.push_back(wanted.name);
        found->selected = 1;
        // Brings a stored minimum into 0..10: 25 becomes 10, -1 becomes 0.
        found->minCount = kSetMinCountRange.clamp(wanted.minCount);
    }
    return mismatch;
}

std::string presetMismatchText(std::string_view presetName, const PresetMismatch& mismatch) {
    std::string text = "The preset \"" + std::string(presetName) + "\" was saved with character sets that ";
    text += "have since been deleted or changed.";
    for (const std::string& name : mismatch.deletedSets)
        text += "\r\n- \"" + name + "\" was deleted and is left out.";
    for (const std::string& name : mismatch.changedSets)
        text += "\r\n- \"" + name + "\" was changed; its characters as they are now are used.";
    return text;
}
