#pragma once

#include <filesystem>

// True when writing to `target` would write the file `file`: the same path however spelled
// (relative, with "." or "..", through symbolic links, in another letter case on Windows), or
// another name of the same file (a hard link). Either may not exist yet.
bool isSameFile(const std::filesystem::path& target, const std::filesystem::path& file);
