#pragma once

#include <cstdint>

namespace platform {

// The memory the system can give this process now without paging it out: the physical memory
// available (MemAvailable, GlobalMemoryStatusEx), bounded by the address space left. A reader asks
// before it builds something in proportion to a file, so a hostile file is refused, not let run
// the machine out of memory.
std::uint64_t availableMemory();

// The physical memory the machine has in all (0 when the system does not say).
std::uint64_t installedMemory();

// Test seam: the memory availableMemory reports (0 restores the system's figure).
void setAvailableMemoryForTesting(std::uint64_t bytes);

}  // namespace platform
