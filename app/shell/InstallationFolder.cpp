/*
 * Finds the program's folders from the executable's own path, the command line or Windows
 * Installer's record. The last two return nothing when they have no answer, so the caller chooses
 * the fallback.
 */
#include "app/shell/InstallationFolder.h"

#include <windows.h>

#include <msi.h>
#include <shellapi.h>

#include <string>

std::filesystem::path executableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A result that fills the buffer was cut off, so the size doubles (260, then 520) until
        // the path fits.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

std::optional<std::filesystem::path> portableFolderFromCommandLine(const wchar_t* commandLine) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(commandLine, &count);
    std::optional<std::filesystem::path> folder;
    // Starts at 1 to skip the program name; the last matching argument wins.
    for (int i = 1; arguments && i < count; ++i) {
        const std::wstring argument = arguments[i];
        if (argument == L"--portable")
            folder = executableFolder();
        else if (argument.rfind(L"--portable=", 0) == 0)
            folder = std::filesystem::absolute(argument.substr(11));
    }
    LocalFree(arguments);
    return folder;
}

std::optional<std::filesystem::path> installedFolder() {
    wchar_t location[260] = {};
    // Counted in characters with the terminator; a longer location fails and gives nullopt.
    DWORD size = 260;
    if (MsiGetProductInfoW(kProductCode, INSTALLPROPERTY_INSTALLLOCATION, location, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::filesystem::path(location);
}

std::filesystem::path helpFilePath() {
    return executableFolder() / "password.chm";
}
