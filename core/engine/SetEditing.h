#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/CharacterEntry.h"
#include "core/engine/CharacterSet.h"

// The rules that keep the character sets whole while the rules page and the set editor change them.

inline constexpr std::string_view kWarningCaption = "WARNING!";
inline constexpr std::string_view kEnterSetNameText = "Please enter 'Set Name'.";
inline constexpr std::string_view kEmptySetText = "Current character set is empty.";
inline constexpr std::string_view kSetNameInUseText =
    "'Set Name' you entered is already in use. Please enter another one.";

// The name without the spaces (code 32 only) at its end and its start.
std::string stripSpaces(std::string_view name);

// A name as compared ignoring letter case: letters of the Windows-1252 code page in upper case.
std::string upperCase1252(std::string_view name);
using CaseFolding = std::string (*)(std::string_view);

// The set editor's checks before it closes with OK, in order: a name, at least one code, and when
// adding, a name no other set has (compared through `fold`). `name` is already stripped.
std::optional<EditorRefusal> checkSetBeforeOk(std::string_view name, const std::vector<std::int32_t>& codes,
                                              bool adding, const std::vector<CharacterSet>& sets,
                                              CaseFolding fold = upperCase1252);

// The set the editor returns, as it is stored: codes ascending without repeats.
struct EditedSet {
    std::string name;
    std::int32_t minCount = 0;
    std::vector<std::int32_t> codes;
};

// Appends an unticked set.
void addSet(std::vector<CharacterSet>& sets, EditedSet edited);
// Replaces the name, minimum and codes of set `index`; whether it is ticked stays as it was.
void modifySet(std::vector<CharacterSet>& sets, std::size_t index, EditedSet edited);
// Removes the sets at the given indices (ascending). Indices past the end are
// ignored.
void removeSets(std::vector<CharacterSet>& sets, const std::vector<std::int32_t>& indices);

// Delete is offered only for a selection of sets added by the user: every default password
// relies on the built-in sets, so a selection holding any of them cannot be deleted.
bool canDeleteSets(const std::vector<std::int32_t>& selectedIndices, std::int32_t builtInSetCount);
