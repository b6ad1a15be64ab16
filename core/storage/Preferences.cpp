/*
 * Holds the rules for single preference values: rounding the clipboard delay to an offered choice,
 * and looking up, setting and removing the further keys. canKeep decides what may go into the
 * file; setValue and the file's reader both ask it, so what is kept can be written and read back.
 */
#include "core/storage/Preferences.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Keys the file gives a meaning of its own; setValue leaves them to their typed fields.
constexpr std::string_view kOwnKeys[] = {"version",         "clipboard-clear-seconds",
                                         "history",         "active-preset",
                                         "generate",        "words",
                                         "separator",       "capitalize",
                                         "add-digit",       "word-list",
                                         "word-list-digest"};

bool isValueKey(std::string_view key) {
    // Without '=', blanks or a leading '[', ';' or '#', a kept key always splits off cleanly at
    // its line's first '='.
    if (key.empty() || key.size() > 64) return false;
    return std::ranges::all_of(
        key, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'; });
}

}  // namespace

std::int32_t nearestClipboardClearChoice(std::int64_t seconds) {
    if (seconds <= 0) return 0;
    std::int32_t nearest = kClipboardClearChoices[1];
    for (std::int32_t choice : kClipboardClearChoices) {
        if (choice == 0) continue;
        // A tie keeps the shorter delay: 15 is 5 away from both 10 and 20 and gives 10.
        if (std::llabs(seconds - choice) < std::llabs(seconds - nearest)) nearest = choice;
    }
    return nearest;
}

const std::string* Preferences::value(std::string_view key) const {
    const auto found =
        std::ranges::find_if(otherValues, [&](const auto& entry) { return entry.first == key; });
    // Points into otherValues, so adding or removing a key can leave it dangling.
    return found == otherValues.end() ? nullptr : &found->second;
}

bool Preferences::canKeep(std::string_view key, std::string_view text) {
    if (!isValueKey(key) || std::ranges::find(kOwnKeys, key) != std::end(kOwnKeys)) return false;
    if (text.find_first_of("\r\n") != std::string_view::npos) return false;
    // The file trims a value's outer blanks; a value that has them would not read back the same.
    return text.empty() ||
           (text.front() != ' ' && text.front() != '\t' && text.back() != ' ' && text.back() != '\t');
}

bool Preferences::setValue(std::string_view key, std::string_view text) {
    if (!canKeep(key, text)) return false;
    for (auto& entry : otherValues) {
        if (entry.first == key) {
            // Changed in place, so the key keeps its position in the file.
            entry.second = text;
            return true;
        }
    }
    otherValues.emplace_back(key, text);
    return true;
}

void Preferences::removeValue(std::string_view key) {
    std::erase_if(otherValues, [&](const auto& entry) { return entry.first == key; });
}
