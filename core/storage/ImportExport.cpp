#include "core/storage/ImportExport.h"

#include <filesystem>
#include <string>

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

bool importStoredPasswordsFrom(AppSettings& settings, std::string_view rawPath, ImportLayout layout,
                               UserPrompt& prompt) {
    return importStoredPasswordsFromFile(settings, toPath(trimSpaces(rawPath)), layout, prompt);
}

bool importStoredPasswordsFromFile(AppSettings& settings, const std::filesystem::path& rawPath,
                                   ImportLayout layout, UserPrompt& prompt) {
    const std::filesystem::path path = trimmedPath(rawPath);
    if (path.empty()) {
        prompt.showMessageBox("Warning", "", kEmptyImportPathMessage, kNoticeIcon);
        return false;
    }
    const std::int32_t oldCount = settings.storedPasswordCount;
    const bool loaded = layout == ImportLayout::Headerless
                            ? importVersion1StoredPasswords(settings, path, prompt)
                            : loadPlainStoredPasswords(settings, path, kImportLoad, prompt);
    if (!loaded) {
        settings.storedPasswordCount = oldCount;
        return false;
    }
    settings.storedPasswordCount = oldCount + settings.storedPasswordCount;
    return true;
}

bool isReservedExportPath(std::string_view path) {
    return isReserved(path);
}

bool exportStoredPasswordsTo(AppSettings& settings, std::string_view rawPath, UserPrompt& prompt) {
    return exportStoredPasswordsToFile(settings, toPath(trimSpaces(rawPath)), prompt);
}

bool exportStoredPasswordsToFile(AppSettings& settings, const std::filesystem::path& rawPath,
                                 UserPrompt& prompt) {
    const std::filesystem::path path = trimmedPath(rawPath);
    if (path.empty()) {
        prompt.showMessageBox("Warning", "", kEmptyExportPathMessage, kNoticeIcon);
        return false;
    }
    if (isReserved(NativeView(path.native()))) {
        prompt.showMessageBox("Warning", "", kReservedExportPathMessage, kNoticeIcon);
        return false;
    }
    return savePlainStoredPasswords(settings, path, prompt);
}
