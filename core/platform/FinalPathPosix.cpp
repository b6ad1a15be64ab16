/*
 * Resolves the path with the standard library's canonical, whose error code, for a missing file
 * say, becomes an empty result instead of an exception.
 */
#include "core/platform/FinalPath.h"

#include <system_error>

namespace platform {

std::optional<std::filesystem::path> finalPath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error) return std::nullopt;
    return resolved;
}

}  // namespace platform
