#pragma once

#include <string>

// Reports that the system's generator failed with `cause` ("getrandom: input/output error") and
// ends the process with status 1.
[[noreturn]] void endOnSystemRandomFailure(const std::string& cause);
