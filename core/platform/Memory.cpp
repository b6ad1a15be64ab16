// The parts of the memory figures every system shares: the control groups' limits, read from their
// files. The system's own figures are in MemoryWindows.cpp and MemoryPosix.cpp.
#include "core/platform/Memory.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {

namespace {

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

}  // namespace platform
