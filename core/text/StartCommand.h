#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A command line split into its arguments as the Windows command-line parser (CommandLineToArgvW)
// splits it, the program's name first. The name ends at the first space or tab, or, when it
// begins with a double quote, at the next one; it has no escapes. The arguments after it are
// separated by spaces and tabs outside double quotes; a double quote opens or closes a quoted part
// and is dropped; backslashes before a double quote are halved, and an odd one left over makes the
// quote a literal one; other backslashes stay. Within a quoted part, two double quotes give one
// literal double quote and close the part. An empty line has no arguments.
std::vector<std::wstring> splitCommandLine(std::wstring_view commandLine);

// One argument written so that the Windows command-line parser (CommandLineToArgvW, the C runtime)
// reads it back whole and unchanged: in double quotes, with the backslashes before a quote doubled.
std::wstring quoteCommandArgument(std::wstring_view argument);

// The command that starts the program with Windows: the program file's full path in double quotes
// (a path with spaces starts the right program), then, for a copy that runs portable, the
// "--portable=" argument with its folder, so that it starts as the same portable copy.
std::wstring startWithWindowsCommand(const std::filesystem::path& programFile,
                                     const std::optional<std::filesystem::path>& portableFolder);
