/*
 * Checks and applies edits to a list of character sets: appending one, overwriting one or dropping
 * several. checkSetBeforeOk only judges a set, and addSet and modifySet do not repeat its checks,
 * so a caller runs it first. Both store through one helper, which brings the minimum and the codes
 * into their stored form. Sets are addressed by position, so a removal shifts those behind it.
 */
#include "core/engine/SetEditing.h"

#include <algorithm>

#include "core/engine/GeneratorLimits.h"

std::string stripSpaces(std::string_view name) {
    const std::size_t end = name.find_last_not_of(' ');
    // An empty or all-space name has nothing to keep; going on would hand npos to substr, which
    // throws.
    if (end == std::string_view::npos) return {};
    const std::size_t start = name.find_first_not_of(' ');
    return std::string(name.substr(start, end - start + 1));
}

std::string upperCase1252(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) {
        const auto byte = static_cast<unsigned char>(c);
        // Accented small letters sit 0x20 above their capitals, so 0xE9 becomes 0xC9. 0xF7 is the
        // division sign, which would turn into the multiplication sign 0xD7.
        if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
            c = static_cast<char>(byte - 0x20);
        else if (byte == 0x9A || byte == 0x9C || byte == 0x9E)  // s, oe, z with caron / ligature
            c = static_cast<char>(byte - 0x10);
        else if (byte == 0xFF)  // y with diaeresis
            c = static_cast<char>(0x9F);
    }
    return upper;
}

std::optional<EditorRefusal> checkSetBeforeOk(std::string_view name, const std::vector<std::int32_t>& codes,
                                              bool adding, const std::vector<CharacterSet>& sets,
                                              CaseFolding fold) {
    if (name.empty()) return EditorRefusal{kWarningCaption, kEnterSetNameText};
    if (codes.empty()) return EditorRefusal{kWarningCaption, kEmptySetText};
    // When modifying, the set's own name is in the list and would count as a clash.
    if (adding) {
        const std::string folded = fold(name);
        const bool inUse = std::any_of(sets.begin(), sets.end(),
                                       [&](const CharacterSet& set) { return fold(set.name) == folded; });
        if (inUse) return EditorRefusal{kWarningCaption, kSetNameInUseText};
    }
    return std::nullopt;
}

namespace {
void store(CharacterSet& set, EditedSet edited) {
    normalizeCodes(edited.codes);
    set.name = std::move(edited.name);
    // A minimum out of range is pulled to the nearest limit, not refused.
    set.minCount = kSetMinCountRange.clamp(edited.minCount);
    set.codes = std::move(edited.codes);
}
}  // namespace

void addSet(std::vector<CharacterSet>& sets, EditedSet edited) {
    CharacterSet set;
    store(set, std::move(edited));
    set.selected = 0;
    sets.push_back(std::move(set));
}

void modifySet(std::vector<CharacterSet>& sets, std::size_t index, EditedSet edited) {
    if (index >= sets.size()) return;
    store(sets[index], std::move(edited));
}

void removeSets(std::vector<CharacterSet>& sets, const std::vector<std::int32_t>& indices) {
    // Marking before moving keeps every index valid and makes repeats harmless: removing 1 and 3
    // from five sets moves 2 to 1 and 4 to 2, leaving `kept` at 3.
    std::vector<bool> doomed(sets.size(), false);
    for (std::int32_t index : indices)
        if (index >= 0 && static_cast<std::size_t>(index) < sets.size())
            doomed[static_cast<std::size_t>(index)] = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        if (doomed[i]) continue;
        if (kept != i) sets[kept] = std::move(sets[i]);  // a set moved onto itself would lose its data
        ++kept;
    }
    sets.resize(kept);
}

// Relies on the built-in sets coming first: with 5 of them, {5, 6} may go but {4, 6} may not. An
// empty selection gives false, since all_of alone would accept it.
bool canDeleteSets(const std::vector<std::int32_t>& selectedIndices, std::int32_t builtInSetCount) {
    return !selectedIndices.empty() &&
           std::all_of(selectedIndices.begin(), selectedIndices.end(),
                       [builtInSetCount](std::int32_t index) { return index >= builtInSetCount; });
}
