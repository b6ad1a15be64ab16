// The test seam of the readers; the reads themselves are in FileReadWindows.cpp and FileReadPosix.cpp.
#include "core/platform/FileRead.h"

#include <utility>

namespace platform {

namespace {

std::function<int(const std::filesystem::path&)>& readErrorSeam() {
    static std::function<int(const std::filesystem::path&)> seam;
    return seam;
}

}  // namespace

int readErrorForTesting(const std::filesystem::path& path) {
    return readErrorSeam() ? readErrorSeam()(path) : 0;
}

void setReadErrorForTesting(std::function<int(const std::filesystem::path&)> error) {
    readErrorSeam() = std::move(error);
}

}  // namespace platform
