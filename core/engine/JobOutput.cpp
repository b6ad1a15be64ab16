#include "core/engine/JobOutput.h"

#include <algorithm>

#include "core/platform/LargePages.h"

void reserveJobOutput(std::string& text, std::size_t bytes) {
    text.reserve(bytes);
    // Large outputs only: a few large pages' worth at least, or the hint costs more than it saves.
    constexpr std::size_t kLargeOutput = std::size_t{8} << 20;
    if (bytes >= kLargeOutput) adviseLargePages(text.data(), bytes);
}

JobText::JobText(std::size_t expectedBytes) {
    reserveJobOutput(text_, expectedBytes);
}

JobText::JobText(const JobOutput& output, std::size_t expectedBytes, const PieceConversion* convert)
    : output_(&output), convert_(convert && *convert ? convert : nullptr) {
    // One value more than a piece: the longest is 1,024 characters and CR LF.
    text_.reserve(std::min(expectedBytes, kChunkBytes) + 2048);
}

void JobText::appendLines(std::string_view lines, std::string_view converted) {
    if (!output_) {
        text_.append(lines);
        return;
    }
    flush();
    if (good_) good_ = (*output_)(convert_ ? converted : lines);
}

void JobText::flush() {
    if (good_ && !text_.empty()) {
        if (convert_) {
            converted_.clear();
            (*convert_)(text_, converted_);
            good_ = (*output_)(converted_);
        } else {
            good_ = (*output_)(text_);
        }
    }
    text_.clear();
}

std::string JobText::finish() {
    if (!output_) return std::move(text_);
    flush();
    return {};
}
