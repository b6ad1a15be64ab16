#pragma once

#include <iosfwd>
#include <string>
#include <vector>

inline constexpr int kExitOk = 0;
inline constexpr int kExitWarning = 1;  // the job warned, a question was answered No, a wrong password
inline constexpr int kExitUsage = 2;    // malformed or out-of-range arguments

// Runs `tokenwerk` with the arguments after the program name; returns the exit code.
int runTokenwerk(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err);
