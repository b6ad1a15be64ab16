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

// Runs the tool in this process with `args`, `input` on its standard input.
inline CliResult runCli(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = runTokenwerk(args, in, out, err);
    return {code, out.str(), err.str()};
}

// The lines of `text`, without their line feeds.
inline std::vector<std::string> outputLines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}
