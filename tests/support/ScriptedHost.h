#pragma once

#include <string>
#include <vector>

#include "core/engine/JobHost.h"
#include "tests/support/RecordingPrompt.h"

// A job host that records every box and answers questions from a script (No once it runs out),
// with a progress bar that remembers what it was told and a stop that can be requested ahead.
class ScriptedHost : public JobHost {
    RecordingPrompt prompt_;

  public:
    using Box = RecordingPrompt::Box;

    std::vector<Box>& boxes = prompt_.boxes;
    std::deque<bool>& answers = prompt_.answers;
    std::vector<std::int32_t> positions;
    std::int32_t range = -1;
    // Stop once the progress position reaches this value (-1: never).
    std::int32_t stopAtPosition = -1;

    void showMessageBox(std::string_view caption, std::string_view frameTitle, std::string_view text,
                        PromptIcon icon) override {
        prompt_.showMessageBox(caption, frameTitle, text, icon);
    }
    bool askYesNo(std::string_view caption, std::string_view frameTitle, std::string_view text,
                  PromptIcon icon) override {
        return prompt_.askYesNo(caption, frameTitle, text, icon);
    }
    void setProgressRange(std::int32_t total) override { range = total; }
    void setProgressPosition(std::int32_t position) override { positions.push_back(position); }
    bool stopRequested() override {
        return stopAtPosition >= 0 && !positions.empty() && positions.back() >= stopAtPosition;
    }

    int questionCount() const {
        int count = 0;
        for (const Box& box : prompt_.boxes) count += box.question ? 1 : 0;
        return count;
    }
};

// Splits a job's text at CR LF; a text that does not end with one shows as "<unterminated>...".
inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start != text.size()) lines.push_back("<unterminated>" + text.substr(start));
    return lines;
}
