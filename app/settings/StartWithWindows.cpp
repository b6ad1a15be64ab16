#include "app/settings/StartWithWindows.h"

#include "app/framework/Handles.h"
#include "app/system/InstallationFolder.h"
#include "core/text/StartCommand.h"

namespace {

struct RegistryKeyDeleter {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using RegistryKey = UniqueHandle<HKEY, RegistryKeyDeleter>;

std::filesystem::path executableFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path that does not fit is cut and returns the full buffer size, so only a shorter
        // length is complete: 260 characters grow to 520, then 1040. A failed call returns 0 and
        // yields an empty path.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::wstring startCommandOfThisProgram(const wchar_t* commandLine) {
    return startWithWindowsCommand(executableFile(), portableFolderFromCommandLine(commandLine));
}

void writeStartWithWindowsEntry(bool start, bool createKey) {
    HKEY opened = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_SET_VALUE, &opened);
    // Without createKey a missing Run key stays missing, and nothing is written.
    if (status != ERROR_SUCCESS && createKey)
        status = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                 &opened, nullptr);
    if (status != ERROR_SUCCESS) return;
    // Closes the key on both ways out.
    const RegistryKey key(opened);
    if (!start) {
        RegDeleteValueW(key.get(), kRunValueName);
        return;
    }
    // The terminating zero is stored with the text, so every reader finds the string's end.
    const std::wstring command = startCommandOfThisProgram();
    RegSetValueExW(key.get(), kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
}
