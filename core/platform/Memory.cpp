#include "core/platform/Memory.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#if defined(_WIN32)
// GlobalMemoryStatusEx, declared here so that the portable core never includes the Windows headers.
namespace winmemory {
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
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

std::uint64_t testAvailable = 0;

// The first number of a small system file; nothing when it is missing or holds no number ("max").
std::optional<std::uint64_t> numberIn(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::uint64_t value = 0;
    if (!(in >> value)) return std::nullopt;
    return value;
}

// Version 1 writes "no limit" as the largest page-aligned signed number.
constexpr std::uint64_t kNoLimit = std::uint64_t{1} << 62;

// The least that a group's limit leaves, over the group (`group` below `mount`, or the mount itself
// when the group is not visible there, as inside a container) and the groups above it.
std::optional<std::uint64_t> leftInHierarchy(const std::filesystem::path& mount, std::string_view group,
                                             const char* limitFile, const char* usageFile) {
    std::error_code error;
    if (!std::filesystem::is_directory(mount, error)) return std::nullopt;
    std::filesystem::path folder = mount / std::filesystem::path(std::string(group)).relative_path();
    if (!std::filesystem::is_directory(folder, error)) folder = mount;
    std::optional<std::uint64_t> least;
    for (;;) {
        const std::optional<std::uint64_t> limit = numberIn(folder / limitFile);
        if (limit && *limit < kNoLimit) {
            const std::uint64_t used = numberIn(folder / usageFile).value_or(0);
            const std::uint64_t left = *limit > used ? *limit - used : 0;
            least = least ? std::min(*least, left) : left;
        }
        if (folder == mount || !folder.has_relative_path() || folder.parent_path() == folder) break;
        folder = folder.parent_path();
    }
    return least;
}

}  // namespace

std::optional<std::uint64_t> controlGroupMemoryLeft(std::string_view procSelfCgroup,
                                                    const std::filesystem::path& cgroupRoot) {
    std::optional<std::uint64_t> least;
    const auto take = [&least](std::optional<std::uint64_t> left) {
        if (left) least = least ? std::min(*least, *left) : *left;
    };
    std::istringstream lines{std::string(procSelfCgroup)};
    for (std::string line; std::getline(lines, line);) {
        // "hierarchy-id:controllers:path"; version 2 is "0::path".
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string_view group = std::string_view(line).substr(second + 1);
        if (controllers.empty()) {
            std::error_code error;
            // Version 2 alone is mounted at the root; beside version 1, under "unified".
            const bool unifiedAtRoot = std::filesystem::exists(cgroupRoot / "cgroup.controllers", error);
            take(leftInHierarchy(unifiedAtRoot ? cgroupRoot : cgroupRoot / "unified", group, "memory.max",
                                 "memory.current"));
        } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
            take(leftInHierarchy(cgroupRoot / "memory", group, "memory.limit_in_bytes",
                                 "memory.usage_in_bytes"));
        }
    }
    return least;
}

void setAvailableMemoryForTesting(std::uint64_t bytes) {
    testAvailable = bytes;
}

#if defined(_WIN32)

std::uint64_t availableMemory() {
    if (testAvailable) return testAvailable;
    winmemory::MemoryStatus status{};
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
    if (testAvailable) return testAvailable;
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

#endif

}  // namespace platform
