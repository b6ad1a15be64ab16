#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The memory the system can give this process now without paging it out: the physical memory
// available (MemAvailable, GlobalMemoryStatusEx), bounded by the address space left (the
// RLIMIT_AS and RLIMIT_DATA limits less what the process maps) and by what the memory limits of
// its control groups leave. A reader asks before it builds something in proportion to a file, so
// a hostile file is refused, not let run the machine out of memory.
std::uint64_t availableMemory();

// What the memory limits of the control groups named in `procSelfCgroup` (the text of
// /proc/self/cgroup) leave, the cgroup file systems mounted under `cgroupRoot`: the least
// memory.max less memory.current (version 2), memory.limit_in_bytes less memory.usage_in_bytes
// (version 1), over the group and every group above it. Nothing when no limit applies.
std::optional<std::uint64_t> controlGroupMemoryLeft(std::string_view procSelfCgroup,
                                                    const std::filesystem::path& cgroupRoot);

// The physical memory the machine has in all (0 when the system does not say).
std::uint64_t installedMemory();

}  // namespace platform
