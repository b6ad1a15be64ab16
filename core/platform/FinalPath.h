#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The path the system itself gives for the existing file at `path` once it has opened it: every
// link, junction and mount point on the way resolved, each name spelled as the disk holds it
// (GetFinalPathNameByHandleW; on POSIX the canonical path). Nothing when the file cannot be opened.
std::optional<std::filesystem::path> finalPath(const std::filesystem::path& path);

}  // namespace platform
