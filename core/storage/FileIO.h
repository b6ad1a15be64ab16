#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and atomic writes for the data files. A failure carries the cause number the
// program's "File open error %d" message shows: 0 none, 1 generic, 2 file not found, 3 bad path,
// 4 too many open files, 5 access denied, 11 sharing violation, 13 disk full.
struct FileResult {
    bool ok = false;
    int cause = 0;
};

// The text of the program's open failure message for a cause number.
std::string fileOpenErrorText(int cause);

// Reads the whole file. Files above `maxBytes` are refused with cause 6 (invalid file), so a
// reader never allocates more than the caller allows.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, FileResult& result,
                                         std::size_t maxBytes = std::size_t{1} << 30);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a crash or a full
// disk leaves either the old file or the new one, never half of one.
FileResult writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Keeps a file that could not be read as NAME.bak-YYYYMMDD-HHMMSS beside it, before anything
// replaces it. Returns the new path, or an empty path when there was nothing to keep or it failed.
std::filesystem::path keepAside(const std::filesystem::path& path);

// keepAside for a file about to be replaced: true when there is nothing to keep or it was kept.
bool keepAsideBeforeReplacing(const std::filesystem::path& path);
