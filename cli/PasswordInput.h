#pragma once

#include <cstddef>
#include <iosfwd>

#include "core/platform/LockedMemory.h"

// True when standard input is a terminal the password can be typed on.
bool canAskOnTerminal();

// The longest password line read: a line that goes on (a file or a stream without a line break)
// is refused, not read into ever more memory.
inline constexpr std::size_t kLongestPasswordLine = 4096;

enum class PasswordInput {
    Given,
    // No terminal to ask and no --password-stdin, or the input ended before any of a line.
    NotGiven,
    // The input could not be read, or its line is longer than kLongestPasswordLine; said on `err`.
    Failed,
};

// The stored-passwords password into `password`: the first line of `in` with --password-stdin, else
// typed on the terminal without echo (the terminal is restored however the prompt ends, Ctrl-C
// included). The line is read into memory reserved for it once, so no shorter copy is left behind.
PasswordInput readPassword(std::istream& in, bool fromStdin, std::ostream& err, WipedString& password);
