#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliPrompt.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/PasswordInput.h"
#include "cli/PathChecks.h"
#include "cli/TextOutput.h"
#include "core/platform/FileSystem.h"
#include "core/platform/LockedMemory.h"
#include "core/storage/ApplyBothFiles.h"
#include "core/storage/FileIO.h"
#include "core/storage/FolderLock.h"
#include "core/storage/ImportExport.h"
#include "core/storage/Passwords.h"
#include "core/storage/PreferencesFile.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "core/storage/StoredPasswordsStore.h"

namespace {

constexpr const char* kStoredHelp =
    "Usage: tokenwerk stored list [--json] [OPTION]...\n"
    "       tokenwerk stored export FILE [OPTION]...\n"
    "       tokenwerk stored import FILE [--older-layout] [--yes] [OPTION]...\n"
    "List, export or import the stored passwords kept in DIR/forms.dat (with DIR/settings.dat).\n"
    "When the list is encrypted, its password is asked on the terminal without echo.\n"
    "\n"
    "  list              print number, name or login, password and address, tab-separated;\n"
    "                    control characters and backslashes are written as \\t, \\n, \\r, \\\\, \\xHH\n"
    "  --json            list as a JSON array of {number, name, password, url}\n"
    "  export FILE       write every record to FILE in the plain layout (never encrypted);\n"
    "                    FILE.csv in the Chrome/Edge CSV layout\n"
    "  import FILE       append the records of FILE (plain layout with header) and save forms.dat\n"
    "                    in the folder's current format\n"
    "  --older-layout    FILE is in the older layout without header\n"
    "                    (FILE.csv: the CSV of Chrome, Edge, Firefox, Bitwarden, KeePassXC or 1Password)\n"
    "  --yes             import FILE.csv without the rows it cannot take (no password, characters\n"
    "                    outside the code page); without it such a file is refused\n"
    "  --folder DIR      the installation folder (default: current folder)\n"
    "  --password-stdin  read the password from the first line of standard input, at most\n"
    "                    4096 bytes\n"
    "  -h, --help        show this help\n";

enum class Action { List, Export, Import };

// How long an import waits for another writer of the folder to finish.
constexpr std::chrono::milliseconds kFolderLockPatience{5000};

struct StoredOptions {
    Action action = Action::List;
    std::string file;
    std::filesystem::path folder = ".";
    bool json = false;
    bool olderLayout = false;
    bool passwordFromStdin = false;
    bool answerYes = false;
};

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

std::string_view withoutOuterSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Saves the list after an import. A folder without settings.dat gets one (the defaults) first, as
// the program writes it at its first exit: without it the folder's forms.dat is never read.
bool saveImportedList(FolderSettings& folder, const StoredPasswordsStore& store, UserPrompt& prompt) {
    if (folder.files.settingsFileMissing && !saveSettings(folder.settings, folder.files, prompt))
        return false;
    return store.keys().storageMode == kEncryptedStorage
               ? saveEncryptedStoredPasswords(store.records(), folder.settings, folder.files, store.keys(),
                                              prompt)
               : savePlainStoredPasswords(store.records(), folder.files, folder.files.formsFilePath, prompt);
}

std::optional<StoredOptions> parseStoredOptions(ArgumentCursor& args, std::ostream& out, bool& helpShown) {
    StoredOptions options;
    if (args.done()) {
        args.fail("give an action: list, export FILE or import FILE");
        return std::nullopt;
    }
    const std::string action = args.take();
    if (action == "-h" || action == "--help") {
        out << kStoredHelp;
        helpShown = true;
        return std::nullopt;
    }
    if (action == "list") {
        options.action = Action::List;
    } else if (action == "export" || action == "import") {
        options.action = action == "export" ? Action::Export : Action::Import;
        if (auto file = args.value(action)) options.file = *file;
    } else {
        args.fail("unknown action '" + action + "'");
    }
    while (!args.done() && args.error().empty()) {
        const std::string option = args.take();
        if (option == "-h" || option == "--help") {
            out << kStoredHelp;
            helpShown = true;
            return std::nullopt;
        } else if (option == "--folder") {
            if (auto dir = args.value(option)) options.folder = *dir;
        } else if (option == "--password-stdin") {
            options.passwordFromStdin = true;
        } else if (option == "--json" && options.action == Action::List) {
            options.json = true;
        } else if (option == "--older-layout" && options.action == Action::Import) {
            options.olderLayout = true;
        } else if (option == "--yes" && options.action == Action::Import) {
            options.answerYes = true;
        } else {
            args.fail("unknown option '" + option + "'");
        }
    }
    if (!args.error().empty()) return std::nullopt;
    return options;
}

// True when an Apply left a staging file in the folder, or the folder cannot tell.
bool applyStaged(const std::filesystem::path& folder) {
    for (const char* name : {"settings.dat", "forms.dat", kPreferencesFileName}) {
        std::error_code error;
        if (std::filesystem::symlink_status(applyStagingPath(folder / name), error).type() !=
            std::filesystem::file_type::not_found)
            return true;
    }
    return false;
}

// Finishes or rolls back an Apply a killed process left in the folder, as its next writer does,
// so that a list or an export reads the files' finished state; the folder's lock is held only for
// that. The exit code when it cannot be done.
std::optional<int> settleInterruptedApply(const std::filesystem::path& folder, CliPrompt& prompt,
                                          std::ostream& err) {
    if (!applyStaged(folder)) return std::nullopt;
    const FolderLock folderLock(folder, kFolderLockPatience);
    if (!folderLock.held()) {
        err << "tokenwerk: " << folderLock.failure() << '\n';
        return kExitWarning;
    }
    if (!finishInterruptedApply(folder, prompt)) return kExitWarning;
    return std::nullopt;
}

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
                                       std::istream& in, std::ostream& err) {
    std::ostream quiet(nullptr);
    CliPrompt silent(quiet, false);
    auto peek = loadFolderSettings(options.folder, silent);
    if (!peek) return std::nullopt;
    StoredPasswordsStore store(peek->settings, peek->files);
    store.start(silent);
    if (!store.isLocked()) return std::nullopt;
    return askPassword(options, password, in, err);
}

// Reads the folder's settings.dat into `folder` (the settings and files `store` works on) and its
// stored passwords into `store`, an encrypted list opened with `password` (asked for when it is
// still unknown). The exit code when that fails.
std::optional<int> openFolder(const StoredOptions& options, FolderSettings& folder,
                              StoredPasswordsStore& store, AskedPassword& password, std::istream& in,
                              std::ostream& err, CliPrompt& prompt) {
    auto loaded = loadFolderSettings(options.folder, prompt);
    if (!loaded) return kExitWarning;
    folder = std::move(*loaded);
    store.start(prompt);
    if (store.isLocked()) {
        if (!password.known) {
            if (const auto code = askPassword(options, password, in, err)) return *code;
        }
        if (!checkStoredPasswordsPassword(folder.settings, folder.files, store.keys(), password.line.text)) {
            err << "tokenwerk: Wrong password.\n";
            return kExitWarning;
        }
        store.unlockLoaded(prompt);
    }
    if (folder.files.formsFileUnread) {
        // A damaged or unreadable forms.dat has been reported with its reason; only the missing
        // settings.dat, which the readers pass over in silence, is said here.
        if (folder.files.settingsFileMissing || !prompt.troubled())
            err << "tokenwerk: " << pathForMessages(options.folder / "forms.dat")
                << " was not read (no settings.dat beside it, or it is damaged)\n";
        return kExitWarning;
    }
    if (prompt.troubled()) return kExitWarning;
    return std::nullopt;
}

// Appends the records of the import file and saves the list. Memory that runs out on the way,
// though the import's estimate said it would fit, is reported as such: no record is saved.
int importAndSave(const StoredOptions& options, FolderSettings& folder, StoredPasswordsStore& store,
                  CliPrompt& prompt, std::ostream& err) {
    const ImportLayout layout = options.olderLayout ? ImportLayout::Headerless : ImportLayout::WithHeader;
    const std::string file(withoutOuterSpaces(options.file));
    try {
        if (isCsvPath(file)) {
            CsvImportSummary summary;
            if (!importCsvStoredPasswordsFromFile(store.records(), store.keys().storageMode, file, prompt,
                                                  summary))
                return kExitWarning;
            err << "tokenwerk: read " << file << ": " << csvImportSummaryText(summary) << '\n';
            if (!saveImportedList(folder, store, prompt)) return kExitWarning;
            err << "tokenwerk: imported; the list holds " << store.records().size() << " records\n";
            return kExitOk;
        }
        const std::size_t before = store.records().size();
        std::size_t extra = 0;
        if (!importStoredPasswordsFrom(store.records(), store.keys().storageMode, file, layout, prompt,
                                       &extra))
            return kExitWarning;
        err << "tokenwerk: read " << store.records().size() - before << " records from " << file;
        if (extra) err << "; the " << extra << " bytes after the last record were ignored";
        err << '\n';
        if (!saveImportedList(folder, store, prompt)) return kExitWarning;
    } catch (const std::bad_alloc&) {
        store.records().clear();
        store.records().shrink_to_fit();
        err << "tokenwerk: " << notEnoughMemoryToImportText(file) << '\n';
        return kExitWarning;
    }
    err << "tokenwerk: imported; the list holds " << store.records().size() << " records\n";
    return kExitOk;
}

}  // namespace

int runStoredCommand(ArgumentCursor args, std::istream& in, std::ostream& out, std::ostream& err) {
    bool helpShown = false;
    const auto options = parseStoredOptions(args, out, helpShown);
    if (helpShown) return kExitOk;
    if (!options) return usageError(err, args.error(), "stored");
    if (const auto refused = refuseFolder(options->folder, err, "stored")) return *refused;
    if (options->action == Action::Import) {
        const std::string_view file = withoutOuterSpaces(options->file);
        if (auto problem = file.empty() ? std::nullopt
                                        : importFileProblem(std::string(file), storedPasswordsFileLimit())) {
            err << "tokenwerk: " << *problem << '\n';
            return kExitWarning;
        }
    }

    CliPrompt prompt(err, options->answerYes);
    FolderSettings folder;
    StoredPasswordsStore store(folder.settings, folder.files);
    AskedPassword password;
    if (options->action != Action::Import) {
        if (const auto code = settleInterruptedApply(options->folder, prompt, err)) return *code;
        if (const auto code = openFolder(*options, folder, store, password, in, err, prompt)) return *code;
    }

    // An import reads the folder's files and writes them back: one writer at a time. The lock is
    // taken only once the password is known, so an import waiting at the prompt holds up no other
    // writer; the files are read under the lock, as that writer may have changed them meanwhile.
    FolderLock folderLock;
    if (options->action == Action::Import) {
        if (const auto code = askPasswordIfNeeded(*options, password, in, err)) return *code;
        std::error_code error;
        if (!std::filesystem::is_directory(options->folder, error)) {
            err << "tokenwerk: cannot reach folder '" << pathForMessages(options->folder)
                << "': " << (error ? platform::reasonOfErrno(error.value()) : "it is not a folder") << '\n';
            return kExitWarning;
        }
        folderLock = FolderLock(options->folder, kFolderLockPatience);
        if (!folderLock.held()) {
            err << "tokenwerk: " << folderLock.failure() << '\n';
            return kExitWarning;
        }
        if (!finishInterruptedApply(options->folder, prompt)) return kExitWarning;
        if (const auto code = openFolder(*options, folder, store, password, in, err, prompt)) return *code;
    }

    switch (options->action) {
        case Action::List:
            printList(store.records(), options->json, out);
            return kExitOk;
        case Action::Export:
            return exportStoredPasswordsTo(store.records(), folder.files, options->file, prompt)
                       ? kExitOk
                       : kExitWarning;
        case Action::Import:
            return importAndSave(*options, folder, store, prompt, err);
    }
    return kExitOk;
}
