#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"

// What one run of the tool in this process gave: its exit status and what it wrote.
struct CliResult {
    int code;
    std::string out, err;
};

// Runs the tool in this process with `args`, `input` on its standard input, on the folder's files
// through `fileSystem`.
inline CliResult runCliOn(FileSystemAccess& fileSystem, const std::vector<std::string>& args,
                          const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = runTokenwerk(args, in, out, err, fileSystem);
    return {code, out.str(), err.str()};
}

// Runs the tool in this process with `args`, `input` on its standard input.
inline CliResult runCli(const std::vector<std::string>& args, const std::string& input = "") {
    return runCliOn(realFileSystem(), args, input);
}

// The lines of `text`, without their line feeds.
inline std::vector<std::string> outputLines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}
