#include "core/platform/FileSystem.h"

#include <cerrno>
#include <cstdint>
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
}
const Handle kInvalidHandle = reinterpret_cast<Handle>(-1);
constexpr Dword kGenericRead = 0x80000000u;
constexpr Dword kGenericWrite = 0x40000000u;
constexpr Dword kShareRead = 1, kShareWrite = 2, kShareDelete = 4;
constexpr Dword kCreateNew = 1, kOpenAlways = 4;
constexpr Dword kAttributeNormal = 0x80;
constexpr Dword kMoveReplaceExisting = 1, kMoveWriteThrough = 8;
constexpr Dword kLockFailImmediately = 1, kLockExclusive = 2;
constexpr Dword kErrorFileExists = 80, kErrorAlreadyExists = 183, kErrorLockViolation = 33,
                kErrorSharingViolation = 32;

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
}  // namespace win
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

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

ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept
    : handle_(std::exchange(other.handle_, win::kInvalidHandle)) {}

ExclusiveFile& ExclusiveFile::operator=(ExclusiveFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, win::kInvalidHandle);
    }
    return *this;
}

ExclusiveFile ExclusiveFile::createNew(const std::filesystem::path& path, int& cause, bool& exists) {
    ExclusiveFile file;
    exists = false;
    // No sharing: while the writer holds the file, nobody else can open or delete it.
    file.handle_ = win::CreateFileW(path.c_str(), win::kGenericRead | win::kGenericWrite, 0, nullptr,
                                    win::kCreateNew, win::kAttributeNormal, nullptr);
    if (!file.isOpen()) {
        const win::Dword error = win::GetLastError();
        exists = error == win::kErrorFileExists || error == win::kErrorAlreadyExists;
        cause = win::causeOfError(error);
    }
    return file;
}

bool ExclusiveFile::isOpen() const {
    return handle_ != win::kInvalidHandle && handle_ != nullptr;
}

bool ExclusiveFile::writeAll(std::string_view bytes, int& cause) {
    while (!bytes.empty()) {
        const win::Dword chunk =
            bytes.size() > (1u << 30) ? (1u << 30) : static_cast<win::Dword>(bytes.size());
        win::Dword written = 0;
        if (!win::WriteFile(handle_, bytes.data(), chunk, &written, nullptr) || written == 0) {
            cause = win::causeOfError(win::GetLastError());
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool ExclusiveFile::flushToDisk(int& cause) {
    if (win::FlushFileBuffers(handle_)) return true;
    cause = win::causeOfError(win::GetLastError());
    return false;
}

bool ExclusiveFile::readAll(std::string& bytes, std::size_t limit, int& cause) {
    bytes.clear();
    std::uint64_t offset = 0;
    char buffer[65536];
    while (bytes.size() < limit) {
        win::Overlapped at{};
        at.offset = static_cast<win::Dword>(offset & 0xFFFFFFFFu);
        at.offsetHigh = static_cast<win::Dword>(offset >> 32);
        win::Dword got = 0;
        if (!win::ReadFile(handle_, buffer, sizeof buffer, &got, &at)) {
            const win::Dword error = win::GetLastError();
            if (error == 38) break;  // end of file
            cause = win::causeOfError(error);
            return false;
        }
        if (got == 0) break;
        bytes.append(buffer, got < limit - bytes.size() ? got : limit - bytes.size());
        offset += got;
    }
    return true;
}

void ExclusiveFile::copyPermissionsFrom(const std::filesystem::path&) {}

void ExclusiveFile::close() {
    if (isOpen()) win::CloseHandle(handle_);
    handle_ = win::kInvalidHandle;
}

bool ExclusiveFile::moveOver(const std::filesystem::path& self, const std::filesystem::path& to, int& cause) {
    close();  // Windows renames only a file nobody holds without sharing
    if (win::MoveFileExW(self.c_str(), to.c_str(), win::kMoveReplaceExisting | win::kMoveWriteThrough))
        return true;
    cause = win::causeOfError(win::GetLastError());
    return false;
}

void ExclusiveFile::discard(const std::filesystem::path& self) {
    close();
    win::DeleteFileW(self.c_str());
}

void syncFolder(const std::filesystem::path&) {}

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

FileLock FileLock::tryLock(const std::filesystem::path& path, int& cause, bool& busy) {
    FileLock lock;
    busy = false;
    lock.handle_ = win::CreateFileW(path.c_str(), win::kGenericRead | win::kGenericWrite,
                                    win::kShareRead | win::kShareWrite | win::kShareDelete, nullptr,
                                    win::kOpenAlways, win::kAttributeNormal, nullptr);
    if (!lock.held()) {
        const win::Dword error = win::GetLastError();
        busy = error == win::kErrorSharingViolation;
        cause = win::causeOfError(error);
        lock.handle_ = win::kInvalidHandle;
        return lock;
    }
    win::Overlapped whole{};
    if (!win::LockFileEx(lock.handle_, win::kLockExclusive | win::kLockFailImmediately, 0, 1, 0, &whole)) {
        const win::Dword error = win::GetLastError();
        busy = error == win::kErrorLockViolation || error == 997;  // 997: pending
        cause = win::causeOfError(error);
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

ExclusiveFile ExclusiveFile::createNew(const std::filesystem::path& path, int& cause, bool& exists) {
    ExclusiveFile file;
    exists = false;
    file.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file.fd_ < 0) {
        exists = errno == EEXIST;
        cause = causeOfErrno(errno);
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
        cause = 1;
    }
    return file;
}

bool ExclusiveFile::isOpen() const {
    return fd_ >= 0;
}

bool ExclusiveFile::writeAll(std::string_view bytes, int& cause) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            cause = written < 0 ? causeOfErrno(errno) : 13;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ExclusiveFile::flushToDisk(int& cause) {
    if (::fsync(fd_) == 0) return true;
    cause = causeOfErrno(errno);
    return false;
}

bool ExclusiveFile::readAll(std::string& bytes, std::size_t limit, int& cause) {
    bytes.clear();
    char buffer[65536];
    off_t offset = 0;
    while (bytes.size() < limit) {
        const ssize_t got = ::pread(fd_, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            cause = causeOfErrno(errno);
            return false;
        }
        if (got == 0) break;
        const auto count = static_cast<std::size_t>(got);
        bytes.append(buffer, count < limit - bytes.size() ? count : limit - bytes.size());
        offset += got;
    }
    return true;
}

void ExclusiveFile::copyPermissionsFrom(const std::filesystem::path& model) {
    struct stat info {};
    if (::stat(model.c_str(), &info) != 0) return;
    struct stat own {};
    if (::fstat(fd_, &own) == 0 && (own.st_uid != info.st_uid || own.st_gid != info.st_gid)) {
        if (::fchown(fd_, info.st_uid, info.st_gid) != 0) {
            // only the superuser may give a file away; the file stays this user's
        }
    }
    ::fchmod(fd_, info.st_mode & 07777);
}

void ExclusiveFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool ExclusiveFile::moveOver(const std::filesystem::path& self, const std::filesystem::path& to, int& cause) {
    // Renamed while still open and locked, so no clean-up can take it in between.
    const bool moved = ::rename(self.c_str(), to.c_str()) == 0;
    if (!moved) cause = causeOfErrno(errno);
    close();
    return moved;
}

void ExclusiveFile::discard(const std::filesystem::path& self) {
    ::unlink(self.c_str());
    close();
}

bool isDeviceName(const std::filesystem::path&) {
    return false;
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

FileLock FileLock::tryLock(const std::filesystem::path& path, int& cause, bool& busy) {
    FileLock lock;
    busy = false;
    lock.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock.fd_ < 0) {
        cause = causeOfErrno(errno);
        return lock;
    }
    while (::flock(lock.fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        busy = errno == EWOULDBLOCK;
        cause = busy ? 12 : causeOfErrno(errno);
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
