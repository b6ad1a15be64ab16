#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/engine/GeneratorPreset.h"
#include "core/engine/PassphraseJob.h"
#include "core/engine/WordList.h"

// The clipboard clean-up delays the Settings page offers, in seconds; 0 is Off.
inline constexpr std::array<std::int32_t, 6> kClipboardClearChoices = {0, 10, 20, 30, 60, 120};
inline constexpr std::int32_t kDefaultClipboardClearSeconds = 30;

// The nearest delay the program offers: Off only for 0 (or less), else the nearest non-zero choice,
// so that a value from the file never turns the clean-up off by rounding.
std::int32_t nearestClipboardClearChoice(std::int64_t seconds);

// What the program keeps beside settings.dat in preferences.ini: the additions whose values
// settings.dat has no place for, so that settings.dat keeps its layout for other versions.
struct Preferences {
    // The named presets in the order they were saved; the built-in "Default" is not among them.
    std::vector<GeneratorPreset> presets;
    std::string activePreset{kDefaultPresetName};
    // The generator page's own rules beside those of settings.dat: whether it makes passphrases,
    // and their rules and list.
    bool passphrases = false;
    PassphraseRules passphraseRules;
    WordListChoice wordList;
    std::int32_t clipboardClearSeconds = kDefaultClipboardClearSeconds;
    bool keepHistory = true;

    // Further top-level keys, in file order: values other parts of the program keep here, and
    // those of a later version, which are written back as they were read. A key is lower-case
    // letters, digits, '-' and '.'; a value is one line of text.
    std::vector<std::pair<std::string, std::string>> otherValues;

    // The value of a further key, or nullptr.
    const std::string* value(std::string_view key) const;
    // Sets (or adds) a further key; false when the key or value cannot be kept in the file (a
    // malformed key, a key this file gives its own meaning, or a line break in the value).
    bool setValue(std::string_view key, std::string_view text);
    // True when setValue would keep `text` under `key`.
    static bool canKeep(std::string_view key, std::string_view text);
    void removeValue(std::string_view key);

    // The active preset, or nullptr while the built-in one is active.
    const GeneratorPreset* activeNamedPreset() const { return findPreset(presets, activePreset); }

    bool operator==(const Preferences&) const = default;
};
