/*
 * Stands in for the user in tests: messages and questions are kept in the order they came, and
 * answers are taken from the front of a queue that the test fills beforehand.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/UserPrompt.h"

// A user prompt that records every box and answers questions from a script (No once it runs out).
class RecordingPrompt : public UserPrompt {
  public:
    // Owns its strings, because the views passed in may no longer be valid when a test looks.
    struct Box {
        std::string caption, frameTitle, text;
        PromptIcon icon;
        bool question;
    };

    std::vector<Box> boxes;
    std::deque<bool> answers;

    void showMessageBox(std::string_view caption, std::string_view frameTitle, std::string_view text,
                        PromptIcon icon) override {
        boxes.push_back({std::string(caption), std::string(frameTitle), std::string(text), icon, false});
    }
    bool askYesNo(std::string_view caption, std::string_view frameTitle, std::string_view text,
                  PromptIcon icon) override {
        boxes.push_back({std::string(caption), std::string(frameTitle), std::string(text), icon, true});
        // Must come before front(), which is undefined on an empty deque. The question has already
        // been recorded by then.
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
