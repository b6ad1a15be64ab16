#include "core/platform/FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#if defined(_WIN32)
// The Windows calls the write path needs, declared here so that the portable core never includes
// the Windows headers (the types are the ABI's: BOOL int, DWORD unsigned 32-bit, HANDLE void*).
namespace win {
using Bool = int;
using Dword = unsigned long;
using Handle = void*;
struct Overlapped {
    std::uintptr_t internal;
    std::uintptr_t internalHigh;
    Dword offset;
    Dword offsetHigh;
    Handle event;
};
extern "C" {
__declspec(dllimport) Handle
    __stdcall CreateFileW(const wchar_t* name, Dword access, Dword share, void* security, Dword disposition,
                          Dword flags, Handle templateFile);
__declspec(dllimport) Bool
    __stdcall WriteFile(Handle file, const void* buffer, Dword size, Dword* written, Overlapped* overlapped);
__declspec(dllimport) Bool
    __stdcall ReadFile(Handle file, void* buffer, Dword size, Dword* read, Overlapped* overlapped);
__declspec(dllimport) Bool __stdcall FlushFileBuffers(Handle file);
__declspec(dllimport) Bool __stdcall CloseHandle(Handle object);
__declspec(dllimport) Bool __stdcall MoveFileExW(const wchar_t* from, const wchar_t* to, Dword flags);
__declspec(dllimport) Bool __stdcall DeleteFileW(const wchar_t* name);
__declspec(dllimport) Bool __stdcall LockFileEx(Handle file, Dword flags, Dword reserved, Dword bytesLow,
                                                Dword bytesHigh, Overlapped* overlapped);
__declspec(dllimport) Dword __stdcall GetLastError(void);
__declspec(dllimport) Bool
    __stdcall ReplaceFileW(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup,
                           Dword flags, void* exclude, void* reserved);
__declspec(dllimport) Dword __stdcall GetFileAttributesW(const wchar_t* name);
__declspec(dllimport) Dword
    __stdcall GetFinalPathNameByHandleW(Handle file, wchar_t* path, Dword size, Dword flags);
__declspec(dllimport) Dword
    __stdcall FormatMessageA(Dword flags, const void* source, Dword message, Dword language, char* buffer,
                             Dword size, void* arguments);
}
const Handle kInvalidHandle = reinterpret_cast<Handle>(-1);
constexpr Dword kGenericRead = 0x80000000u;
constexpr Dword kGenericWrite = 0x40000000u;
constexpr Dword kShareRead = 1, kShareWrite = 2, kShareDelete = 4;
constexpr Dword kCreateNew = 1, kOpenExisting = 3, kOpenAlways = 4;
constexpr Dword kBackupSemantics = 0x02000000u;
constexpr Dword kFormatFromSystem = 0x1000, kFormatIgnoreInserts = 0x200;
constexpr Dword kAttributeNormal = 0x80, kAttributeDirectory = 0x10, kInvalidAttributes = 0xFFFFFFFFu;
constexpr Dword kMoveReplaceExisting = 1, kMoveWriteThrough = 8;
constexpr Dword kLockFailImmediately = 1, kLockExclusive = 2;
constexpr Dword kErrorFileNotFound = 2, kErrorFileExists = 80, kErrorAlreadyExists = 183,
                kErrorLockViolation = 33, kErrorSharingViolation = 32;

int causeOfError(Dword error) {
    switch (error) {
        case 2:  // file not found
        case 3:  // path not found: a missing folder, as ENOENT says on POSIX
            return 2;
        case 123:  // invalid name
        case 161:  // bad path name
        case 206:  // name too long
            return 3;
        case 4:  // too many open files
            return 4;
        case 5:   // access denied
        case 19:  // write protected
            return 5;
        case kErrorSharingViolation:
            return 11;
        case kErrorLockViolation:
            return 12;
        case 39:   // handle disk full
        case 112:  // disk full
            return 13;
        default:
            return 1;
    }
}

platform::SystemError errorOf(Dword error);
}  // namespace win
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// The system's sentence as a clause: without its final stop and line break, lower case first
// unless a name starts it ("No space left on device" -> "no space left on device").
std::string asClause(std::string text) {
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text.empty() ? "an unknown error" : text;
}

}  // namespace

std::string reasonOfErrno(int error) {
    return asClause(std::generic_category().message(error));
}

SystemError errorOfErrno(int error) {
    return {causeOfErrno(error), reasonOfErrno(error)};
}

SystemError errorOfSystem(int error) {
#if defined(_WIN32)
    return win::errorOf(static_cast<win::Dword>(error));
#else
    return errorOfErrno(error);
#endif
}

int causeOfErrno(int error) {
    switch (error) {
        case ENOENT:
            return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return 5;
        case EBUSY:
        case ETXTBSY:
            return 11;
        case ENOSPC:
        case EFBIG:
            return 13;
#ifdef EDQUOT
        case EDQUOT:
            return 13;
#endif
        default:
            return 1;
    }
}

#if defined(_WIN32)

}  // namespace platform

platform::SystemError win::errorOf(Dword error) {
    char text[512] = {};
    const Dword length = FormatMessageA(kFormatFromSystem | kFormatIgnoreInserts, nullptr, error, 0, text,
                                        sizeof text, nullptr);
    std::string reason = length ? std::string(text, length) : "system error " + std::to_string(error);
    return {causeOfError(error), platform::asClause(std::move(reason))};
}

namespace platform {

ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept
    : handle_(std::exchange(other.handle_, win::kInvalidHandle)) {}

ExclusiveFile& ExclusiveFile::operator=(ExclusiveFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, win::kInvalidHandle);
    }
    return *this;
}

bool readPermissions(const std::filesystem::path& path, FilePermissions&, SystemError& error, bool& missing) {
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    missing = status.type() == std::filesystem::file_type::not_found;
    if (code && !missing) error = errorOfErrno(code.value());
    return !code || missing;
}

ExclusiveFile ExclusiveFile::createNew(const std::filesystem::path& path, SystemError& error, bool& exists) {
    ExclusiveFile file;
    exists = false;
    // No sharing: while the writer holds the file, nobody else can open or delete it.
    file.handle_ = win::CreateFileW(path.c_str(), win::kGenericRead | win::kGenericWrite, 0, nullptr,
                                    win::kCreateNew, win::kAttributeNormal, nullptr);
    if (!file.isOpen()) {
        const win::Dword code = win::GetLastError();
        exists = code == win::kErrorFileExists || code == win::kErrorAlreadyExists;
        error = win::errorOf(code);
    }
    return file;
}

bool ExclusiveFile::isOpen() const {
    return handle_ != win::kInvalidHandle && handle_ != nullptr;
}

bool ExclusiveFile::writeAll(std::string_view bytes, SystemError& error) {
    while (!bytes.empty()) {
        const win::Dword chunk =
            bytes.size() > (1u << 30) ? (1u << 30) : static_cast<win::Dword>(bytes.size());
        win::Dword written = 0;
        if (!win::WriteFile(handle_, bytes.data(), chunk, &written, nullptr) || written == 0) {
            error = win::errorOf(win::GetLastError());
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool ExclusiveFile::flushToDisk(SystemError& error) {
    if (win::FlushFileBuffers(handle_)) return true;
    error = win::errorOf(win::GetLastError());
    return false;
}

bool ExclusiveFile::readAll(std::string& bytes, std::size_t limit, SystemError& error) {
    bytes.clear();
    std::uint64_t offset = 0;
    char buffer[65536];
    while (bytes.size() < limit) {
        win::Overlapped at{};
        at.offset = static_cast<win::Dword>(offset & 0xFFFFFFFFu);
        at.offsetHigh = static_cast<win::Dword>(offset >> 32);
        win::Dword got = 0;
        if (!win::ReadFile(handle_, buffer, sizeof buffer, &got, &at)) {
            const win::Dword code = win::GetLastError();
            if (code == 38) break;  // end of file
            error = win::errorOf(code);
            return false;
        }
        if (got == 0) break;
        bytes.append(buffer, got < limit - bytes.size() ? got : limit - bytes.size());
        offset += got;
    }
    return true;
}

bool ExclusiveFile::takePermissions(const FilePermissions&, SystemError&) {
    return true;
}

void ExclusiveFile::close() {
    if (isOpen()) win::CloseHandle(handle_);
    handle_ = win::kInvalidHandle;
}

bool ExclusiveFile::moveOver(const std::filesystem::path& self, const std::filesystem::path& to,
                             SystemError& error) {
    close();  // Windows renames only a file nobody holds without sharing
    return replaceFile(self, to, error);
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, SystemError& error) {
    // Only a file is ever replaced: Wine's ReplaceFileW takes the place of a folder as well.
    const win::Dword attributes = win::GetFileAttributesW(to.c_str());
    if (attributes != win::kInvalidAttributes && (attributes & win::kAttributeDirectory)) {
        error = {5, "it is a folder"};
        return false;
    }
    // ReplaceFileW keeps the replaced file's access list, attributes and streams, where a rename
    // would give the new file the folder's default rights.
    if (win::ReplaceFileW(to.c_str(), from.c_str(), nullptr, 0, nullptr, nullptr)) {
        // The rename is done; flushing the replaced name writes its new entry through.
        const win::Handle replaced = win::CreateFileW(
            to.c_str(), win::kGenericWrite, win::kShareRead | win::kShareWrite | win::kShareDelete, nullptr,
            win::kOpenExisting, win::kAttributeNormal, nullptr);
        if (replaced != win::kInvalidHandle) {
            win::FlushFileBuffers(replaced);
            win::CloseHandle(replaced);
        }
        return true;
    }
    const win::Dword code = win::GetLastError();
    // Only a missing file is created by a move; any other refusal stands.
    if (code == win::kErrorFileNotFound &&
        win::MoveFileExW(from.c_str(), to.c_str(), win::kMoveReplaceExisting | win::kMoveWriteThrough))
        return true;
    error = win::errorOf(code == win::kErrorFileNotFound ? win::GetLastError() : code);
    return false;
}

void ExclusiveFile::discard(const std::filesystem::path& self) {
    close();
    win::DeleteFileW(self.c_str());
}

void syncFolder(const std::filesystem::path&) {}

std::filesystem::path finalPathOf(const std::filesystem::path& path) {
    const win::Handle file =
        win::CreateFileW(path.c_str(), 0, win::kShareRead | win::kShareWrite | win::kShareDelete, nullptr,
                         win::kOpenExisting, win::kBackupSemantics, nullptr);
    if (file == win::kInvalidHandle) return path;
    wchar_t buffer[32768];
    const win::Dword length = win::GetFinalPathNameByHandleW(file, buffer, 32768, 0);
    win::CloseHandle(file);
    if (length == 0 || length >= 32768) return path;
    std::wstring text(buffer, length);
    if (text.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        text = L"\\\\" + text.substr(8);
    else if (text.compare(0, 4, L"\\\\?\\") == 0)
        text = text.substr(4);
    return std::filesystem::path(text);
}

bool isDeviceName(const std::filesystem::path& name) {
    std::wstring stem = name.filename().wstring();
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ')) stem.pop_back();
    for (wchar_t& c : stem)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL") return true;
    return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

bool removeAbandonedTemporary(const std::filesystem::path& path) {
    // A running writer holds its temporary open without sharing, so the delete fails for it.
    return win::DeleteFileW(path.c_str()) != 0;
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, win::kInvalidHandle)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, win::kInvalidHandle);
    }
    return *this;
}

FileLock FileLock::tryLock(const std::filesystem::path& path, SystemError& error, bool& busy) {
    FileLock lock;
    busy = false;
    lock.handle_ = win::CreateFileW(path.c_str(), win::kGenericRead | win::kGenericWrite,
                                    win::kShareRead | win::kShareWrite | win::kShareDelete, nullptr,
                                    win::kOpenAlways, win::kAttributeNormal, nullptr);
    if (!lock.held()) {
        const win::Dword code = win::GetLastError();
        busy = code == win::kErrorSharingViolation;
        error = win::errorOf(code);
        lock.handle_ = win::kInvalidHandle;
        return lock;
    }
    win::Overlapped whole{};
    if (!win::LockFileEx(lock.handle_, win::kLockExclusive | win::kLockFailImmediately, 0, 1, 0, &whole)) {
        const win::Dword code = win::GetLastError();
        busy = code == win::kErrorLockViolation || code == 997;  // 997: pending
        error = win::errorOf(code);
        lock.release();
    }
    return lock;
}

bool FileLock::held() const {
    return handle_ != win::kInvalidHandle && handle_ != nullptr;
}

void FileLock::release() {
    // Closing the handle releases the lock.
    if (held()) win::CloseHandle(handle_);
    handle_ = win::kInvalidHandle;
}

#else

ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ExclusiveFile& ExclusiveFile::operator=(ExclusiveFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool readPermissions(const std::filesystem::path& path, FilePermissions& permissions, SystemError& error,
                     bool& missing) {
    struct stat info {};
    missing = false;
    if (::stat(path.c_str(), &info) != 0) {
        missing = errno == ENOENT;
        error = errorOfErrno(errno);
        return missing;
    }
    permissions = {static_cast<unsigned>(info.st_mode & 07777), static_cast<long long>(info.st_uid),
                   static_cast<long long>(info.st_gid)};
    return true;
}

ExclusiveFile ExclusiveFile::createNew(const std::filesystem::path& path, SystemError& error, bool& exists) {
    ExclusiveFile file;
    exists = false;
    // Private to the user while it holds the text, whatever the file it replaces allows.
    file.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file.fd_ < 0) {
        exists = errno == EEXIST;
        error = errorOfErrno(errno);
        return file;
    }
    // The lock tells the clean-up of abandoned temporaries that a writer is alive. A clean-up that
    // got in between the create and the lock has removed the name: then this is no longer our file.
    struct stat opened {
    }, named{};
    if (::flock(file.fd_, LOCK_EX | LOCK_NB) != 0 || ::fstat(file.fd_, &opened) != 0 ||
        ::lstat(path.c_str(), &named) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev) {
        file.close();
        exists = true;  // try another name
        error = {1, "the new file was taken away while it was created"};
    }
    return file;
}

bool ExclusiveFile::isOpen() const {
    return fd_ >= 0;
}

bool ExclusiveFile::writeAll(std::string_view bytes, SystemError& error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = errorOfErrno(written < 0 ? errno : ENOSPC);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ExclusiveFile::flushToDisk(SystemError& error) {
    if (::fsync(fd_) == 0) return true;
    error = errorOfErrno(errno);
    return false;
}

bool ExclusiveFile::readAll(std::string& bytes, std::size_t limit, SystemError& error) {
    bytes.clear();
    char buffer[65536];
    off_t offset = 0;
    while (bytes.size() < limit) {
        const ssize_t got = ::pread(fd_, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errorOfErrno(errno);
            return false;
        }
        if (got == 0) break;
        const auto count = static_cast<std::size_t>(got);
        bytes.append(buffer, count < limit - bytes.size() ? count : limit - bytes.size());
        offset += got;
    }
    return true;
}

bool ExclusiveFile::takePermissions(const FilePermissions& model, SystemError& error) {
    struct stat own {};
    if (model.owner >= 0 && ::fstat(fd_, &own) == 0 &&
        (static_cast<long long>(own.st_uid) != model.owner ||
         static_cast<long long>(own.st_gid) != model.group)) {
        if (::fchown(fd_, static_cast<uid_t>(model.owner), static_cast<gid_t>(model.group)) != 0) {
            // only the superuser may give a file away; the file stays this user's
        }
    }
    if (::fchmod(fd_, static_cast<mode_t>(model.mode)) == 0) return true;
    error = errorOfErrno(errno);
    return false;
}

void ExclusiveFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool ExclusiveFile::moveOver(const std::filesystem::path& self, const std::filesystem::path& to,
                             SystemError& error) {
    // Renamed while still open and locked, so no clean-up can take it in between.
    const bool moved = ::rename(self.c_str(), to.c_str()) == 0;
    if (!moved) error = errorOfErrno(errno);
    close();
    return moved;
}

void ExclusiveFile::discard(const std::filesystem::path& self) {
    ::unlink(self.c_str());
    close();
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, SystemError& error) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = errorOfErrno(errno);
    return false;
}

bool isDeviceName(const std::filesystem::path&) {
    return false;
}

std::filesystem::path finalPathOf(const std::filesystem::path& path) {
    return path;
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool removeAbandonedTemporary(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened {
    }, named{};
    bool removed = false;
    // Only a regular file of this user that no writer holds locked, still under its name.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock FileLock::tryLock(const std::filesystem::path& path, SystemError& error, bool& busy) {
    FileLock lock;
    busy = false;
    lock.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock.fd_ < 0) {
        error = errorOfErrno(errno);
        return lock;
    }
    while (::flock(lock.fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        busy = errno == EWOULDBLOCK;
        error = errorOfErrno(errno);
        if (busy) error.cause = 12;
        lock.release();
        break;
    }
    return lock;
}

bool FileLock::held() const {
    return fd_ >= 0;
}

void FileLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

#endif

}  // namespace platform
