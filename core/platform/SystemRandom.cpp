// What every system shares when its secure generator fails: the report and the end of the process.
#include "core/platform/SystemRandom.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/platform/SystemRandomFailure.h"

namespace {

void writeToStandardError(const char* message) {
    std::fputs(message, stderr);
    std::fputc('\n', stderr);
}

SystemRandomFailureReport failureReport = writeToStandardError;

}  // namespace

void setSystemRandomFailureReport(SystemRandomFailureReport report) {
    failureReport = report ? report : writeToStandardError;
}

void endOnSystemRandomFailure(const std::string& cause) {
    const std::string message = "The system's secure random generator failed (" + cause +
                                "); nothing is made without it, so the process stops.";
    failureReport(message.c_str());
    std::fflush(stderr);
    // Nothing half-made is written on the way out: no destructor, no buffered output.
    std::_Exit(1);
}
