#pragma once

#include <cstddef>
#include <cstdint>

// Fills the buffer from the operating system's cryptographically secure generator. When the system
// cannot deliver, the failure report says why and the process ends with status 1: continuing
// without real randomness would hand out predictable passwords, and an abort would leave a core
// file behind.
void fillSystemRandom(std::uint8_t* data, std::size_t size);

// Says why the system's generator failed, just before the process ends; the default writes the
// message to standard error. The command line tool puts its name before it.
using SystemRandomFailureReport = void (*)(const char* message);
void setSystemRandomFailureReport(SystemRandomFailureReport report);

// Milliseconds since the system started, as an unsigned 32-bit count.
std::uint32_t systemTickCount();
