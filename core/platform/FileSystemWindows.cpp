// The write path's and the folder lock's file calls on Windows.
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "core/platform/FileSystem.h"

namespace platform {

namespace {

// The counterpart of `causeOfErrno` for Windows error numbers. Unlisted codes become `generic`,
// and `errorOf` still supplies the system's words for them.
FileCause causeOfError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:  // a missing folder, as ENOENT says on POSIX
            return FileCause::notFound;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return FileCause::badPath;
        case ERROR_TOO_MANY_OPEN_FILES:
            return FileCause::tooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return FileCause::accessDenied;
        case ERROR_SHARING_VIOLATION:
            return FileCause::sharingViolation;
        case ERROR_LOCK_VIOLATION:
            return FileCause::lockViolation;
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_DISK_FULL:
            return FileCause::diskFull;
        default:
            return FileCause::generic;
    }
}

SystemError errorOf(DWORD error) {
    char text[512] = {};
    // The ignore flag leaves placeholders such as %1 in the text; no arguments are passed to fill
    // them. A result of 0, for an unknown code or a text too long for the buffer, falls back to
    // wording like "system error 1234".
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        error, 0, text, sizeof text, nullptr);
    std::string reason = length ? std::string(text, length) : "system error " + std::to_string(error);
    return {causeOfError(error), clauseOf(std::move(reason))};
}

}  // namespace

// The cast undoes the one in `readRegularFile`, which stores the unsigned Windows code in an int.
SystemError errorOfSystem(int error) {
    return errorOf(static_cast<DWORD>(error));
}

// The source gets the invalid value, so its destructor does not close the handle that now belongs
// here.
ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept
    : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}

ExclusiveFile& ExclusiveFile::operator=(ExclusiveFile&& other) noexcept {
    // Closing first would lose the file when an object is moved onto itself.
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
}

// Only tells whether the file can be looked up; the permissions argument is unnamed and keeps its
// values, since Windows has no mode bits or numeric owner to carry over.
bool readPermissions(const std::filesystem::path& path, FilePermissions&, SystemError& error, bool& missing) {
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    missing = status.type() == std::filesystem::file_type::not_found;
    if (code && !missing) error = errorOfErrno(code.value());
    // A missing file counts as success whether or not the library also sets `code` for it.
    return !code || missing;
}

ExclusiveFile ExclusiveFile::createNew(const std::filesystem::path& path, SystemError& error, bool& exists) {
    ExclusiveFile file;
    exists = false;
    // No sharing: while the writer holds the file, nobody else can open or delete it. DELETE and
    // WRITE_DAC let it take the replaced file's access list and its place through this handle.
    file.handle_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC, 0, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!file.isOpen()) {
        const DWORD code = GetLastError();
        exists = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
        error = errorOf(code);
    }
    return file;
}

bool ExclusiveFile::isOpen() const {
    return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr;
}

bool ExclusiveFile::writeAll(std::string_view bytes, SystemError& error) {
    while (!bytes.empty()) {
        // WriteFile counts in 32 bits; 3 GiB goes out in three pieces of 1 GiB if each is written
        // whole.
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        // A successful call that wrote nothing also ends the loop, which would otherwise repeat
        // the same piece forever.
        if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr) || written == 0) {
            error = errorOf(GetLastError());
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// FlushFileBuffers needs a handle with write access, which `createNew` asks for.
bool ExclusiveFile::flushToDisk(SystemError& error) {
    if (FlushFileBuffers(handle_)) return true;
    error = errorOf(GetLastError());
    return false;
}

bool ExclusiveFile::readAll(std::string& bytes, std::size_t limit, SystemError& error) {
    bytes.clear();
    std::uint64_t offset = 0;
    char buffer[65536];
    while (bytes.size() < limit) {
        OVERLAPPED at{};
        // The 64-bit offset is split into two halves: 0x100010000 gives Offset 0x10000 and
        // OffsetHigh 1. Passing it makes each read start there and not where `writeAll` stopped.
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (!ReadFile(handle_, buffer, sizeof buffer, &got, &at)) {
            const DWORD code = GetLastError();
            // With an explicit offset, a read at the end of the file fails with this code instead
            // of returning 0 bytes. Both are the normal end.
            if (code == ERROR_HANDLE_EOF) break;
            error = errorOf(code);
            return false;
        }
        if (got == 0) break;
        // The last piece is cut so that `bytes` never exceeds `limit`, even though a whole buffer
        // was read.
        bytes.append(buffer, got < limit - bytes.size() ? got : limit - bytes.size());
        offset += got;
    }
    return true;
}

bool ExclusiveFile::takePermissions(const FilePermissions&, SystemError&) {
    return true;
}

// Resetting the handle makes a second call harmless, which the destructor relies on after
// `moveOver` or `discard`.
void ExclusiveFile::close() {
    if (isOpen()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

namespace {

// A security descriptor the system allocated, freed when it goes.
struct SecurityOf {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ~SecurityOf() {
        if (descriptor) LocalFree(descriptor);
    }
};

// Only a file is ever replaced: a rename would take the place of an empty folder as well. A read-only
// file is refused as Windows refuses it (Wine's rename would replace it).
bool refuseUnreplaceable(const std::filesystem::path& to, SystemError& error) {
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = {FileCause::accessDenied, "it is a folder"};
        return true;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        error = {FileCause::accessDenied, "it is read-only"};
        return true;
    }
    return false;
}

// Gives `file` (open with WRITE_DAC) the access list of the file at `to`, so the new file has the
// rights the old one had rather than the folder's defaults; nothing when `to` does not exist. The
// old file's attributes (hidden, not indexed) go with it.
bool takeAccessListOf(const std::filesystem::path& to, HANDLE file, SystemError& error) {
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return true;
        error = errorOf(code);
        return false;
    }
    SecurityOf old;
    DWORD code = GetNamedSecurityInfoW(to.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                       nullptr, &old.dacl, nullptr, &old.descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (code == ERROR_SUCCESS && !GetSecurityDescriptorControl(old.descriptor, &control, &revision))
        code = GetLastError();
    if (code == ERROR_SUCCESS) {
        // A protected list stays protected; an inheriting one takes the folder's inherited entries.
        const SECURITY_INFORMATION what =
            DACL_SECURITY_INFORMATION |
            ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                           : UNPROTECTED_DACL_SECURITY_INFORMATION);
        code = SetSecurityInfo(file, SE_FILE_OBJECT, what, nullptr, nullptr, old.dacl, nullptr);
    }
    if (code != ERROR_SUCCESS) {
        const SystemError reason = errorOf(code);
        error = {reason.cause, "its access list could not be kept: " + reason.reason};
        return false;
    }
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    FILE_BASIC_INFO basic{};
    if ((attributes & kKept) && GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
        basic.FileAttributes = (basic.FileAttributes & ~FILE_ATTRIBUTE_NORMAL) | (attributes & kKept);
        SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
    }
    return true;
}

// Renames the file open as `file` to `to` in one step, over the file there: no moment in which
// `to` is missing, as there is with ReplaceFileW, which first moves the old file away.
bool renameOver(HANDLE file, const std::filesystem::path& to, SystemError& error) {
    const std::wstring target = to.wstring();
    const std::size_t size = sizeof(FILE_RENAME_INFO) + (target.size() + 1) * sizeof(wchar_t);
    std::string buffer(size, '\0');
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), rename->FileName);
    if (!SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(size))) {
        error = errorOf(GetLastError());
        return false;
    }
    // The rename is written through with the file's metadata.
    FlushFileBuffers(file);
    return true;
}

}  // namespace

bool ExclusiveFile::moveOver(const std::filesystem::path&, const std::filesystem::path& to,
                             SystemError& error) {
    // Through the handle the writer still holds without sharing: nobody can open the file in between.
    const bool moved = !refuseUnreplaceable(to, error) && takeAccessListOf(to, handle_, error) &&
                       renameOver(handle_, to, error);
    close();
    return moved;
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, SystemError& error) {
    if (refuseUnreplaceable(to, error)) return false;
    const HANDLE file = CreateFileW(from.c_str(), GENERIC_READ | DELETE | WRITE_DAC, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = errorOf(GetLastError());
        return false;
    }
    const bool moved = takeAccessListOf(to, file, error) && renameOver(file, to, error);
    CloseHandle(file);
    return moved;
}

bool canReplace(const std::filesystem::path& to, SystemError& error) {
    if (refuseUnreplaceable(to, error)) return false;
    if (GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return true;
        error = errorOf(code);
        return false;
    }
    // A rename over the file needs to delete it: refused while another program holds it without
    // letting it be deleted, or when the user may not.
    const HANDLE file =
        CreateFileW(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = errorOf(GetLastError());
        return false;
    }
    CloseHandle(file);
    return true;
}

// Closed before the delete, the reverse of the POSIX order: the handle shares nothing, so
// DeleteFileW would fail while it is open.
void ExclusiveFile::discard(const std::filesystem::path& self) {
    close();
    DeleteFileW(self.c_str());
}

bool syncFolder(const std::filesystem::path&, SystemError&) {
    return true;
}

std::filesystem::path finalPathOf(const std::filesystem::path& path) {
    // Asking for no access rights is enough to query the name, and works even while a writer holds
    // the file without sharing. FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened as
    // well.
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A path that cannot be opened, such as a file still to be created, comes back unchanged.
    if (file == INVALID_HANDLE_VALUE) return path;
    wchar_t buffer[32768];
    const DWORD length = GetFinalPathNameByHandleW(file, buffer, 32768, 0);
    CloseHandle(file);
    // 0 is a failure; a value of the buffer's size or more is the length needed, and the buffer
    // then holds no usable name.
    if (length == 0 || length >= 32768) return path;
    // The system answers with a prefixed path. `\\?\C:\data\a.txt` becomes `C:\data\a.txt`, and
    // `\\?\UNC\server\share\a.txt` becomes `\\server\share\a.txt`. The longer prefix is tested
    // first because it starts with the shorter one, which would leave a path beginning with
    // `UNC\`.
    std::wstring text(buffer, length);
    if (text.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        text = L"\\\\" + text.substr(8);
    else if (text.compare(0, 4, L"\\\\?\\") == 0)
        text = text.substr(4);
    return std::filesystem::path(text);
}

bool isDeviceName(const std::filesystem::path& name) {
    std::wstring stem = name.filename().wstring();
    // Cut at the first dot, not the last, so "nul.tar.gz" gives "nul". Spaces before the dot are
    // dropped too: "con .txt" ends up as "CON".
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ')) stem.pop_back();
    for (wchar_t& c : stem)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL") return true;
    // Exactly four characters with a digit from 1 to 9, so "COM1" matches while "COM0", "COM10"
    // and "COMX" are ordinary names.
    return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

bool removeAbandonedTemporary(const std::filesystem::path& path) {
    // A running writer holds its temporary open without sharing, so the delete fails for it.
    return DeleteFileW(path.c_str()) != 0;
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
}

// An unheld lock is returned on any failure, and `busy` separates another holder from a real
// error.
FileLock FileLock::tryLock(const std::filesystem::path& path, SystemError& error, bool& busy) {
    FileLock lock;
    busy = false;
    // Opened with full sharing, so a second process gets past the open and the contest is decided
    // by LockFileEx. OPEN_ALWAYS takes an existing lock file as it is or creates an empty one.
    lock.handle_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!lock.held()) {
        const DWORD code = GetLastError();
        busy = code == ERROR_SHARING_VIOLATION;
        error = errorOf(code);
        lock.handle_ = INVALID_HANDLE_VALUE;
        return lock;
    }
    OVERLAPPED whole{};
    // Locks one byte at offset 0, not the whole file. That is enough because each holder asks for
    // the same byte, and Windows allows a lock beyond the end of an empty file.
    if (!LockFileEx(lock.handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        // Taken before `release`, whose CloseHandle could change the last error.
        const DWORD code = GetLastError();
        busy = code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING;
        error = errorOf(code);
        lock.release();
    }
    return lock;
}

bool FileLock::held() const {
    return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr;
}

void FileLock::release() {
    // Closing the handle releases the lock.
    if (held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

}  // namespace platform
