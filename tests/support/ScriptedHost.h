#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/JobHost.h"

// A job host that records every box and answers questions from a script (No once it runs out).
class ScriptedHost : public JobHost {
public:
    struct Box {
        std::string caption, frameTitle, text;
        int icon;
        bool question;
    };

    std::vector<Box> boxes;
    std::deque<bool> answers;
    std::vector<std::int32_t> positions;
    std::int32_t range = -1;
    // Stop once the progress position reaches this value (-1: never).
    std::int32_t stopAtPosition = -1;

    void showMessageBox(std::string_view caption, std::string_view frameTitle, std::string_view text, int icon) override {
        boxes.push_back({std::string(caption), std::string(frameTitle), std::string(text), icon, false});
    }
    bool askYesNo(std::string_view caption, std::string_view frameTitle, std::string_view text, int icon) override {
        boxes.push_back({std::string(caption), std::string(frameTitle), std::string(text), icon, true});
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void setProgressRange(std::int32_t total) override { range = total; }
    void setProgressPosition(std::int32_t position) override { positions.push_back(position); }
    bool stopRequested() override {
        return stopAtPosition >= 0 && !positions.empty() && positions.back() >= stopAtPosition;
    }

    int questionCount() const {
        int count = 0;
        for (const Box& box : boxes) count += box.question ? 1 : 0;
        return count;
    }
};

// Splits a job's text at CR LF; fails the caller's expectations if the text does not end with one.
inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start != text.size()) lines.push_back("<unterminated>" + text.substr(start));
    return lines;
}
