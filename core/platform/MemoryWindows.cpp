// The memory figures of Windows.
#include <windows.h>

#include <algorithm>

#include "core/platform/Memory.h"

namespace platform {

std::uint64_t availableMemory() {
    MEMORYSTATUSEX status{};
    // The call fails unless the structure's size is set first.
    status.dwLength = sizeof status;
    // With no figure to go by, the largest value stands for no known bound, so callers refuse
    // nothing.
    if (!GlobalMemoryStatusEx(&status)) return ~std::uint64_t{0};
    return std::min<std::uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
}

std::uint64_t installedMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

}  // namespace platform
