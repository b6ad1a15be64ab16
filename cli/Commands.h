#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/storage/FileSystemAccess.h"

inline constexpr int kExitOk = 0;
inline constexpr int kExitWarning = 1;  // the job warned, a question was answered No, a wrong password
inline constexpr int kExitUsage = 2;    // malformed or out-of-range arguments

// Runs `tokenwerk` with the arguments after the program name; returns the exit code.
// The folder's files are read and written through `fileSystem`: a test hands in one that fails.
int runTokenwerk(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                 FileSystemAccess& fileSystem = realFileSystem());
