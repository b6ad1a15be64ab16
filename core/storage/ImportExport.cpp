#include "core/storage/ImportExport.h"

#include <filesystem>
#include <string>

#include "core/storage/SameFile.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"

namespace {

std::string_view trimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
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

bool importStoredPasswordsFrom(AppSettings& settings, std::string_view rawPath, ImportLayout layout,
                               UserPrompt& prompt) {
    const std::string_view path = trimSpaces(rawPath);
    if (path.empty()) {
        prompt.showMessageBox("Warning", "", kEmptyImportPathMessage, kNoticeIcon);
        return false;
    }
    const std::int32_t oldCount = settings.storedPasswordCount;
    const std::size_t oldSize = settings.nameLoginList.size();
    const bool loaded = layout == ImportLayout::Headerless
                            ? importVersion1StoredPasswords(settings, toPath(path), prompt)
                            : loadPlainStoredPasswords(settings, toPath(path), kImportLoad, prompt);
    if (!loaded) {
        settings.storedPasswordCount = oldCount;
        return false;
    }
    // What the list could not store is refused before anything changes.
    std::string refusal;
    if (const ZeroByteField zero = findZeroByteField(settings, oldSize); zero.field) {
        refusal = "Record " + std::to_string(zero.index - oldSize + 1) + " of " + std::string(path) +
                  " holds a zero byte in its " + zero.field +
                  ", which a stored password cannot hold. Nothing was imported.";
    } else {
        const std::uint64_t size = settings.storageMode == 1 ? encryptedStoredPasswordsSize(settings)
                                                             : plainStoredPasswordsSize(settings);
        if (size > storedPasswordsFileLimit()) refusal = tooLargeText(size, true) + " Nothing was imported.";
    }
    if (!refusal.empty()) {
        settings.nameLoginList.resize(oldSize);
        settings.passwordList.resize(oldSize);
        settings.urlList.resize(oldSize);
        settings.storedPasswordCount = oldCount;
        prompt.showMessageBox("Error", "", refusal, kNoticeIcon);
        return false;
    }
    settings.storedPasswordCount = oldCount + settings.storedPasswordCount;
    return true;
}

bool isReservedExportPath(std::string_view path) {
    for (std::string_view name : {std::string_view("settings.dat"), std::string_view("forms.dat")}) {
        const std::size_t at = path.find(name, 1);
        if (at != std::string_view::npos) return true;
    }
    return false;
}

bool isFolderDataFile(const AppSettings& settings, const std::filesystem::path& path) {
    for (const std::filesystem::path& file :
         {settingsFilePath(settings), settings.formsFilePath, encryptedFormsPath(settings)})
        if (!file.empty() && isSameFile(path, file)) return true;
    return false;
}

bool exportStoredPasswordsTo(AppSettings& settings, std::string_view rawPath, UserPrompt& prompt) {
    const std::string_view path = trimSpaces(rawPath);
    if (path.empty()) {
        prompt.showMessageBox("Warning", "", kEmptyExportPathMessage, kNoticeIcon);
        return false;
    }
    // The rule looks after the first character, as for the save dialog's absolute paths: so it is
    // given the absolute path, else a bare "forms.dat" would pass it.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(toPath(path), error);
    const std::string absoluteText = error ? std::string(path) : absolute.string();
    if (isReservedExportPath(absoluteText) || isFolderDataFile(settings, toPath(path))) {
        prompt.showMessageBox("Warning", "", kReservedExportPathMessage, kNoticeIcon);
        return false;
    }
    return savePlainStoredPasswords(settings, toPath(path), prompt);
}
