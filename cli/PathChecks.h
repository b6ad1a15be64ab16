#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// What is wrong with `folder` as an installation folder (missing, unreachable with the system's
// reason, not a folder); nullopt when it is one.
std::optional<std::string> folderProblem(const std::filesystem::path& folder);

// What keeps `file` from being imported before any reader opens it: missing, a folder, a pipe or
// a device, or larger than `maxBytes` (the size is named). nullopt when it may be read.
std::optional<std::string> importFileProblem(const std::filesystem::path& file, std::uintmax_t maxBytes);
