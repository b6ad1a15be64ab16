#include "core/engine/CharacterEntry.h"

#include "core/engine/GeneratorLimits.h"

namespace {

// An ASCII box whose code a set may hold; a line break would be written into the box as one.
bool isSetAsciiCode(std::string_view text) {
    return isAsciiCode(text) && isSetCharacterCode(decimalValue(text));
}

EditorRefusal attention(std::string_view text) {
    return {kAttentionCaption, text};
}

std::optional<EditorRefusal> toSymbolic(CharacterEntry& entry) {
    const bool hasFirst = !entry.firstText.empty();
    const bool hasSecond = entry.range && !entry.secondText.empty();
    if ((hasFirst && !isSetAsciiCode(entry.firstText)) || (hasSecond && !isSetAsciiCode(entry.secondText)))
        return attention(kIncorrectAsciiCodeText);
    if (hasFirst && hasSecond && decimalValue(entry.firstText) > decimalValue(entry.secondText))
        return attention(kIncorrectRangeText);
    if (hasFirst) entry.firstText = formatCode(decimalValue(entry.firstText), CodeForm::symbolic);
    if (hasSecond) entry.secondText = formatCode(decimalValue(entry.secondText), CodeForm::symbolic);
    return std::nullopt;
}

// Only a one-byte text that is not a space has a code; no order test here, OK makes it.
std::optional<EditorRefusal> toAscii(CharacterEntry& entry) {
    const int first = characterCode(entry.firstText);
    if ((!entry.firstText.empty() && first == -1) || !isSingleCharacter(entry.firstText))
        return attention(entry.range ? kIncorrectRangeText : kIncorrectCharactersText);
    const bool hasSecond = entry.range && !entry.secondText.empty();
    int last = -1;
    if (hasSecond) {
        last = characterCode(entry.secondText);
        if (last == -1 || !isSingleCharacter(entry.secondText)) return attention(kIncorrectRangeText);
    }
    if (!entry.firstText.empty()) entry.firstText = formatCode(first, CodeForm::ascii);
    if (hasSecond) entry.secondText = formatCode(last, CodeForm::ascii);
    return std::nullopt;
}

// A code the text stands for in the entry's form, or -1 when the form does not accept it. Byte 0
// and the line breaks cannot be characters of a set, whatever form they were typed in.
std::int32_t codeOf(std::string_view text, CodeForm form) {
    if (form == CodeForm::symbolic) {
        const int code = characterCode(text);
        return isSingleCharacter(text) && isSetCharacterCode(code) ? code : -1;
    }
    return isSetAsciiCode(text) ? decimalValue(text) : -1;
}

}  // namespace

std::optional<EditorRefusal> convertEntry(CharacterEntry& entry, CodeForm target) {
    if (entry.form != target && !(entry.firstText.empty() && entry.secondText.empty())) {
        CharacterEntry converted = entry;
        const auto refusal = target == CodeForm::symbolic ? toSymbolic(converted) : toAscii(converted);
        if (refusal) return refusal;
        entry = std::move(converted);
    }
    entry.form = target;
    return std::nullopt;
}

std::optional<EditorRefusal> validateEntry(const CharacterEntry& entry, EnteredCodes& codes) {
    if (entry.firstText.empty() || (entry.range && entry.secondText.empty()))
        return attention(kNoCharactersText);
    const std::int32_t first = codeOf(entry.firstText, entry.form);
    if (!entry.range) {
        if (first != -1) {
            codes = {first, first};
            return std::nullopt;
        }
        if (entry.form == CodeForm::symbolic)
            return EditorRefusal{kIncorrectCharactersCaption, kOneCharacterOnlyText};
        return attention(kIncorrectAsciiCodeText);
    }
    const std::int32_t last = codeOf(entry.secondText, entry.form);
    if (first == -1 || last == -1) return attention(kIncorrectCharactersText);
    if (first > last) return attention(kIncorrectRangeText);
    codes = {first, last};
    return std::nullopt;
}
