#include "core/engine/JobOutput.h"

#include "core/platform/LargePages.h"

void reserveJobOutput(std::string& text, std::size_t bytes) {
    text.reserve(bytes);
    // Large outputs only: a few large pages' worth at least, or the hint costs more than it saves.
    constexpr std::size_t kLargeOutput = std::size_t{8} << 20;
    if (bytes >= kLargeOutput) adviseLargePages(text.data(), bytes);
}
