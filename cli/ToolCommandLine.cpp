/*
 * Builds the CLI11 parser, turns the arguments into a chosen command and runs that command. The
 * constructor registers the commands, parse() either settles the call itself with help, the
 * version or a usage error, or returns nullopt, and run() then hands the chosen command's options
 * to its function. The constructor has to be given the same first argument that parse() later gets
 * in front, since a command it left out is reported as unknown.
 */
#include "cli/ToolCommandLine.h"

#include <algorithm>
#include <ostream>

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "core/ProductName.h"

namespace {

constexpr const char* kToolAbout =
    "Generate passwords and random numbers with " TOKENWERK_PRODUCT_NAME
    "'s settings, and manage its\n"
    "stored passwords. Run 'tokenwerk COMMAND --help' or 'tokenwerk help COMMAND' for a command's\n"
    "options. Options take their value as --name VALUE or --name=VALUE; -- ends the options.";

constexpr const char* kExitStatus =
    "Exit status: 0 success, 1 a warning, a failure or a declined question, 2 bad arguments.";

// The deepest command the parse reached, for the usage a wrong argument shows.
const CLI::App& reachedCommand(const CLI::App& tool) {
    // Without a filter get_subcommands() lists the commands the parse met: for 'stored export' the
    // walk goes from the tool to stored to export and stops where nothing further was chosen.
    const CLI::App* at = &tool;
    for (auto chosen = at->get_subcommands(); !chosen.empty(); chosen = at->get_subcommands())
        at = chosen.front();
    return *at;
}

// The command of `parent` called `name`, or nullptr.
const CLI::App* commandNamed(const CLI::App& parent, const std::string& name) {
    // The empty filter asks CLI11 for the registered commands, parsed or not, so this also works
    // before the parse.
    for (const CLI::App* command : parent.get_subcommands({}))
        if (command->get_name() == name) return command;
    return nullptr;
}

// The help of `command` itself (CLI11's help() would show that of a chosen command below it).
std::string helpOf(const CLI::App& command) {
    return command.get_formatter()->make_help(&command, command.get_name(), CLI::AppFormatMode::Normal);
}

}  // namespace

ToolCommandLine::ToolCommandLine(std::string_view first)
    : tool_(std::make_unique<CLI::App>(kToolAbout, "tokenwerk")) {
    describeCommand(*tool_, "Usage: tokenwerk COMMAND [OPTION]...\n", "");
    tool_->footer(kExitStatus);
    // Zero is allowed so that a missing command gets parse()'s own message instead of an exception
    // from CLI11.
    tool_->require_subcommand(0, 1);
    constexpr std::string_view kCommands[] = {"passwords", "passphrases", "strength",
                                              "numbers",   "presets",     "stored"};
    // 'numbers' sets up that command alone; 'help', '--version', an empty view or a misspelling
    // matches no entry and sets up the full list, in which help then looks up its topics.
    const bool all = std::ranges::find(kCommands, first) == std::end(kCommands);
    const auto wanted = [all, first](std::string_view name) { return all || first == name; };
    if (wanted("passwords")) addPasswordsCommand(*tool_, passwords_, typed_);
    if (wanted("passphrases")) addPassphrasesCommand(*tool_, passphrases_, typed_);
    if (wanted("strength")) addStrengthCommand(*tool_, strength_, typed_);
    if (wanted("numbers")) addNumbersCommand(*tool_, numbers_, typed_);
    if (wanted("presets")) addPresetsCommand(*tool_, presets_, typed_);
    if (wanted("stored")) addStoredCommand(*tool_, stored_, typed_);
    if (all) {
        CLI::App* help = addCommand(*tool_, "help", "show the help of the tool or of a command",
                                    "Usage: tokenwerk help [COMMAND [ACTION]]\n", "");
        help->add_option("COMMAND", helpTopic_, "the command (and the action of 'stored')")
            ->type_name("")
            ->expected(0, 2);
    }
    for (CLI::App* command : tool_->get_subcommands({})) command->group("Commands");
}

bool ToolCommandLine::chose(const std::string& name) const {
    const CLI::App* command = commandNamed(*tool_, name);
    return command && command->parsed();
}

ToolCommandLine::~ToolCommandLine() = default;

std::optional<int> ToolCommandLine::parse(const std::vector<std::string>& args, std::ostream& out,
                                          std::ostream& err) {
    const CommandName tool{"", usageOf(*tool_)};
    if (args.empty()) return usageError(err, "give a command", tool);
    // Checked ahead of CLI11 so that a misspelt command gets this message; an argument that starts
    // with '-' is left to the parser.
    if (!args.front().starts_with('-') && !commandNamed(*tool_, args.front()))
        return usageError(err, "unknown command '" + args.front() + "'", tool);
    // The inner lookup cannot give nullptr here: the check above has just found args.front() among
    // the commands.
    if (args.front() == "stored" && args.size() > 1 && !args[1].starts_with('-') &&
        !commandNamed(*commandNamed(*tool_, "stored"), args[1]))
        return usageError(err, "unknown action '" + args[1] + "'", stored_.command);
    // Without a '--' this is args.end(): afterOptions stays untouched and the loop below covers
    // the whole list.
    const auto end = std::ranges::find(args, "--");
    if (end != args.end()) typed_.afterOptions.assign(end + 1, args.end());
    // The first '=' splits, so '--a=b=c' records 'b=c'; '-a=b' is not recorded.
    for (auto arg = args.begin(); arg != end; ++arg)
        if (const auto equals = arg->find('='); arg->starts_with("--") && equals != std::string::npos)
            typed_.joinedValues.push_back(arg->substr(equals + 1));
    // CLI11's vector overload expects the arguments last first and consumes them, hence a reversed
    // copy.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers have to stand before the general one.
        tool_->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << helpOf(reachedCommand(*tool_));
        return kExitOk;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        return kExitOk;
    } catch (const CLI::ParseError& problem) {
        const CLI::App& command = reachedCommand(*tool_);
        // CLI11's own word for an action of 'stored' is a subcommand.
        const bool noAction =
            dynamic_cast<const CLI::RequiredError*>(&problem) && command.get_name() == "stored";
        return usageError(err, noAction ? "give an action: list, export FILE or import FILE" : problem.what(),
                          {commandPathOf(command), usageOf(command)});
    }
    if (tool_->get_subcommands().empty()) return usageError(err, "give a command", tool);
    if (chose("help")) return showHelpFor(helpTopic_, out, err);
    return std::nullopt;
}

// Goes down one level for each name: 'stored', 'export' ends at export, and no names at all give
// the tool's own help.
std::optional<int> ToolCommandLine::showHelpFor(const std::vector<std::string>& names, std::ostream& out,
                                                std::ostream& err) {
    const CLI::App* topic = tool_.get();
    for (const std::string& name : names) {
        const CLI::App* next = commandNamed(*topic, name);
        if (!next || next->get_name() == "help") {
            // get_subcommand() throws for an unregistered name; help is registered here because
            // parse() calls this only after help was chosen.
            const CLI::App& help = *tool_->get_subcommand("help");
            return usageError(err, "no command '" + name + "' to show the help of", {"help", usageOf(help)});
        }
        topic = next;
    }
    out << helpOf(*topic);
    return kExitOk;
}

// The last line runs stored without asking chose(), so call this only after parse() returned
// nullopt.
int ToolCommandLine::run(std::istream& in, std::ostream& out, std::ostream& err,
                         FileSystemAccess& fileSystem) const {
    if (chose("passwords")) return runPasswordsCommand(passwords_, out, err, fileSystem);
    if (chose("passphrases")) return runPassphrasesCommand(passphrases_, out, err, fileSystem);
    if (chose("strength")) return runStrengthCommand(strength_, out, err, fileSystem);
    if (chose("numbers")) return runNumbersCommand(numbers_, out, err, fileSystem);
    if (chose("presets")) return runPresetsCommand(presets_, out, err, fileSystem);
    return runStoredCommand(stored_, in, out, err, fileSystem);
}
