/*
 * Reads a user's word list and ties the choice to the file's content. Choosing a file stores its
 * path with a short digest; loading reads the file again and compares the digest before parsing,
 * so an edited file is not used unnoticed. Failures are gathered as text in one string and
 * reported at one place in each function.
 */
#include "core/storage/WordListFile.h"

#include <optional>

#include "core/storage/FileIO.h"
#include "core/storage/Sha256.h"

namespace {

std::string digestOf(std::string_view bytes) {
    // Sixteen hex digits are 64 bits of the hash. A stored choice is compared with this text, so
    // another length would make existing choices look changed.
    return sha256Hex(bytes).substr(0, 16);
}

// The file's bytes, or nullopt with the failure in words.
std::optional<std::string> readListFile(const std::filesystem::path& file, std::string& problem) {
    FileResult result;
    std::optional<std::string> bytes = readWholeFile(file, result, kWordListFileLimit);
    if (bytes) return bytes;
    if (result.absent)
        problem = "The word list " + pathForMessages(file) + " is gone.";
    else
        problem = fileFailureText(result);
    return std::nullopt;
}

}  // namespace

std::string wordListPathText(const std::filesystem::path& file) {
    // Goes through UTF-8 explicitly, because a path's narrow string depends on the system's
    // encoding on Windows. wordListPath must mirror this.
    const std::u8string text = file.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path wordListPath(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

bool chooseWordListFile(const std::filesystem::path& file, WordListChoice& choice,
                        std::shared_ptr<const WordList>& words, UserPrompt& prompt) {
    std::string problem;
    const std::optional<std::string> bytes = readListFile(file, problem);
    auto list = std::make_shared<WordList>();
    if (bytes && !parseWordList(*bytes, *list, problem))
        problem = "The word list " + pathForMessages(file) + " cannot be used: " + problem;
    // An empty `problem` stands for success, so each failure has to leave text in it; `*bytes`
    // below relies on that.
    if (!problem.empty()) {
        prompt.report(Severity::error, problem);
        return false;
    }
    choice = {wordListPathText(file), digestOf(*bytes)};
    words = std::move(list);
    return true;
}

std::shared_ptr<const WordList> loadChosenWordList(const WordListChoice& choice, UserPrompt& prompt) {
    // The built-in list needs no file and no digest.
    if (choice.builtIn()) return builtInWordList();
    const std::filesystem::path file = wordListPath(choice.path);
    std::string problem;
    const std::optional<std::string> bytes = readListFile(file, problem);
    auto list = std::make_shared<WordList>();
    if (bytes && digestOf(*bytes) != choice.digest)
        problem = "The word list " + pathForMessages(file) + " has changed since it was chosen.";
    else if (bytes && !parseWordList(*bytes, *list, problem))
        problem = "The word list " + pathForMessages(file) + " cannot be used: " + problem;
    if (problem.empty()) return list;
    prompt.report(Severity::warning, problem + " The built-in word list is used.");
    return builtInWordList();
}
