// The write path's and the folder lock's file calls on Windows.
#include <windows.h>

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

// CREATE_NEW makes the existence test and the creation one step, so two writers cannot both get
// the name. No lock or second look at the name is needed as on POSIX, because the handle itself
// keeps others out.
ExclusiveFile ExclusiveFile::createNew(const std::filesystem::path& path, SystemError& error, bool& exists) {
    ExclusiveFile file;
    exists = false;
    // No sharing: while the writer holds the file, nobody else can open or delete it.
    file.handle_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!file.isOpen()) {
        const DWORD code = GetLastError();
        // Other refusals, such as a missing folder or denied access, leave `exists` false: another
        // name would not help there.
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

// The object is closed whatever the outcome. After a failure the file may still be there under
// `self`, and `discard` can remove it because it works by name.
bool ExclusiveFile::moveOver(const std::filesystem::path& self, const std::filesystem::path& to,
                             SystemError& error) {
    close();  // Windows renames only a file nobody holds without sharing
    return replaceFile(self, to, error);
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, SystemError& error) {
    // Only a file is ever replaced: Wine's ReplaceFileW takes the place of a folder as well.
    const DWORD attributes = GetFileAttributesW(to.c_str());
    // Invalid attributes are let through: they usually mean that `to` does not exist, which the
    // calls below sort out.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = {FileCause::accessDenied, "it is a folder"};
        return false;
    }
    // ReplaceFileW keeps the replaced file's access list, attributes and streams, where a rename
    // would give the new file the folder's default rights.
    if (ReplaceFileW(to.c_str(), from.c_str(), nullptr, 0, nullptr, nullptr)) {
        // The rename is done; flushing the replaced name writes its new entry through.
        const HANDLE replaced =
            CreateFileW(to.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Failing to open or flush does not change the result, because the replacement has already
        // happened.
        if (replaced != INVALID_HANDLE_VALUE) {
            FlushFileBuffers(replaced);
            CloseHandle(replaced);
        }
        return true;
    }
    // Saved before the move below can overwrite it.
    const DWORD code = GetLastError();
    // Only a missing file is created by a move; any other refusal stands.
    if (code == ERROR_FILE_NOT_FOUND &&
        MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // With "file not found" the move was tried and failed, so its error is the latest one. With
    // any other code the move was skipped, and the refusal of ReplaceFileW is reported.
    error = errorOf(code == ERROR_FILE_NOT_FOUND ? GetLastError() : code);
    return false;
}

// Closed before the delete, the reverse of the POSIX order: the handle shares nothing, so
// DeleteFileW would fail while it is open.
void ExclusiveFile::discard(const std::filesystem::path& self) {
    close();
    DeleteFileW(self.c_str());
}

void syncFolder(const std::filesystem::path&) {}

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
