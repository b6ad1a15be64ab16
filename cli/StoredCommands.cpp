#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>
#include <optional>
#include <ostream>
#include <string_view>
#include <tuple>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliPrompt.h"
#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/PasswordInput.h"
#include "cli/PathChecks.h"
#include "cli/TextOutput.h"
#include "core/platform/FileSystem.h"
#include "core/platform/LockedMemory.h"
#include "core/storage/FileIO.h"
#include "core/storage/ImportExport.h"
#include "core/storage/Installation.h"
#include "core/storage/StoredPasswordsFile.h"

namespace {

constexpr const char* kStoredAbout =
    "List, export or import the stored passwords kept in DIR/forms.dat (with DIR/settings.dat).\n"
    "When the list is encrypted, its password is asked on the terminal without echo.";

constexpr const char* kListAbout =
    "Print every stored password: number, name or login, password and address, tab-separated;\n"
    "control characters and backslashes are written as \\t, \\n, \\r, \\\\, \\xHH.";

constexpr const char* kExportAbout =
    "Write every record to FILE in the plain layout (never encrypted). A FILE that exists is\n"
    "replaced only when the answer is Yes: asked on the terminal, No without one, Yes with --yes.";

constexpr const char* kImportAbout =
    "Append the records of FILE (plain layout with header) and save forms.dat in the folder's\n"
    "current format.";

// How long an import waits for another writer of the folder to finish.
constexpr std::chrono::milliseconds kFolderLockPatience{5000};

// The stored commands read settings.dat (which must be read whole) and the list, never preferences.ini.
constexpr Installation::Opening kListOpening{.settle = false, .preferences = false, .requireSettings = true};
constexpr Installation::Opening kSettingsOnly{
    .settle = false, .preferences = false, .storedPasswords = false, .requireSettings = true};

// Each field's printed form is a copy of the record: wiped once it is written.
void printList(const StoredPasswordList& records, bool json, std::ostream& out) {
    if (json) {
        out << '[';
        for (std::size_t i = 0; i < records.size(); ++i) {
            out << (i ? ", " : "") << "{\"number\":" << i + 1
                << ",\"name\":" << WipedString(jsonString(records[i].nameLogin)).text
                << ",\"password\":" << WipedString(jsonString(records[i].password)).text
                << ",\"url\":" << WipedString(jsonString(records[i].url)).text << '}';
        }
        out << "]\n";
        return;
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        out << i + 1 << '\t' << WipedString(escapedField(records[i].nameLogin)).text << '\t'
            << WipedString(escapedField(records[i].password)).text << '\t'
            << WipedString(escapedField(records[i].url)).text << '\n';
}

// Strips the space character only, so a tab stays: "  a b " becomes "a b", and a name of nothing
// but spaces becomes empty. The result points into the caller's text and must not outlive it.
std::string_view withoutOuterSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Finishes or rolls back an Apply a killed process left in the folder, or puts back a data file a
// stopped replacement left missing, as its next writer does, so that a list or an export reads the
// files' finished state; the folder's lock is held only for that. The exit code when it cannot be
// done.
std::optional<int> settleInterruptedApply(Installation& installation, CliPrompt& prompt, std::ostream& err) {
    if (!installation.needsSettling()) return std::nullopt;
    if (!installation.lockFolder(kFolderLockPatience)) {
        err << "tokenwerk: " << installation.folderLockFailure() << '\n';
        return kExitWarning;
    }
    const bool settled = installation.settleInterruptedApply(prompt);
    installation.unlockFolder();
    if (!settled) return kExitWarning;
    return std::nullopt;
}

// Tells a source that ended without a line from having no source at all. An empty line does not
// lead here: readPassword returns it as an empty password, which is then checked like another.
int noPasswordGiven(const StoredOptions& options, std::ostream& err) {
    if (options.passwordFromStdin || canAskOnTerminal())
        err << "tokenwerk: no password was given\n";
    else
        err << "tokenwerk: the stored passwords are encrypted: type the password on a terminal "
               "or give --password-stdin\n";
    return kExitUsage;
}

// The password of an encrypted list, once it was asked; wiped when the command ends.
struct AskedPassword {
    WipedString line;
    bool known = false;
};

// Asks for the password; the exit code when none came.
std::optional<int> askPassword(const StoredOptions& options, AskedPassword& password, std::istream& in,
                               std::ostream& err) {
    switch (readPassword(in, options.passwordFromStdin, err, password.line)) {
        case PasswordInput::Given:
            password.known = true;
            return std::nullopt;
        case PasswordInput::NotGiven:
            return noPasswordGiven(options, err);
        case PasswordInput::Failed:
            break;
    }
    return kExitWarning;
}

// The password an encrypted list needs, asked before the folder is locked; nothing is checked or
// reported here, since the files are read again, checked and reported under the lock.
std::optional<int> askPasswordIfNeeded(const StoredOptions& options, AskedPassword& password,
                                       std::istream& in, std::ostream& err, FileSystemAccess& fileSystem) {
    std::ostream quiet(nullptr);
    CliPrompt silent(quiet, false);
    Installation peek(options.folder, fileSystem);
    if (!peek.open(silent, kSettingsOnly) || !peek.settings().encryptStoredPasswords) return std::nullopt;
    return askPassword(options, password, in, err);
}

// Reads the folder's settings.dat and its stored passwords, an encrypted list opened with `password`
// (asked for when it is still unknown); the folder's writer settles it first. The exit code when that
// fails.
std::optional<int> openFolder(const StoredOptions& options, Installation& installation, bool settle,
                              AskedPassword& password, std::istream& in, std::ostream& err,
                              CliPrompt& prompt) {
    Installation::Opening opening = kListOpening;
    opening.settle = settle;
    if (!installation.open(prompt, opening)) return kExitWarning;
    if (installation.isLocked()) {
        if (!password.known) {
            if (const auto code = askPassword(options, password, in, err)) return *code;
        }
        if (installation.unlock(password.line.text, prompt) == Installation::UnlockOutcome::WrongPassword) {
            err << "tokenwerk: Wrong password.\n";
            return kExitWarning;
        }
    }
    if (installation.files().formsFileUnread) {
        // A damaged or unreadable forms.dat has been reported with its reason; only the missing
        // settings.dat, which the readers pass over in silence, is said here.
        if (installation.files().settingsFileMissing || !prompt.troubled())
            err << "tokenwerk: " << pathForMessages(options.folder / "forms.dat")
                << " was not read (no settings.dat beside it, or it is damaged)\n";
        return kExitWarning;
    }
    if (prompt.troubled()) return kExitWarning;
    return std::nullopt;
}

// Appends the records of the import file and saves the list. Memory that runs out on the way,
// though the import's estimate said it would fit, is reported as such: no record is saved.
int importAndSave(const StoredOptions& options, Installation& installation, CliPrompt& prompt,
                  std::ostream& err) {
    const ImportLayout layout = options.olderLayout ? ImportLayout::Headerless : ImportLayout::WithHeader;
    const std::string file(withoutOuterSpaces(options.file));
    try {
        if (isCsvPath(file)) {
            CsvImportSummary summary;
            if (!installation.importCsvRecords(file, prompt, summary)) return kExitWarning;
            err << "tokenwerk: read " << file << ": " << csvImportSummaryText(summary) << '\n';
            if (!installation.saveRecords(prompt)) return kExitWarning;
            err << "tokenwerk: imported; the list holds " << countOf(installation.records().size(), "record")
                << '\n';
            return kExitOk;
        }
        const std::size_t before = installation.records().size();
        std::size_t extra = 0;
        if (!installation.importRecordsNamed(file, layout, prompt, &extra)) return kExitWarning;
        err << "tokenwerk: read " << countOf(installation.records().size() - before, "record") << " from "
            << file;
        if (extra) err << "; the " << countOf(extra, "byte") << " after the last record were ignored";
        err << '\n';
        if (!installation.saveRecords(prompt)) return kExitWarning;
    } catch (const std::bad_alloc&) {
        installation.discardRecords();
        err << "tokenwerk: " << notEnoughMemoryToImportText(file) << '\n';
        return kExitWarning;
    }
    err << "tokenwerk: imported; the list holds " << countOf(installation.records().size(), "record") << '\n';
    return kExitOk;
}

// Asks before an export replaces a file that exists, as the program's save dialog does: on the
// terminal, or answered with --yes; without a terminal to ask the answer is No.
// A reserved name is left to the export, which refuses it.
bool mayReplaceExportFile(const StoredOptions& options, const DataFiles& files, std::istream& in,
                          std::ostream& err) {
    const std::filesystem::path file{std::string(withoutOuterSpaces(options.file))};
    std::error_code error;
    if (file.empty() || isRefusedExportPath(files, file) ||
        std::filesystem::status(file, error).type() == std::filesystem::file_type::not_found)
        return true;
    const std::string question = "tokenwerk: " + pathForMessages(file) + " already exists. Replace it?";
    if (options.answerYes) {
        err << question << " Yes (--yes)\n";
        return true;
    }
    if (options.passwordFromStdin || !canAskOnTerminal()) {
        err << question << " No (no terminal to ask; --yes replaces it)\n";
        return false;
    }
    err << question << " [y/N] " << std::flush;
    std::string answer;
    std::getline(in, answer);
    if (!answer.empty() && (answer.front() == 'y' || answer.front() == 'Y')) return true;
    err << "tokenwerk: " << pathForMessages(file) << " was not replaced\n";
    return false;
}

}  // namespace

void addStoredCommand(CLI::App& tool, StoredOptions& options, const TypedArguments& typed) {
    CLI::App* stored = addCommand(tool, "stored", "list, export or import the stored passwords of a folder",
                                  "Usage: tokenwerk stored list [OPTION]...\n"
                                  "       tokenwerk stored export FILE [OPTION]...\n"
                                  "       tokenwerk stored import FILE [OPTION]...\n",
                                  kStoredAbout);
    stored->require_subcommand(1, 1);
    options.command = {"stored", usageOf(*stored)};
    const auto addAction = [&](const char* name, StoredAction action, const char* summary,
                               const std::string& usage, const char* about) {
        CLI::App* command = addCommand(*stored, name, summary, usage, about);
        command->group("Actions");
        const CommandName commandName{std::string("stored ") + name, usage};
        command->parse_complete_callback([&options, action, commandName] {
            options.action = action;
            options.command = commandName;
        });
        addFolderOption(*command, options.folder, "settings.dat and forms.dat", typed);
        command->add_flag("--password-stdin", options.passwordFromStdin,
                          "read the password from the first line of standard input, at\nmost 4096 bytes");
        return command;
    };
    CLI::App* list = addAction("list", StoredAction::List, "print the stored passwords",
                               "Usage: tokenwerk stored list [OPTION]...\n", kListAbout);
    list->add_flag("--json", options.json, "print a JSON array of {number, name, password, url}");
    for (const auto& [name, action, summary, about] :
         {std::tuple{"export", StoredAction::Export, "write the stored passwords to FILE", kExportAbout},
          std::tuple{"import", StoredAction::Import, "append the stored passwords of FILE", kImportAbout}}) {
        CLI::App* command =
            addAction(name, action, summary,
                      std::string("Usage: tokenwerk stored ") + name + " FILE [OPTION]...\n", about);
        command->add_option("FILE", options.file, "the file; after --, a name that begins with '-'")
            ->type_name("")
            ->required();
        // A name like "-" or "-1" that no option takes would land here: only after "--" is it a file.
        command->callback([&options, &typed] {
            if (!options.file.empty() && options.file.front() == '-' &&
                std::ranges::find(typed.afterOptions, options.file) == typed.afterOptions.end())
                throw CLI::ValidationError("FILE", "'" + options.file +
                                                       "' is taken for an option; put -- before a file name "
                                                       "that begins with '-'");
        });
        if (action == StoredAction::Export) {
            command->add_flag("--yes", options.answerYes, "replace FILE when it exists without asking");
        } else {
            command->add_flag("--older-layout", options.olderLayout,
                              "FILE is in the older layout without header");
            command->add_flag("--yes", options.answerYes,
                              "import FILE.csv without the rows it cannot take (no password, characters "
                              "outside the code page); without it such a file is refused");
        }
    }
}

int runStoredCommand(const StoredOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
                     FileSystemAccess& fileSystem) {
    if (const auto refused = refuseFolder(options.folder, err, options.command)) return *refused;
    if (options.action == StoredAction::Import) {
        const std::string_view file = withoutOuterSpaces(options.file);
        if (auto problem =
                file.empty() ? std::nullopt
                             : importFileProblem(std::string(file), fileSystem.storedPasswordsFileLimit())) {
            err << "tokenwerk: " << *problem << '\n';
            return kExitWarning;
        }
    }

    CliPrompt prompt(err, options.answerYes);
    Installation installation(options.folder, fileSystem);
    AskedPassword password;
    if (options.action != StoredAction::Import) {
        if (const auto code = settleInterruptedApply(installation, prompt, err)) return *code;
        if (const auto code = openFolder(options, installation, false, password, in, err, prompt))
            return *code;
    }

    // An import reads the folder's files and writes them back: one writer at a time. The lock is
    // taken only once the password is known, so an import waiting at the prompt holds up no other
    // writer; the files are read under the lock, as that writer may have changed them meanwhile.
    if (options.action == StoredAction::Import) {
        if (const auto code = askPasswordIfNeeded(options, password, in, err, fileSystem)) return *code;
        std::error_code error;
        if (!std::filesystem::is_directory(options.folder, error)) {
            err << "tokenwerk: cannot reach folder '" << pathForMessages(options.folder)
                << "': " << (error ? platform::reasonOfErrno(error.value()) : "it is not a folder") << '\n';
            return kExitWarning;
        }
        if (!installation.lockFolder(kFolderLockPatience)) {
            err << "tokenwerk: " << installation.folderLockFailure() << '\n';
            return kExitWarning;
        }
        if (const auto code = openFolder(options, installation, true, password, in, err, prompt))
            return *code;
    }

    switch (options.action) {
        case StoredAction::List:
            printList(installation.records(), options.json, out);
            return kExitOk;
        case StoredAction::Export:
            if (!mayReplaceExportFile(options, installation.files(), in, err)) return kExitWarning;
            return installation.exportRecordsNamed(options.file, prompt) ? kExitOk : kExitWarning;
        case StoredAction::Import:
            return importAndSave(options, installation, prompt, err);
    }
    return kExitOk;
}
