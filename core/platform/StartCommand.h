#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// One argument written so that the Windows command-line parser (CommandLineToArgvW, the C runtime)
// reads it back whole and unchanged: in double quotes, with the backslashes before a quote doubled.
std::wstring quoteCommandArgument(std::wstring_view argument);

// The command that starts the program with Windows: the program file's full path in double quotes
// (a path with spaces starts the right program), then, for a copy that runs portable, the
// "--portable=" argument with its folder, so that it starts as the same portable copy.
std::wstring startWithWindowsCommand(const std::filesystem::path& programFile,
                                     const std::optional<std::filesystem::path>& portableFolder);
