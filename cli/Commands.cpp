#include "cli/Commands.h"

#include <iostream>

#include "cli/CliCommands.h"
#include "core/ProductName.h"

namespace {

constexpr const char* kToolHelp =
    "Usage: tokenwerk COMMAND [OPTION]...\n"
    "Generate passwords and random numbers with " TOKENWERK_PRODUCT_NAME
    "'s settings, and manage its\n"
    "stored passwords.\n"
    "\n"
    "Commands:\n"
    "  passwords   generate passwords from the selected character sets\n"
    "  passphrases generate passphrases of words drawn from a word list\n"
    "  strength    print the strength in bits of the password or passphrase rules\n"
    "  numbers     generate random numbers in a range or of a given length\n"
    "  presets     list the password generator's presets\n"
    "  stored      list, export or import the stored passwords of a folder\n"
    "\n"
    "Run 'tokenwerk COMMAND --help' for a command's options.\n"
    "\n"
    "Exit status: 0 success, 1 a warning, a failure or a declined question, 2 bad arguments.\n";

}  // namespace

int runTokenwerk(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err) {
    if (args.empty()) {
        err << kToolHelp;
        return kExitUsage;
    }
    const std::string& command = args.front();
    ArgumentCursor rest(std::vector<std::string>(args.begin() + 1, args.end()));
    if (command == "-h" || command == "--help" || command == "help") {
        out << kToolHelp;
        return kExitOk;
    }
    if (command == "passwords") return runPasswordsCommand(std::move(rest), out, err);
    if (command == "passphrases") return runPassphrasesCommand(std::move(rest), out, err);
    if (command == "strength" && asksForWordStrength(std::vector<std::string>(args.begin() + 1, args.end())))
        return runPassphraseStrengthCommand(std::move(rest), out, err);
    if (command == "strength") return runStrengthCommand(std::move(rest), out, err);
    if (command == "numbers") return runNumbersCommand(std::move(rest), out, err);
    if (command == "presets") return runPresetsCommand(std::move(rest), out, err);
    if (command == "stored") return runStoredCommand(std::move(rest), in, out, err);
    err << "tokenwerk: unknown command '" << command << "'\nTry 'tokenwerk --help'.\n";
    return kExitUsage;
}
