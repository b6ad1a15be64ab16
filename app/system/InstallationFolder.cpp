#include "app/system/InstallationFolder.h"

#include <windows.h>

#include <msi.h>

#include <string>

#include "app/framework/SystemLibrary.h"
#include "core/text/StartCommand.h"

std::filesystem::path executableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

std::optional<std::filesystem::path> portableFolderFromCommandLine(const wchar_t* commandLine) {
    const std::vector<std::wstring> arguments = splitCommandLine(commandLine);
    std::optional<std::filesystem::path> folder;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (argument == L"--portable")
            folder = executableFolder();
        else if (argument.rfind(L"--portable=", 0) == 0)
            folder = std::filesystem::absolute(argument.substr(11));
    }
    return folder;
}

// Windows Installer finds the product in the calling user's own installations as in the machine's.
// A folder in the user's profile may be longer than MAX_PATH: the query says how long.
// Windows Installer's library is loaded for this one question (it brings a score of others).
std::optional<std::filesystem::path> installedFolder() {
    static const auto productInfo =
        systemFunction<decltype(&MsiGetProductInfoW)>(L"msi.dll", "MsiGetProductInfoW");
    if (!productInfo) return std::nullopt;
    std::wstring location(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD size = static_cast<DWORD>(location.size());
        const UINT result =
            productInfo(kProductCode, INSTALLPROPERTY_INSTALLLOCATION, location.data(), &size);
        if (result == ERROR_SUCCESS) {
            location.resize(size);
            return std::filesystem::path(location);
        }
        if (result != ERROR_MORE_DATA) break;
        location.assign(static_cast<std::size_t>(size) + 1, L'\0');
    }
    return std::nullopt;
}

std::filesystem::path helpFilePath() {
    return executableFolder() / "password.chm";
}
