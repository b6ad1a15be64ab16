#pragma once

#include <filesystem>
#include <optional>

// Where the program runs from: the folder of its executable, the installation folder that Windows
// Installer knows, or the folder given with --portable.

// The installer's product code, under which Windows Installer knows the installation folder.
inline constexpr const wchar_t* kProductCode = L"{099AF060-B558-4F71-8F07-E22F1510A7D8}";

// The folder of the running executable.
std::filesystem::path executableFolder();
// "--portable" gives the executable's folder, "--portable=DIR" the folder DIR; without either, none.
std::optional<std::filesystem::path> portableFolderFromCommandLine(const wchar_t* commandLine);
// The installation folder Windows Installer knows for the product code; none when not installed.
std::optional<std::filesystem::path> installedFolder();
// The help file beside the executable.
std::filesystem::path helpFilePath();
