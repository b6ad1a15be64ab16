#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SavedSettings.h"

// A preset or set name typed on the command line, in the code page the data files hold: typed in
// UTF-8 on Linux (what 'tokenwerk presets' prints), in the ANSI code page the system gives a
// program's arguments on Windows. nullopt when it holds a character the code page lacks, which no
// name of the files can hold either.
std::optional<std::string> typedNameInCodePage(std::string_view typed);

// Ticks only the character sets `wanted` names (each NAME or NAME:MIN, MIN replacing the set's
// minimum); the built-in sets also answer to upper, lower, digits and special. The problem, for
// the --use-set option, when one names no set of `settings` or its minimum is out of range.
std::optional<std::string> useOnlyNamedSets(const std::vector<std::string>& wanted, SavedSettings& settings);
