/*
 * Builds the CLI11 parsers of the commands and checks the values typed for their options.
 * describeCommand gives a command its own CommandHelp, which prints the help and also stores the
 * usage lines that usageOf reads back for error messages. The option helpers register lambdas that
 * CLI11 calls during the parse: they first refuse a value that looks like an option, then convert
 * or store it. Those lambdas refer to the caller's targets and TypedArguments, so both must live
 * until the parse is over.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <charconv>

#include "cli/ToolVersion.h"

CommandHelp::CommandHelp(std::string usage, std::string details)
    : usage_(std::move(usage)), details_(std::move(details)) {
    column_width(34);
    label("Positionals", "Operands");
}

std::string CommandHelp::make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const {
    std::string help = usage_ + (details_.empty() ? app->get_description() : details_) + "\n";
    help += make_positionals(app) + make_groups(app, mode) + make_subcommands(app, mode);
    if (!app->get_footer().empty()) help += "\n" + app->get_footer() + "\n";
    return help;
}

std::string CommandHelp::make_option_opts(const CLI::Option* option) const {
    // A flag takes no value, so nothing follows its name in the help.
    if (option->get_type_size() == 0 || option->get_type_name().empty()) return {};
    return " " + option->get_type_name();
}

void describeCommand(CLI::App& command, std::string usage, std::string details) {
    // A CLI11 subcommand starts with its parent's formatter; without one of its own, usageOf would
    // return the parent's usage lines.
    command.formatter(std::make_shared<CommandHelp>(std::move(usage), std::move(details)));
    command.set_help_flag("-h,--help", "show this help");
    command.set_version_flag("--version", std::string("tokenwerk ") + kToolVersion, "print the version");
    // A repeated option counts once, the last one given, as in most tools.
    command.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

CLI::App* addCommand(CLI::App& parent, const std::string& name, const std::string& summary, std::string usage,
                     std::string details) {
    CLI::App* command = parent.add_subcommand(name, summary);
    // CLI11 copies the option defaults into an option when it is added, so this must happen before
    // the caller adds any.
    describeCommand(*command, std::move(usage), std::move(details));
    return command;
}

std::string usageOf(const CLI::App& command) {
    // A command whose formatter is not a CommandHelp has no usage lines and gives an empty string.
    const auto* help = dynamic_cast<const CommandHelp*>(command.get_formatter().get());
    return help ? help->usage() : std::string();
}

std::string commandPathOf(const CLI::App& command) {
    std::string path;
    // Walks up from the command and puts each parent's name in front: "export", then "stored
    // export". The loop ends at the app without a parent, the tool itself, so its name is left out
    // and its own path is empty.
    for (const CLI::App* at = &command; at && at->get_parent(); at = at->get_parent())
        path = path.empty() ? at->get_name() : at->get_name() + " " + path;
    return path;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    // from_chars reads a leading '-' but not a '+', so "+12" is passed on as "12".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Besides text without digits this turns away "12x", where reading stops early, and numbers
    // too large for 64 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::int32_t integerWithin(const std::string& option, const std::string& text, IntRange range) {
    const auto number = parseInteger(text);
    if (!number) throw CLI::ValidationError(option, "'" + text + "' is not a whole number");
    // The range check must stay ahead of the narrowing cast below, which relies on it.
    if (!range.contains(*number))
        throw CLI::ValidationError(option, text + " is out of range (" + std::to_string(range.low) + ".." +
                                               std::to_string(range.high) + ")");
    return static_cast<std::int32_t>(*number);
}

namespace {

// The long name an option's messages use: "--count" of "-n,--count".
std::string longNameOf(const std::string& names) {
    const auto comma = names.rfind(',');
    return comma == std::string::npos ? names : names.substr(comma + 1);
}

}  // namespace

void refuseOptionAsValue(const std::string& option, const std::string& value, const TypedArguments& typed) {
    // "-5" is a number and "-" is a single character, so both pass as values; "--help" does not.
    const bool looksLikeOption = value.size() > 1 && value.front() == '-' && !parseInteger(value);
    if (looksLikeOption && std::ranges::find(typed.joinedValues, value) == typed.joinedValues.end())
        throw CLI::ValidationError(option, "needs a value, not the option '" + value + "' (write " + option +
                                               "=" + value + " for a value that begins with '-')");
}

CLI::Option* addIntegerOption(CLI::App& command, const std::string& names,
                              std::optional<std::int32_t>& target, IntRange range,
                              const std::string& description, const TypedArguments& typed) {
    const std::string name = longNameOf(names);
    // `name` and `range` are copied into the lambda because they are gone by the time the parse
    // calls it.
    return command
        .add_option_function<std::string>(
            names,
            [&target, &typed, name, range](const std::string& text) {
                refuseOptionAsValue(name, text, typed);
                target = integerWithin(name, text, range);
            },
            description)
        ->type_name("N");
}

CLI::Option* addTextOption(CLI::App& command, const std::string& names,
                           std::function<void(const std::string&)> take, const std::string& valueName,
                           const std::string& description, const TypedArguments& typed) {
    const std::string name = longNameOf(names);
    return command
        .add_option_function<std::string>(
            names,
            [take = std::move(take), &typed, name](const std::string& text) {
                refuseOptionAsValue(name, text, typed);
                take(text);
            },
            description)
        ->type_name(valueName);
}

CLI::Option* addFolderOption(CLI::App& command, std::filesystem::path& folder, const std::string& holding,
                             const TypedArguments& typed) {
    // The lambda runs only when --folder is given; otherwise `folder` keeps the value it had.
    return addTextOption(
        command, "--folder", [&folder](const std::string& text) { folder = text; }, "DIR",
        "folder holding " + holding + "\n(default: the current folder)", typed);
}
