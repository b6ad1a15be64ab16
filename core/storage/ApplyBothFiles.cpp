#include "core/storage/ApplyBothFiles.h"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/platform/FileSystem.h"
#include "core/storage/FileIO.h"
#include "core/storage/MissingFileRecovery.h"
#include "core/storage/PreferencesFile.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"

namespace {

constexpr const char* kSettingsName = "settings.dat";
constexpr const char* kFormsName = "forms.dat";

void reportError(UserPrompt& prompt, const std::string& text) {
    prompt.report(Severity::error, text);
}

std::string sentence(std::string text) {
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

// The write path's messages name the staging file it wrote; the user knows only the file it stands
// for, so only the reason is taken from them.
std::string reasonOf(const FileResult& result) {
    const std::string text = fileFailureText(result);
    constexpr std::string_view kNamed = " could not be written: ";
    const std::size_t at = text.find(kNamed);
    return at == std::string::npos ? text : text.substr(at + kNamed.size());
}

std::string failureOf(const char* name, const char* what, const FileResult& result) {
    return sentence(std::string(name) + " could not be " + what + ": " + reasonOf(result));
}

// One file of the pair: the file a write replaces (a link's destination), its staging file and the
// file system both are reached through.
struct PairFile {
    const char* name;
    std::filesystem::path destination;
    std::filesystem::path staging;
    FileSystemAccess* fileSystem;
};

std::optional<PairFile> pairFile(const char* name, const std::filesystem::path& path, FileResult& result,
                                 FileSystemAccess& fileSystem) {
    const std::optional<std::filesystem::path> destination = writeDestination(path, result);
    if (!destination) return std::nullopt;
    return PairFile{name, *destination, applyStagingPath(*destination), &fileSystem};
}

// Whether a staging file is there; nothing when that cannot be told (only "no such file" is absence).
// Only a regular file was written as one: anything else under the name (a folder, a link) is in the
// way of the next staging write, which reports it, and is no Apply to finish.
std::optional<bool> isPresent(const std::filesystem::path& path, FileResult& result) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return false;
    if (error || status.type() == std::filesystem::file_type::none) {
        result = {false, error ? platform::causeOfErrno(error.value()) : FileCause::generic, {}};
        return std::nullopt;
    }
    return status.type() == std::filesystem::file_type::regular;
}

bool removeStaging(const PairFile& file, FileResult& result) {
    std::error_code error;
    std::filesystem::remove(file.staging, error);
    if (!error) return true;
    result = {false, platform::causeOfErrno(error.value()), {}};
    return false;
}

// The settings staging file goes last: left alone it means "not begun", while any other staging
// file left alone would mean "finish it".
bool removeStagingFiles(const PairFile& settingsFile, const std::optional<PairFile>& formsFile,
                        const std::optional<PairFile>& preferencesFile, UserPrompt& prompt) {
    FileResult result;
    for (const PairFile* file :
         {formsFile ? &*formsFile : nullptr, preferencesFile ? &*preferencesFile : nullptr, &settingsFile}) {
        if (file && !removeStaging(*file, result)) {
            reportError(prompt, failureOf(file->staging.filename().string().c_str(), "removed", result));
            return false;
        }
    }
    return true;
}

std::filesystem::path folderOf(const PairFile& file) {
    const std::filesystem::path folder = file.destination.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Renames the staging file over the file in one step, with the replaced file's permissions, and
// makes the rename durable before anything else happens.
// A folder the disk would not flush is reported, but the file has taken its place all the same: the
// step goes on, never undone as if it had not happened.
bool replaceWithStaging(const PairFile& file, FileResult& result, UserPrompt& prompt) {
    platform::SystemError failure;
    if (file.fileSystem->replaceFile(file.staging, file.destination, failure)) {
        if (!platform::syncFolder(folderOf(file), failure))
            reportError(prompt, std::string(file.name) +
                                    " was replaced, but its folder could not be flushed to the disk: " +
                                    failure.reason + ".");
        return true;
    }
    result = {false, failure.cause, failure.reason};
    return false;
}

// Whether the file would take its staging file's place now: asked of every file before the first
// is replaced, so a file another program holds, or a read-only one, stops the Apply while all files
// still have their old meaning.
bool mayBeReplaced(const PairFile& file, FileResult& result) {
    platform::SystemError failure;
    if (file.fileSystem->canReplace(file.destination, failure)) return true;
    result = {false, failure.cause, failure.reason};
    return false;
}

constexpr const char* kNotApplied =
    " The settings were not applied: settings.dat and forms.dat are unchanged.";

ApplyWrite notWritten(UserPrompt& prompt, const char* name, const FileResult& result,
                      const char* what = "written") {
    reportError(prompt, failureOf(name, what, result) + kNotApplied);
    return ApplyWrite::NotWritten;
}

// The key material settings.dat holds for the encrypted list, as text to compare.
std::string keyMaterialOf(const SavedSettings& s) {
    return std::to_string(s.encryptStoredPasswords) + '\n' + s.verifierSalt + '\n' + s.keySalt + '\n' +
           s.ivSalt + '\n' + s.encryptionVerifier + '\n' + std::to_string(s.verifierSeed) + '\n' +
           std::to_string(s.keySeed) + '\n' + std::to_string(s.ivSeed);
}

// While the list is locked forms.dat is not rewritten, so it keeps the key it has: new key material
// or a new key in settings.dat would go with a list that nothing opens. Only settings.dat's other
// values can change then.
bool keepsTheLockedListsKey(const SavedSettings& settings, const DataFiles& files,
                            const StoredPasswordsKeys& keys) {
    FileResult result;
    const auto bytes =
        readWholeFile(settingsFilePath(files), result, std::size_t{64} << 20, *files.fileSystem);
    SavedSettings onDisk;
    if (!bytes) return result.absent && !settings.encryptStoredPasswords;
    return parseSettings(*bytes, onDisk) == SettingsParse::Ok &&
           keyMaterialOf(onDisk) == keyMaterialOf(settings) && !keys.strongKey &&
           keys.compatibleKey().empty();
}

constexpr const char* kLockedKeyChangeMessage =
    "The stored passwords are locked: unlock them before you change their encryption or its password. The "
    "settings were not applied: settings.dat and forms.dat are unchanged.";

bool keptAside(bool unread, const PairFile& file) {
    return !unread || keepAsideBeforeReplacing(file.destination, *file.fileSystem).ok;
}

const FileResult kNotKeptAside{false, FileCause::generic, "it could not be kept aside before being replaced"};

// A preferences.ini that is there but does not read whole (a larger one than the program writes
// among them) is kept aside before it is replaced; one the system refuses may be whole, and is not
// replaced.
bool preferencesMayBeReplaced(const PairFile& file, FileResult& result) {
    const auto bytes = readWholeFile(file.destination, result, kPreferencesMaxBytes, *file.fileSystem);
    if (!bytes && result.absent) return true;
    if (!bytes && result.cause != FileCause::invalidFile) return false;
    Preferences check;
    if (bytes && !parsePreferences(*bytes, check)) return true;
    result = keepAsideBeforeReplacing(file.destination, *file.fileSystem);
    return result.ok;
}

// The files an apply replaces, each with its staging file.
struct ApplyFiles {
    PairFile settings;
    std::optional<PairFile> forms;
    std::optional<PairFile> preferences;
};

bool removeStagingFiles(const ApplyFiles& files, UserPrompt& prompt) {
    return removeStagingFiles(files.settings, files.forms, files.preferences, prompt);
}

// The staging files of all files, settings.dat's first.
bool writeStagingFiles(SavedSettings& settings, const StoredPasswordList& list,
                       const StoredPasswordsKeys& keys, const ApplyFiles& files,
                       const Preferences* preferences, UserPrompt& prompt) {
    const ReadBackCheck settingsReadBack = [](std::string_view bytes) {
        SavedSettings check;
        return parseSettings(bytes, check) == SettingsParse::Ok;
    };
    FileResult result = writeFileAtomically(files.settings.staging, serializeSettings(settings),
                                            settingsReadBack, *files.settings.fileSystem);
    if (!result.ok) {
        removeStagingFiles(files.settings, std::nullopt, std::nullopt, prompt);
        notWritten(prompt, kSettingsName, result);
        return false;
    }
    if (files.forms) {
        const std::optional<FormsFileImage> image = formsFileImage(
            list, settings, keys, keys.format == ListFormat::Encrypted, prompt, *files.forms->fileSystem);
        if (image)
            result = writeFileAtomically(files.forms->staging, image->bytes, image->readBack,
                                         *files.forms->fileSystem);
        if (!image || !result.ok) {
            removeStagingFiles(files, prompt);
            if (image) notWritten(prompt, kFormsName, result);
            return false;
        }
    }
    if (files.preferences) {
        const ReadBackCheck preferencesReadBack = [](std::string_view bytes) {
            Preferences check;
            return !parsePreferences(bytes, check).has_value();
        };
        result = writeFileAtomically(files.preferences->staging, serializePreferences(*preferences),
                                     preferencesReadBack, *files.preferences->fileSystem);
        if (!result.ok) {
            removeStagingFiles(files, prompt);
            notWritten(prompt, kPreferencesFileName, result);
            return false;
        }
    }
    return true;
}

// After the switch: a file that cannot take its place waits beside it (reported).
bool replaceAfterSwitch(const PairFile& file, UserPrompt& prompt) {
    FileResult result;
    if (replaceWithStaging(file, result, prompt)) return true;
    reportError(prompt, failureOf(file.name, "replaced", result) + " The settings were applied; the new " +
                            file.name + " waits beside it in " + file.staging.filename().string() +
                            ", which takes its place at the next save or start.");
    return false;
}

}  // namespace

ApplyWrite writeSettingsAndList(SavedSettings& settings, DataFiles& files, const StoredPasswordList& list,
                                const StoredPasswordsKeys& keys, bool withList, UserPrompt& prompt,
                                const Preferences* preferences) {
    FileSystemAccess& fileSystem = *files.fileSystem;
    if (!finishInterruptedApply(files.installFolder, prompt, fileSystem)) return ApplyWrite::NotWritten;
    if (!withList && !keepsTheLockedListsKey(settings, files, keys)) {
        reportError(prompt, kLockedKeyChangeMessage);
        return ApplyWrite::NotWritten;
    }
    FileResult result;
    const std::optional<PairFile> settingsFile =
        pairFile(kSettingsName, settingsFilePath(files), result, fileSystem);
    if (!settingsFile) return notWritten(prompt, kSettingsName, result);
    ApplyFiles pair{*settingsFile, std::nullopt, std::nullopt};
    if (withList) {
        pair.forms = pairFile(kFormsName, encryptedFormsPath(files), result, fileSystem);
        if (!pair.forms) return notWritten(prompt, kFormsName, result);
    }
    if (preferences) {
        pair.preferences =
            pairFile(kPreferencesFileName, files.installFolder / kPreferencesFileName, result, fileSystem);
        if (!pair.preferences || !preferencesMayBeReplaced(*pair.preferences, result))
            return notWritten(prompt, kPreferencesFileName, result);
    }
    if (!keptAside(files.settingsFileUnread, pair.settings))
        return notWritten(prompt, kSettingsName, kNotKeptAside);
    if (pair.forms && !keptAside(files.formsFileUnread || files.formsFileToKeep, *pair.forms))
        return notWritten(prompt, kFormsName, kNotKeptAside);

    if (!writeStagingFiles(settings, list, keys, pair, preferences, prompt)) return ApplyWrite::NotWritten;
    for (const PairFile* file : {&pair.settings, pair.forms ? &*pair.forms : nullptr,
                                 pair.preferences ? &*pair.preferences : nullptr}) {
        if (file && !mayBeReplaced(*file, result)) {
            removeStagingFiles(pair, prompt);
            return notWritten(prompt, file->name, result, "replaced");
        }
    }

    // The switch: from here on the new settings.dat is in place and the files are the new ones.
    if (!replaceWithStaging(pair.settings, result, prompt)) {
        removeStagingFiles(pair, prompt);
        return notWritten(prompt, kSettingsName, result);
    }
    files.settingsFileUnread = false;
    files.settingsFileMissing = false;
    bool allReplaced = true;
    if (pair.forms) {
        if (replaceAfterSwitch(*pair.forms, prompt)) {
            files.formsFileUnread = files.formsFileToKeep = false;
        } else {
            allReplaced = false;
        }
    }
    if (pair.preferences && !replaceAfterSwitch(*pair.preferences, prompt)) allReplaced = false;
    return allReplaced ? ApplyWrite::Written : ApplyWrite::ListPending;
}

bool finishInterruptedApply(const std::filesystem::path& folder, UserPrompt& prompt,
                            FileSystemAccess& fileSystem) {
    if (!restoreMissingDataFiles(folder, prompt, fileSystem)) return false;
    FileResult result;
    const std::optional<PairFile> settingsFile =
        pairFile(kSettingsName, folder / kSettingsName, result, fileSystem);
    const std::optional<PairFile> formsFile = pairFile(kFormsName, folder / kFormsName, result, fileSystem);
    const std::optional<PairFile> preferencesFile =
        pairFile(kPreferencesFileName, folder / kPreferencesFileName, result, fileSystem);
    // A file that is no regular file was never staged for: its readers and writers report it.
    if (!settingsFile || !formsFile || !preferencesFile) return true;
    const std::optional<bool> settingsStaged = isPresent(settingsFile->staging, result);
    const std::optional<bool> formsStaged =
        settingsStaged ? isPresent(formsFile->staging, result) : std::nullopt;
    const std::optional<bool> preferencesStaged =
        formsStaged ? isPresent(preferencesFile->staging, result) : std::nullopt;
    if (!preferencesStaged) {
        reportError(prompt, failureOf("An interrupted Apply", "checked", result));
        return false;
    }
    // A settings.dat missing beside its staging file was stopped inside its own replacement, or never
    // had one: either way the switch goes on, as the new files are whole.
    const bool switchBegun = *settingsStaged && !std::filesystem::exists(settingsFile->destination);
    if (*settingsStaged && !switchBegun)
        return removeStagingFiles(*settingsFile, formsFile, preferencesFile, prompt);
    // settings.dat is already the new one: the files staged with it take their places beside it.
    const std::pair<bool, const PairFile*> followers[] = {
        {switchBegun, &*settingsFile}, {*formsStaged, &*formsFile}, {*preferencesStaged, &*preferencesFile}};
    for (const auto& [staged, file] : followers) {
        if (!staged || replaceWithStaging(*file, result, prompt)) continue;
        reportError(prompt, failureOf(file->name, "replaced", result) +
                                " An interrupted Apply could not be finished.");
        return false;
    }
    return true;
}
