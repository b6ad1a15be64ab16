#pragma once

#include <filesystem>

// The file a write to `path` reaches, as an absolute path: every symbolic link on the way followed
// (dangling ones too, since a write through a link lands at its destination even when that does
// not exist yet), each folder resolved before a ".." after it is applied, as the system does.
std::filesystem::path reachedPath(const std::filesystem::path& path);

// True when writing to `target` would write the file `file`: the same path however spelled
// (relative, with "." or "..", through symbolic links, in another letter case on Windows), or
// another name of the same file (a hard link). Either may not exist yet.
bool isSameFile(const std::filesystem::path& target, const std::filesystem::path& file);
