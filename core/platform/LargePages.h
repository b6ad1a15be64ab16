#pragma once

#include <cstddef>

// Asks the system to back the whole large pages inside [data, data + bytes) with large pages. A
// hint: where the system has no such thing, or refuses, nothing changes.
void adviseLargePages(void* data, std::size_t bytes);
