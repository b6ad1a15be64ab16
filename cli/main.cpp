/*
 * Runs the tool once: process-wide setup comes first, then runTokenwerk gets the arguments without
 * the program name, and its exit code goes through finishStandardOutput, whose result is what the
 * process returns.
 */
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/CoreDumps.h"
#include "cli/StandardOutput.h"
#include "core/platform/SystemRandom.h"

namespace {

void reportSystemRandomFailure(const char* message) {
    std::fprintf(stderr, "tokenwerk: %s\n", message);
}

}  // namespace

int main(int argc, char** argv) {
    keepSecretsOutOfCoreDumps();
    setSystemRandomFailureReport(reportSystemRandomFailure);
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    StandardOutput output;
    std::ostream out(&output);
    const int code = runTokenwerk(args, std::cin, out, std::cerr);
    return finishStandardOutput(out, output, std::cerr, code);
}
