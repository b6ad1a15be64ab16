#pragma once

#include <iosfwd>
#include <optional>
#include <string>

// True when standard input is a terminal the password can be typed on.
bool canAskOnTerminal();

// The stored-passwords password: the first line of `in` with --password-stdin, else typed on the
// terminal without echo (the terminal is restored however the prompt ends, Ctrl-C included). nullopt when
// there is no terminal to ask and no --password-stdin.
std::optional<std::string> readPassword(std::istream& in, bool fromStdin, std::ostream& err);
