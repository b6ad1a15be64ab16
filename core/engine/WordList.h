#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The EFF large word list, embedded by the build (cmake/WordList.cmake): every word followed by a
// line feed.
extern const char kEffWordListText[];
extern const std::size_t kEffWordListBytes;

// The words a passphrase draws from: distinct, none empty, each in the ANSI code page (Windows-1252).
struct WordList {
    std::vector<std::string> words;
};

// Which list passphrases draw from, as preferences.ini remembers it: a user's file by its path
// (UTF-8) with a digest of its bytes, so a file changed since it was chosen is noticed; an empty
// path is the built-in list.
struct WordListChoice {
    std::string path;
    std::string digest;  // 16 hex digits: the first 8 bytes of the file's SHA-256

    bool builtIn() const { return path.empty(); }
    bool operator==(const WordListChoice&) const = default;
};

// The EFF large word list (7,776 words), read once.
std::shared_ptr<const WordList> builtInWordList();

// UTF-8 text as Windows-1252; nullopt when it is not UTF-8 or holds a character the code page lacks.
std::optional<std::string> windows1252FromUtf8(std::string_view text);

// The largest word list file read: many times the EFF list, and a bound on what reading costs.
inline constexpr std::size_t kWordListFileLimit = std::size_t{8} << 20;

// A user's word list from the bytes of its file: one word per line, UTF-8 (with or without a
// byte order mark) or else Windows-1252; blank lines, repeats and white space around a word are
// ignored. False with `problem` set when a word holds a control character or a character
// Windows-1252 cannot hold (naming its line), or when fewer than 2 distinct words remain.
bool parseWordList(std::string_view bytes, WordList& list, std::string& problem);
