#pragma once

#include <iosfwd>
#include <optional>
#include <string>

// The stored-passwords password: the first line of `in` with --password-stdin, else typed on the
// terminal without echo. nullopt when there is no terminal to ask and no --password-stdin.
std::optional<std::string> readPassword(std::istream& in, bool fromStdin, std::ostream& err);
