#include "core/storage/ImportExport.h"

#include <filesystem>
#include <string>

#include "core/storage/FileIO.h"
#include "core/storage/FolderLock.h"
#include "core/storage/SameFile.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"

namespace {

using NativeView = std::basic_string_view<std::filesystem::path::value_type>;

template <typename Char>
std::basic_string_view<Char> trimSpaces(std::basic_string_view<Char> text) {
    while (!text.empty() && text.front() == Char(' ')) text.remove_prefix(1);
    while (!text.empty() && text.back() == Char(' ')) text.remove_suffix(1);
    return text;
}

// The path without spaces at both ends, worked on the system's own form of the path so that no
// character is lost to a conversion.
std::filesystem::path trimmedPath(const std::filesystem::path& path) {
    return std::filesystem::path(std::filesystem::path::string_type(trimSpaces(NativeView(path.native()))));
}

template <typename Char>
bool containsAfterFirst(std::basic_string_view<Char> path, std::string_view name) {
    const std::basic_string<Char> wanted(name.begin(), name.end());
    return path.find(wanted, 1) != std::basic_string_view<Char>::npos;
}

template <typename Char>
bool isReserved(std::basic_string_view<Char> path) {
    return containsAfterFirst(path, "settings.dat") || containsAfterFirst(path, "forms.dat");
}

std::filesystem::path toPath(std::string_view text) {
    return std::filesystem::path(std::string(text));
}

}  // namespace

ImportLayout importLayoutForChoice(int choice) {
    return choice == 2 || choice == 5 ? ImportLayout::Headerless : ImportLayout::WithHeader;
}

bool refuseWhileLocked(std::int32_t lockState, UserPrompt& prompt) {
    if (lockState != 1) return false;
    prompt.showMessageBox("ATTENTION!", "", kUnlockFirstMessage, kNoticeIcon);
    return true;
}

bool importStoredPasswordsFrom(AppSettings& settings, std::int32_t storageMode, std::string_view rawPath,
                               ImportLayout layout, UserPrompt& prompt) {
    return importStoredPasswordsFromFile(settings, storageMode, toPath(trimSpaces(rawPath)), layout, prompt);
}

bool importStoredPasswordsFromFile(AppSettings& settings, std::int32_t storageMode,
                                   const std::filesystem::path& rawPath, ImportLayout layout,
                                   UserPrompt& prompt) {
    const std::filesystem::path path = trimmedPath(rawPath);
    if (path.empty()) {
        prompt.report(Severity::warning, kEmptyImportPathMessage);
        return false;
    }
    const std::size_t oldSize = settings.storedPasswords.size();
    const bool loaded = layout == ImportLayout::Headerless
                            ? importVersion1StoredPasswords(settings, path, prompt)
                            : loadPlainStoredPasswords(settings, path, kImportLoad, prompt);
    if (!loaded) return false;
    // What the list could not store is refused before anything changes.
    std::string refusal;
    if (const ZeroByteField zero = findZeroByteField(settings.storedPasswords, oldSize); zero.field) {
        refusal = "Record " + std::to_string(zero.index - oldSize + 1) + " of " + pathForMessages(path) +
                  " holds a zero byte in its " + zero.field +
                  ", which a stored password cannot hold. Nothing was imported.";
    } else {
        const std::uint64_t size = storageMode == kEncryptedStorage
                                       ? encryptedStoredPasswordsSize(settings.storedPasswords)
                                       : plainStoredPasswordsSize(settings.storedPasswords);
        if (size > storedPasswordsFileLimit()) refusal = tooLargeText(size, true) + " Nothing was imported.";
    }
    if (!refusal.empty()) {
        settings.storedPasswords.resize(oldSize);
        prompt.report(Severity::error, refusal);
        return false;
    }
    return true;
}

bool isReservedExportPath(std::string_view path) {
    return isReserved(path);
}

bool isFolderDataFile(const AppSettings& settings, const std::filesystem::path& path) {
    const std::filesystem::path lockFile = settings.installFolder.empty()
                                               ? std::filesystem::path{}
                                               : settings.installFolder / kFolderLockFileName;
    for (const std::filesystem::path& file :
         {settingsFilePath(settings), settings.formsFilePath, encryptedFormsPath(settings), lockFile})
        if (!file.empty() && isSameFile(path, file)) return true;
    if (!settings.installFolder.empty())
        for (const char* name : kFolderDataFileNames)
            if (isSameFile(path, settings.installFolder / name)) return true;
    // The write path's temporaries are removed as leftovers by the next write beside them.
    return isTemporaryName(path.filename()) || isTemporaryName(reachedPath(path).filename());
}

bool exportStoredPasswordsTo(AppSettings& settings, std::string_view rawPath, UserPrompt& prompt) {
    return exportStoredPasswordsToFile(settings, toPath(trimSpaces(rawPath)), prompt);
}

bool exportStoredPasswordsToFile(AppSettings& settings, const std::filesystem::path& rawPath,
                                 UserPrompt& prompt) {
    const std::filesystem::path path = trimmedPath(rawPath);
    if (path.empty()) {
        prompt.report(Severity::warning, kEmptyExportPathMessage);
        return false;
    }
    // The rule looks after the first character, as for the save dialog's absolute paths: so it is
    // given the absolute path, else a bare "forms.dat" would pass it.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (isReserved(NativeView((error ? path : absolute).native())) || isFolderDataFile(settings, path)) {
        prompt.report(Severity::warning, kReservedExportPathMessage);
        return false;
    }
    return savePlainStoredPasswords(settings, path, prompt);
}
