#pragma once

// The built tool run as a script runs it: in a folder, with its standard input from a file, its
// exit status and what it wrote (POSIX only: the run goes through the shell).
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

struct ToolResult {
    int code;
    std::string out, err;
};

inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the built tool in `folder` with `input` on standard input and `environment` (NAME=VALUE
// words) added to its environment.
// With `inputPath`, standard input is that file, folder or device instead.
inline ToolResult runTool(const std::vector<std::string>& args, const std::filesystem::path& folder,
                          const std::string& input = "", const std::string& environment = "",
                          const std::filesystem::path& inputPath = {}) {
    const TempFolder io;
    io.write("in", input);
    // The statically linked tool cannot take a preloaded library: a run that preloads one runs
    // the tool's twin, the same objects linked against the shared C library.
    std::string tool = TOKENWERK_CLI_PATH;
#if defined(TOKENWERK_PRELOADABLE_CLI_PATH)
    if (environment.find("LD_PRELOAD=") != std::string::npos) tool = TOKENWERK_PRELOADABLE_CLI_PATH;
#endif
    std::string command =
        "cd " + shellQuoted(folder.string()) + " && " + environment + " " + shellQuoted(tool);
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    command += " <" + shellQuoted((inputPath.empty() ? io / "in" : inputPath).string()) + " >" +
               shellQuoted((io / "out").string()) + " 2>" + shellQuoted((io / "err").string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, io.read("out"), io.read("err")};
}
