#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/UserPrompt.h"
#include "core/engine/WordList.h"

// The words of a file the user picks now, and how preferences.ini names it. False after a report
// (the file cannot be read, or its words are refused with their line); nothing is changed then.
bool chooseWordListFile(const std::filesystem::path& file, WordListChoice& choice,
                        std::shared_ptr<const WordList>& words, UserPrompt& prompt);

// The words of the chosen list. A user's file is read each time it is used; one that is gone,
// unreadable, refused or changed since it was chosen is reported once, and the built-in list is used.
std::shared_ptr<const WordList> loadChosenWordList(const WordListChoice& choice, UserPrompt& prompt);

// A path as preferences.ini keeps it (UTF-8), and back.
std::string wordListPathText(const std::filesystem::path& file);
std::filesystem::path wordListPath(const std::string& text);
