#include "cli/TypedNames.h"

#include <algorithm>
#include <array>

#include "cli/CommandLine.h"
#include "cli/TextOutput.h"
#include "core/engine/GeneratorLimits.h"
#include "core/engine/GeneratorPreset.h"

std::optional<std::string> typedNameInCodePage(std::string_view typed) {
#if defined(_WIN32)
    // The C runtime hands main() its arguments in the ANSI code page, the files' own.
    return std::string(typed);
#else
    return utf8ToWindows1252(typed);
#endif
}

namespace {

// Short names of the four built-in sets, in their order.
constexpr std::array<std::string_view, 4> kBuiltInSetNames = {"upper", "lower", "digits", "special"};

// The set `typed` names: its own name, the same with other case, or a built-in set's short name.
CharacterSet* findSet(std::string_view typed, SavedSettings& settings) {
    const auto name = typedNameInCodePage(typed);
    if (!name) return nullptr;
    auto& sets = settings.characterSets;
    if (auto exact = std::ranges::find(sets, *name, &CharacterSet::name); exact != sets.end()) return &*exact;
    if (auto caseless = std::ranges::find_if(
            sets, [&](const CharacterSet& set) { return samePresetName(set.name, *name); });
        caseless != sets.end())
        return &*caseless;
    const auto shortName = std::ranges::find(kBuiltInSetNames, *name);
    const auto index = static_cast<std::size_t>(shortName - kBuiltInSetNames.begin());
    if (shortName != kBuiltInSetNames.end() && index < sets.size() &&
        index < static_cast<std::size_t>(std::max(settings.builtInSetCount, 0)))
        return &sets[index];
    return nullptr;
}

std::string setNamesOf(const SavedSettings& settings) {
    std::string names;
    for (const CharacterSet& set : settings.characterSets)
        names += (names.empty() ? "'" : ", '") + windows1252ToUtf8(set.name) + "'";
    return names.empty() ? "none" : names;
}

}  // namespace

std::optional<std::string> useOnlyNamedSets(const std::vector<std::string>& wanted, SavedSettings& settings) {
    if (wanted.empty()) return std::nullopt;
    struct Choice {
        CharacterSet* set;
        std::optional<std::int32_t> minimum;
    };
    std::vector<Choice> chosen;
    for (const std::string& typed : wanted) {
        Choice choice{findSet(typed, settings), std::nullopt};
        // A name that holds a colon itself is taken whole before a minimum is looked for.
        if (const auto colon = typed.rfind(':'); !choice.set && colon != std::string::npos) {
            choice.set = findSet(std::string_view(typed).substr(0, colon), settings);
            if (choice.set) {
                try {
                    choice.minimum = integerWithin("--use-set", typed.substr(colon + 1), kSetMinCountRange);
                } catch (const CLI::ValidationError& problem) {
                    return problem.what();
                }
            }
        }
        if (!choice.set)
            return "--use-set: no character set named '" + typed +
                   "' (the folder's sets: " + setNamesOf(settings) + ")";
        chosen.push_back(choice);
    }
    for (CharacterSet& set : settings.characterSets) set.selected = 0;
    for (const Choice& choice : chosen) {
        choice.set->selected = 1;
        if (choice.minimum) choice.set->minCount = *choice.minimum;
    }
    return std::nullopt;
}
