/*
 * Reports available and installed physical memory in bytes, from GlobalMemoryStatusEx on Windows
 * and from /proc/meminfo and sysconf elsewhere. When the system gives no answer, availableMemory
 * returns the largest 64-bit value, so that a caller's limit check passes, while installedMemory
 * returns 0. A nonzero testAvailable overrides availableMemory alone.
 */
#include "core/platform/Memory.h"

#include <algorithm>

#if defined(_WIN32)
// GlobalMemoryStatusEx, declared here so that the portable core never includes the Windows headers.
namespace winmemory {
// Must keep the layout of the Windows MEMORYSTATUSEX, since the system fills it by offset.
struct MemoryStatus {
    unsigned long length;
    unsigned long load;
    unsigned long long totalPhysical, availablePhysical;
    unsigned long long totalPageFile, availablePageFile;
    unsigned long long totalVirtual, availableVirtual;
    unsigned long long availableExtendedVirtual;
};
extern "C" __declspec(dllimport) int __stdcall GlobalMemoryStatusEx(MemoryStatus* status);
}  // namespace winmemory
#else
#include <unistd.h>

#include <fstream>
#include <string>
#endif

namespace platform {

namespace {
std::uint64_t testAvailable = 0;
}  // namespace

void setAvailableMemoryForTesting(std::uint64_t bytes) {
    testAvailable = bytes;
}

#if defined(_WIN32)

std::uint64_t availableMemory() {
    if (testAvailable) return testAvailable;
    winmemory::MemoryStatus status{};
    // The call fails unless length holds the structure's size beforehand.
    status.length = sizeof status;
    if (!winmemory::GlobalMemoryStatusEx(&status)) return ~std::uint64_t{0};
    return std::min<std::uint64_t>(status.availablePhysical, status.availableVirtual);
}

std::uint64_t installedMemory() {
    winmemory::MemoryStatus status{};
    status.length = sizeof status;
    return winmemory::GlobalMemoryStatusEx(&status) ? status.totalPhysical : 0;
}

#else

std::uint64_t availableMemory() {
    if (testAvailable) return testAvailable;
    // MemAvailable counts the caches the kernel gives back; free pages alone would refuse too much.
    std::ifstream info("/proc/meminfo");
    const std::string key = "MemAvailable:";
    // stoull skips the blanks after the key and stops at the unit; the figure is in KiB, so 2048
    // becomes 2097152 bytes.
    for (std::string line; std::getline(info, line);)
        if (line.compare(0, key.size(), key) == 0) return std::stoull(line.substr(key.size())) * 1024;
    // Reached when /proc/meminfo cannot be opened or has no such line.
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return ~std::uint64_t{0};
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::uint64_t installedMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

#endif

}  // namespace platform
