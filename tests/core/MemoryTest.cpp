/*
 * Checks how much memory the platform code reports as left under control group limits and under an
 * address space limit. The first test needs no real control groups: it builds their files in a
 * temporary folder and passes that folder in with the text that names the process's group. The
 * second measures under a real limit in a child process and gets its verdict back as an exit
 * status.
 */
#include "core/platform/Memory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/TempFolder.h"

namespace {

// A cgroup file system's files under `root`, each "folder/file=value".
void writeGroupFiles(const std::filesystem::path& root, const std::vector<std::string>& files) {
    for (const std::string& entry : files) {
        // Splits at the first "=", which each entry must have.
        const std::size_t equals = entry.find('=');
        const std::filesystem::path file = root / entry.substr(0, equals);
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed before the code under test
        // reads it.
        std::ofstream(file) << entry.substr(equals + 1) << '\n';
    }
}

// The 64-bit type carries over to products such as 512 * kMiB.
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

}  // namespace

TEST(Memory, ControlGroupLimitsLeaveTheLeastOverTheGroupAndItsParents) {
    struct Case {
        const char* label;
        std::string procSelfCgroup;
        std::vector<std::string> files;
        // Empty means that no limit applies, which is not the same as 0, a limit already used up.
        std::optional<std::uint64_t> left;
    };
    const std::string v2 = "cgroup.controllers=memory";
    // With a parent, the smaller remainder counts: 150 - 120 = 30 MiB there against 300 - 100 =
    // 200 MiB in the group itself. Use above the limit gives 0 and must not wrap round to a huge
    // unsigned number. The version 1 value for no limit is the largest signed 64-bit number
    // rounded down to a 4,096-byte page.
    const std::vector<Case> cases = {
        {"version 2, no limit",
         "0::/app\n",
         {v2, "app/memory.max=max", "app/memory.current=100"},
         std::nullopt},
        {"version 2, the group's limit less its use",
         "0::/app\n",
         {v2, "app/memory.max=" + std::to_string(300 * kMiB),
          "app/memory.current=" + std::to_string(100 * kMiB)},
         200 * kMiB},
        {"version 2, a parent's tighter limit",
         "0::/user/app\n",
         {v2, "user/memory.max=" + std::to_string(150 * kMiB),
          "user/memory.current=" + std::to_string(120 * kMiB),
          "user/app/memory.max=" + std::to_string(300 * kMiB),
          "user/app/memory.current=" + std::to_string(100 * kMiB)},
         30 * kMiB},
        {"version 2, use above the limit",
         "0::/app\n",
         {v2, "app/memory.max=100", "app/memory.current=150"},
         0},
        {"version 2 beside version 1, under unified",
         "0::/app\n",
         {"unified/app/memory.max=" + std::to_string(64 * kMiB), "unified/app/memory.current=0"},
         64 * kMiB},
        {"version 2 inside a container: the group is the mount",
         "0::/a/b/c\n",
         {v2, "memory.max=" + std::to_string(80 * kMiB), "memory.current=" + std::to_string(30 * kMiB)},
         50 * kMiB},
        {"version 1, no limit",
         "4:memory:/app\n0::/\n",
         {"memory/app/memory.limit_in_bytes=9223372036854771712", "memory/app/memory.usage_in_bytes=5"},
         std::nullopt},
        {"version 1 limit",
         "5:cpu,cpuacct:/\n4:memory:/app\n0::/\n",
         {"memory/app/memory.limit_in_bytes=" + std::to_string(512 * kMiB),
          "memory/app/memory.usage_in_bytes=" + std::to_string(500 * kMiB)},
         12 * kMiB},
        {"no cgroup file system", "0::/\n", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's files from being found by the next.
        const TempFolder root;
        writeGroupFiles(root.path(), c.files);
        EXPECT_EQ(platform::controlGroupMemoryLeft(c.procSelfCgroup, root.path()), c.left) << c.label;
    }
}

#if !defined(_WIN32) && TOKENWERK_ADDRESS_SPACE_LIMITS
TEST(Memory, AnAddressSpaceLimitBoundsTheAvailableMemory) {
    // 200 MB more than the child maps: the memory available is that, less what it maps meanwhile.
    const int status = exitStatusUnderAddressLimit(200 * kMiB, [] {
        const std::uint64_t available = platform::availableMemory();
        // A little slack: the heap may give back a page or two it had while the limit was measured.
        if (available > 201 * kMiB) return 1;
        // Leaves 50 MiB for what the child maps between setting the limit and measuring.
        if (available < 150 * kMiB) return 2;
        return 0;
    });
    EXPECT_EQ(status, 0) << "1: the limit was ignored, 2: far less than the limit leaves";
}
#endif
