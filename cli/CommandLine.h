#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/CliCommands.h"
#include "core/engine/GeneratorLimits.h"

// The tool's commands are parsed by CLI11. Each command's help starts with its usage lines, which a
// bad argument repeats, then what it does and its options.
class CommandHelp final : public CLI::Formatter {
  public:
    CommandHelp(std::string usage, std::string details);

    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
    std::string make_usage(const CLI::App*, std::string) const override { return usage_; }
    std::string make_option_opts(const CLI::Option* option) const override;

    const std::string& usage() const { return usage_; }

  private:
    std::string usage_;
    std::string details_;
};

// Adds command `name` to `parent`: `summary` is its line in the parent's help, `usage` its usage
// lines ("Usage: tokenwerk ...\n"), `details` what its own help says before the options (the
// summary when empty). Every command
// answers -h/--help and --version.
CLI::App* addCommand(CLI::App& parent, const std::string& name, const std::string& summary, std::string usage,
                     std::string details);

// The help, version and option defaults every command and the tool itself share.
void describeCommand(CLI::App& command, std::string usage, std::string details);

// The usage lines of `command`, and its name as typed after "tokenwerk" ("stored export").
std::string usageOf(const CLI::App& command);
std::string commandPathOf(const CLI::App& command);

// A decimal integer with an optional sign and nothing else; nullopt when the text is not one.
std::optional<std::int64_t> parseInteger(std::string_view text);

// `text` as a whole number within `range`; throws CLI::ValidationError naming `option` otherwise.
std::int32_t integerWithin(const std::string& option, const std::string& text, IntRange range);

// CLI11 takes the argument after an option for its value whatever it is: a value that looks like an
// option ("--folder --help") is refused unless it was typed joined to its option (--folder=-x).
// Throws CLI::ValidationError naming `option`.
void refuseOptionAsValue(const std::string& option, const std::string& value, const TypedArguments& typed);

// An option with one whole number within `range`, N in the help.
CLI::Option* addIntegerOption(CLI::App& command, const std::string& names,
                              std::optional<std::int32_t>& target, IntRange range,
                              const std::string& description, const TypedArguments& typed);

// An option with one text value, shown as `valueName` in the help; each one given is handed to `take`.
CLI::Option* addTextOption(CLI::App& command, const std::string& names,
                           std::function<void(const std::string&)> take, const std::string& valueName,
                           const std::string& description, const TypedArguments& typed);

// --folder DIR, the installation folder a command reads (the current folder when not given).
CLI::Option* addFolderOption(CLI::App& command, std::filesystem::path& folder, const std::string& holding,
                             const TypedArguments& typed);
