/*
 * Opens the file or folder, asks the handle for its normalized path, and strips the
 * extended-length prefix. The handle is closed before the length is judged, so a failed query
 * releases it too.
 */
#include <windows.h>

#include <string>

#include "core/platform/FinalPath.h"

namespace platform {

std::optional<std::filesystem::path> finalPath(const std::filesystem::path& path) {
    // No access asked for: only the name is wanted. Backup semantics open a folder too.
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // A buffer too small yields the size needed with the terminator, success the length without
    // it: a 300-character path returns 301, then 300, which is below the new size.
    if (length >= name.size()) {
        name.resize(length);
        length = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    CloseHandle(file);
    if (length == 0 || length >= name.size()) return std::nullopt;
    name.resize(length);
    // "\\?\C:\folder\file" or "\\?\UNC\server\share\file" back to the usual spelling.
    const std::wstring local = L"\\\\?\\", unc = L"\\\\?\\UNC\\";
    // The UNC prefix also begins with the local one, so it is tested first; otherwise a share
    // would come out as the relative path "UNC\server\share".
    if (name.compare(0, unc.size(), unc) == 0)
        name = L"\\\\" + name.substr(unc.size());
    else if (name.compare(0, local.size(), local) == 0)
        name = name.substr(local.size());
    return std::filesystem::path(name);
}

}  // namespace platform
