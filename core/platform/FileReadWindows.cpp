// Reading a data file whole on Windows.
#include <windows.h>

#include <cstdint>

#include "core/platform/FileRead.h"
#include "core/platform/FileSystem.h"

namespace platform {

namespace {

// Closes its handle on scope exit, so each return after the open in readRegularFile releases the
// file. Copying is deleted because two owners would close the same handle twice.
class OwnedHandle {
  public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() {
        if (valid()) CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

// A name the folder lists although it cannot be opened by it: a link to nothing.
bool folderListsName(const std::filesystem::path& path) {
    // The search reads the folder's own entry and does not follow a link, so it succeeds even
    // where the destination is gone.
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

}  // namespace

ReadStatus readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes,
                           int& systemError) {
    bytes.clear();
    systemError = 0;
    // Decided by name before the system is asked, since opening a name such as NUL reaches the
    // device whatever folder the path gives.
    if (isDeviceName(path)) return ReadStatus::notRegular;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return folderListsName(path) ? ReadStatus::brokenLink : ReadStatus::absent;
        systemError = static_cast<int>(error);
        return ReadStatus::failed;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return ReadStatus::notRegular;
    // Sharing everything lets other programs write, rename or delete the file during the read, so
    // its length can change under the loop below.
    const OwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        // The attributes were those of a link; its destination is missing.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ReadStatus::brokenLink;
        systemError = static_cast<int>(error);
        return ReadStatus::failed;
    }
    // Asked again of the open handle, because the name may have changed hands since the attributes
    // were read.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return ReadStatus::notRegular;
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(file.get(), &length)) {
        systemError = static_cast<int>(GetLastError());
        return ReadStatus::failed;
    }
    const long long size = length.QuadPart;
    // The sign is tested before the cast, which would turn a negative size into a huge one. The
    // limit is inclusive: with maxBytes 100, a file of 100 bytes is read and one of 101 is
    // refused.
    if (size < 0 || static_cast<std::uint64_t>(size) > maxBytes) return ReadStatus::tooLarge;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t have = 0;
    while (have < bytes.size()) {
        const std::size_t wanted = bytes.size() - have;
        // ReadFile counts in a 32-bit DWORD, so a request stops at 1 GiB; 2.5 GiB takes at least
        // three calls.
        const DWORD chunk = wanted > (1u << 30) ? (1u << 30) : static_cast<DWORD>(wanted);
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data() + have, chunk, &got, nullptr)) {
            systemError = static_cast<int>(GetLastError());
            bytes.clear();
            return ReadStatus::failed;
        }
        if (got == 0) break;  // a file that shrank meanwhile reads as far as it goes
        have += got;
    }
    // Drops the zero-filled tail after an early end: 60 bytes got of 100 leaves 60, still reported
    // as read.
    bytes.resize(have);
    return ReadStatus::read;
}

}  // namespace platform
