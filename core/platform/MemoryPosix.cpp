// The memory figures of Linux: /proc, the resource limits and the control groups.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/platform/Memory.h"

namespace platform {

namespace {

std::uint64_t physicalMemoryAvailable() {
    // MemAvailable counts the caches the kernel gives back; free pages alone would refuse too much.
    std::ifstream info("/proc/meminfo");
    const std::string key = "MemAvailable:";
    for (std::string line; std::getline(info, line);)
        if (line.compare(0, key.size(), key) == 0) return std::stoull(line.substr(key.size())) * 1024;
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return ~std::uint64_t{0};
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// A line "Key:   123 kB" of /proc/self/status, in bytes.
std::optional<std::uint64_t> processStatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() && line[key.size()] == ':') {
            std::istringstream value(line.substr(key.size() + 1));
            std::uint64_t kilobytes = 0;
            if (value >> kilobytes) return kilobytes * 1024;
        }
    return std::nullopt;
}

// What a resource limit (ulimit -v, ulimit -d) leaves beyond the part of it in use.
std::optional<std::uint64_t> limitLeft(int resource, const std::string& usedKey) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    const std::uint64_t used = processStatusBytes(usedKey).value_or(0);
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

std::string processControlGroups() {
    std::ifstream in("/proc/self/cgroup");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::uint64_t availableMemory() {
    std::uint64_t available = physicalMemoryAvailable();
    for (const std::optional<std::uint64_t> left :
         {limitLeft(RLIMIT_AS, "VmSize"), limitLeft(RLIMIT_DATA, "VmData"),
          controlGroupMemoryLeft(processControlGroups(), "/sys/fs/cgroup")})
        if (left) available = std::min(available, *left);
    return available;
}

std::uint64_t installedMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace platform
