#pragma once

#include <cstddef>

namespace platform {

// Keeps the pages that hold [data, data + size) in physical memory, so a key there is never written
// to the page file or swap. False when the system refuses (a limit on locked memory); the memory
// is still usable, only not pinned.
bool lockInMemory(void* data, std::size_t size);
void unlockFromMemory(void* data, std::size_t size);

// Overwrites with zeros in a way the compiler may not leave out as a dead store.
void wipeMemory(void* data, std::size_t size);

}  // namespace platform
