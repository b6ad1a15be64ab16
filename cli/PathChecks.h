#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// What is wrong with `folder` as an installation folder; nullopt when it is one. A folder that is
// missing or is no folder is a wrong argument; one the system cannot reach (its reason is named:
// an input/output error, permission denied) is a failure of the run.
struct FolderProblem {
    std::string message;
    bool systemFailure = false;
};
std::optional<FolderProblem> folderProblem(const std::filesystem::path& folder);

// What keeps `file` from being imported before any reader opens it: missing, a folder, a pipe or
// a device, or larger than `maxBytes` (the size is named). nullopt when it may be read.
std::optional<std::string> importFileProblem(const std::filesystem::path& file, std::uintmax_t maxBytes);
