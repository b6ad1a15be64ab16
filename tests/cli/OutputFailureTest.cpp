// Output that cannot be written: the built tool run with its standard output on a full device or
// closed, as a script or a shell would leave it.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

struct ToolResult {
    int code;
    std::string err;
};

// Runs `tool ARGS` with standard output redirected by `redirection` (a shell redirection).
ToolResult runTool(const std::string& args, const std::string& redirection) {
    const TempFolder io;
    const std::string command = "cd '" + io.path().string() + "' && '" TOKENWERK_CLI_PATH "' " + args + " " +
                                redirection + " 2>'" + (io / "err").string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, io.read("err")};
}

}  // namespace

TEST(CliOutput, AWriteThatFailsEndsWithTheSystemsReasonAndStatusOne) {
    struct Case {
        const char* args;
        const char* redirection;
        const char* reason;
    };
    const Case cases[] = {
        {"passwords --count 3", ">/dev/full", "No space left on device"},
        // Larger than any buffer: the job streams, and stops at the first refused piece.
        {"passwords --count 99999 --length 1024", ">/dev/full", "No space left on device"},
        {"numbers --digits 20 --count 50000 --exclude-duplicate-numbers", ">/dev/full",
         "No space left on device"},
        // An empty list prints "[]" and nothing else.
        {"stored list --json", ">/dev/full", "No space left on device"},
        {"--help", ">/dev/full", "No space left on device"},
        {"passwords --count 3", ">&-", "Bad file descriptor"},
        {"numbers --range 1 9 --count 3", ">&-", "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        const ToolResult r = runTool(c.args, c.redirection);
        EXPECT_EQ(r.code, 1) << c.args << " " << c.redirection;
        EXPECT_EQ(r.err, std::string("tokenwerk: cannot write the output: ") + c.reason + "\n")
            << c.args << " " << c.redirection;
    }
}

TEST(CliOutput, ASuccessfulWriteKeepsStatusZeroAndPrintsNothingElse) {
    const ToolResult r = runTool("passwords --count 3", ">/dev/null");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
}

#endif
