#pragma once

#include <cstddef>
#include <cstdint>

// Fills the buffer from the operating system's cryptographically secure generator. Aborts the
// process when the system cannot deliver: continuing without real randomness would hand out
// predictable passwords.
void fillSystemRandom(std::uint8_t* data, std::size_t size);

// Milliseconds since the system started, as an unsigned 32-bit count.
std::uint32_t systemTickCount();
