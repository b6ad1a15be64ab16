// The README's command line section, the manual page and the help page name every option the
// parser knows, each in the synopsis of the command that takes it.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>

#include "cli/CommandLine.h"
#include "cli/ToolCommandLine.h"
#include "tests/support/TempFolder.h"

namespace {

std::string sourceFile(const std::string& name) {
    return TempFolder::readFile(std::filesystem::path(TOKENWERK_SOURCE_DIR) / name);
}

// `text` from the line that begins with `from` up to the line that begins with `to`.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const auto start = text.find(from);
    if (start == std::string::npos) return {};
    const auto end = text.find(to, start + from.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The roff source with its escaped hyphens and font changes as a reader sees them.
std::string roffText(std::string text) {
    for (const std::string escape : {"\\-", "\\fI", "\\fR", "\\fB"}) {
        const std::string plain = escape == "\\-" ? "-" : "";
        for (auto at = text.find(escape); at != std::string::npos; at = text.find(escape, at + plain.size()))
            text.replace(at, escape.size(), plain);
    }
    return text;
}

bool isNamePart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
}

// True when `text` holds `option` as a word of its own: "-l" is not found in "--length".
bool namesOption(const std::string& text, const std::string& option) {
    for (auto at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
        const bool before = at == 0 || !isNamePart(text[at - 1]);
        const bool after = at + option.size() >= text.size() || !isNamePart(text[at + option.size()]);
        if (before && after) return true;
    }
    return false;
}

// Every command of the parser that runs (not the tool itself nor 'stored' without its action),
// with the names of its options.
struct CommandOptions {
    std::string path;
    std::vector<std::string> names;
};

std::vector<CommandOptions> parserCommands(const CLI::App& tool) {
    std::vector<CommandOptions> found;
    std::function<void(const CLI::App&)> visit = [&](const CLI::App& command) {
        const auto below = command.get_subcommands({});
        if (below.empty()) {
            CommandOptions entry{commandPathOf(command), {}};
            for (const CLI::Option* option : command.get_options()) {
                if (option->nonpositional() == false) continue;
                for (const std::string& name : option->get_lnames()) entry.names.push_back("--" + name);
                for (const std::string& name : option->get_snames()) entry.names.push_back("-" + name);
            }
            found.push_back(entry);
        }
        for (const CLI::App* sub : below) visit(*sub);
    };
    visit(tool);
    return found;
}

// The synopsis lines of the command at `path`: each line that begins with "tokenwerk PATH ", with
// the lines indented below it.
std::string synopsisOf(const std::string& synopsis, const std::string& path) {
    std::string lines;
    bool inside = false;
    std::istringstream stream(synopsis);
    for (std::string line; std::getline(stream, line);) {
        if (line.rfind("tokenwerk ", 0) == 0)
            inside = line.rfind("tokenwerk " + path + " ", 0) == 0 || line == "tokenwerk " + path;
        if (inside) lines += line + "\n";
    }
    return lines;
}

// The manual page's synopsis as lines, one a command (".br" ends each), in the text a reader sees.
std::string manSynopsis(const std::string& page) {
    std::string text = roffText(between(page, ".SH SYNOPSIS", ".SH DESCRIPTION"));
    std::string lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (line == ".br") {
            lines += "\n";
            continue;
        }
        if (line.rfind(".SH", 0) == 0) continue;
        if (line.rfind(".", 0) == 0)
            line = line.substr(line.find(' ') == std::string::npos ? line.size() : line.find(' ') + 1);
        std::erase(line, '"');
        lines += (lines.empty() || lines.back() == '\n' ? "" : " ") + line;
    }
    return lines + "\n";
}

}  // namespace

TEST(CliDocumentation, EveryOptionOfTheParserIsInTheReadmeTheManualPageAndTheHelp) {
    const ToolCommandLine commandLine;
    const auto commands = parserCommands(commandLine.parser());
    ASSERT_GE(commands.size(), 8u)
        << "passwords, strength, numbers, presets, stored list/export/import, help";

    const std::string readme = between(sourceFile("README.md"), "## The command line tool", "\n## ");
    const std::string page = sourceFile("docs/tokenwerk.1");
    const std::string help = sourceFile("help/CommandLine/command-line.html");
    const std::map<std::string, std::string> synopses = {
        {"README.md", between(readme, "```\n", "```\n")},
        {"docs/tokenwerk.1", manSynopsis(page)},
        {"help/CommandLine/command-line.html",
         between(help, "<pre>", "</pre>").substr(std::string("<pre>").size())},
    };
    for (const auto& [document, synopsis] : synopses) {
        ASSERT_FALSE(synopsis.empty()) << document << " has no synopsis";
        for (const CommandOptions& command : commands) {
            const std::string lines = synopsisOf(synopsis, command.path);
            EXPECT_FALSE(lines.empty())
                << document << " has no synopsis of 'tokenwerk " << command.path << "'";
            for (const std::string& name : command.names) {
                const bool everyCommand = name == "-h" || name == "--help" || name == "--version";
                EXPECT_TRUE(namesOption(everyCommand ? synopsis : lines, name))
                    << document << " does not name " << name << " of 'tokenwerk " << command.path << "'";
            }
        }
    }
    // The manual page also describes each option.
    const std::string described = roffText(between(page, ".SH OPTIONS", ".SH NAMES"));
    for (const CommandOptions& command : commands)
        for (const std::string& name : command.names)
            EXPECT_TRUE(namesOption(described, name)) << "the manual page's OPTIONS do not describe " << name;
}

TEST(CliDocumentation, TheSynopsisCheckFindsAMissingOption) {
    const std::string synopsis =
        "tokenwerk passwords [--folder DIR] [--length N]\n"
        "                    [--json]\ntokenwerk numbers [--count N]\n";
    const std::string passwords = synopsisOf(synopsis, "passwords");
    EXPECT_TRUE(namesOption(passwords, "--json"));
    EXPECT_FALSE(namesOption(passwords, "--count")) << "another command's option is not this one's";
    EXPECT_FALSE(namesOption(passwords, "-l")) << "a short name is not found inside a long one";
    const std::string page =
        ".SH SYNOPSIS\n.B tokenwerk stored list\n.RB [ \\-\\-json ]\n.br\n"
        ".B tokenwerk stored export\n.RB [ \\-\\-yes ]\n.SH DESCRIPTION\n";
    EXPECT_TRUE(namesOption(synopsisOf(manSynopsis(page), "stored list"), "--json"));
    EXPECT_FALSE(namesOption(synopsisOf(manSynopsis(page), "stored list"), "--yes"));
    EXPECT_TRUE(namesOption(synopsisOf(manSynopsis(page), "stored export"), "--yes"));
}

#endif
