#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/engine/CharacterCodes.h"

// What the character editor holds: one character or a range, typed in one of the two forms.
struct CharacterEntry {
    std::string firstText;
    std::string secondText;  // the range's last character; empty for a single character
    bool range = false;
    CodeForm form = CodeForm::symbolic;  // the form the texts are written in
};

// Why an editor stays open: the caption and text of its message box.
struct EditorRefusal {
    std::string_view caption;
    std::string_view text;
    bool operator==(const EditorRefusal&) const = default;
};

inline constexpr std::string_view kAttentionCaption = "ATTENTION!";
inline constexpr std::string_view kIncorrectCharactersCaption = "Incorrect character(s)!";
inline constexpr std::string_view kNoCharactersText = "No characters were selected.";
inline constexpr std::string_view kOneCharacterOnlyText = "You should enter one character only.";
inline constexpr std::string_view kIncorrectAsciiCodeText = "Incorrect ASCII code.";
inline constexpr std::string_view kIncorrectCharactersText = "Incorrect character(s).";
inline constexpr std::string_view kIncorrectRangeText = "Incorrect character range.";

// Rewrites the entry's texts in `target` form. On a refusal the texts and the form stay as they
// were. Switching with both texts empty only changes the form.
std::optional<EditorRefusal> convertEntry(CharacterEntry& entry, CodeForm target);

// The codes OK hands back: the character, or the first and last of the range (1..255).
struct EnteredCodes {
    std::int32_t first = 0;
    std::int32_t last = 0;
    bool operator==(const EnteredCodes&) const = default;
};

// OK's checks in order; the first that fails is the refusal.
std::optional<EditorRefusal> validateEntry(const CharacterEntry& entry, EnteredCodes& codes);
