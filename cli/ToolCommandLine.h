#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliCommands.h"
#include "core/storage/FileSystemAccess.h"

// The tool's whole command line as CLI11 parses it: every command with its options, help and
// version, and what the parse filled in.
class ToolCommandLine {
  public:
    // `first`: the first argument. When it names a command, only that command's options are set
    // up: a short run would spend more on the other commands' parsers than on its password.
    // Anything else (none, help, the version, a mistake) gets every command.
    explicit ToolCommandLine(std::string_view first = {});
    ~ToolCommandLine();
    ToolCommandLine(const ToolCommandLine&) = delete;
    ToolCommandLine& operator=(const ToolCommandLine&) = delete;

    // Parses the arguments after the program name. nullopt when a command is to run; else the exit
    // code after help or the version was printed on `out`, or a wrong argument reported on `err`
    // with the command's usage.
    std::optional<int> parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // Runs the command the parse found, on the folder's files through `fileSystem`.
    int run(std::istream& in, std::ostream& out, std::ostream& err, FileSystemAccess& fileSystem) const;

    // The parser, for checking that the documentation names every option.
    const CLI::App& parser() const { return *tool_; }

  private:
    // Whether the parse chose the command `name` (one that was not set up was not chosen).
    bool chose(const std::string& name) const;
    std::optional<int> showHelpFor(const std::vector<std::string>& names, std::ostream& out,
                                   std::ostream& err);

    std::unique_ptr<CLI::App> tool_;
    TypedArguments typed_;
    std::vector<std::string> helpTopic_;
    PasswordsOptions passwords_;
    StrengthOptions strength_;
    PassphrasesOptions passphrases_;
    NumbersOptions numbers_;
    PresetsOptions presets_;
    StoredOptions stored_;
};
