// The write path's and the folder lock's file calls on POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/platform/FileSystem.h"

namespace platform {

SystemError errorOfSystem(int error) {
    return errorOfErrno(error);
}

// The source is left at -1, so exactly one object closes the descriptor and, with it, gives up the
// lock.
ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ExclusiveFile& ExclusiveFile::operator=(ExclusiveFile&& other) noexcept {
    // Without this test a move onto itself would close the very file it is meant to keep.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// A missing file is a success here: the result is true, `missing` is set and `permissions` keeps
// the caller's values, though `error` is filled in. Callers have to look at `missing` before using
// the permissions.
bool readPermissions(const std::filesystem::path& path, FilePermissions& permissions, SystemError& error,
                     bool& missing) {
    struct stat info {};
    missing = false;
    if (::stat(path.c_str(), &info) != 0) {
        missing = errno == ENOENT;
        error = errorOfErrno(errno);
        return missing;
    }
    // The mask drops the file type and keeps the access, set-ID and sticky bits: a regular file's
    // 0100644 becomes 0644.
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
    const bool locked = ::flock(file.fd_, LOCK_EX | LOCK_NB) == 0;
    const bool stillNamed = ::fstat(file.fd_, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                            opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
    if (!locked || !stillNamed) {
        // The empty file goes again while the name is still its own; another's is left alone.
        if (stillNamed) ::unlink(path.c_str());
        file.close();
        exists = true;  // try another name
        error = {FileCause::generic, "the new file was taken away while it was created"};
    }
    return file;
}

bool ExclusiveFile::isOpen() const {
    return fd_ >= 0;
}

// A single write may take only part of the bytes, so the view is shortened by what was written
// until it is empty. After a failure the file holds an unknown part of the text.
bool ExclusiveFile::writeAll(std::string_view bytes, SystemError& error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno, so a full disk is reported for it.
            error = errorOfErrno(written < 0 ? errno : ENOSPC);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Has to run before `moveOver`, which closes the descriptor.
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
        // Reading at an explicit offset ignores the file position, which `writeAll` leaves at the
        // end of what it wrote.
        const ssize_t got = ::pread(fd_, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errorOfErrno(errno);
            return false;
        }
        if (got == 0) break;
        const auto count = static_cast<std::size_t>(got);
        // Only what still fits is kept. With a limit of 70000 and a file of 80000 bytes, the first
        // read adds 65536 and the second adds 4464 of its 14464.
        bytes.append(buffer, count < limit - bytes.size() ? count : limit - bytes.size());
        offset += got;
    }
    return true;
}

bool ExclusiveFile::takePermissions(const FilePermissions& model, SystemError&) {
    struct stat own {};
    if (model.owner >= 0 && ::fstat(fd_, &own) == 0 &&
        (static_cast<long long>(own.st_uid) != model.owner ||
         static_cast<long long>(own.st_gid) != model.group)) {
        if (::fchown(fd_, static_cast<uid_t>(model.owner), static_cast<gid_t>(model.group)) != 0) {
            // only the superuser may give a file away; the file stays this user's
        }
    }
    // The bits wait for the rename: under its own name the file stays private to its owner.
    modeAfterMove_ = model.mode;
    return true;
}

// May be called repeatedly: the descriptor becomes -1, so the destructor does nothing after an
// explicit close.
void ExclusiveFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool ExclusiveFile::moveOver(const std::filesystem::path& self, const std::filesystem::path& to,
                             SystemError& error) {
    // Renamed while still open and locked, so no clean-up can take it in between.
    const bool moved = ::rename(self.c_str(), to.c_str()) == 0;
    if (!moved) error = errorOfErrno(errno);
    // Only in its place does it get the replaced file's bits: a kill before leaves it private. A
    // refusal here leaves it private too, which keeps more out than the old file did.
    if (moved && modeAfterMove_ >= 0) ::fchmod(fd_, static_cast<mode_t>(modeAfterMove_));
    close();
    return moved;
}

// The name goes while the lock is still held, so no clean-up can act on it in between.
void ExclusiveFile::discard(const std::filesystem::path& self) {
    ::unlink(self.c_str());
    close();
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, SystemError& error) {
    struct stat old {};
    const bool hadOld = ::stat(to.c_str(), &old) == 0;
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = errorOfErrno(errno);
        return false;
    }
    if (hadOld) ::chmod(to.c_str(), old.st_mode & 07777);
    return true;
}

bool canReplace(const std::filesystem::path& to, SystemError& error) {
    struct stat info {};
    if (::stat(to.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = {FileCause::accessDenied, "it is a folder"};
        return false;
    }
    // A rename replaces a file whatever its own bits say; the folder must let it.
    const std::filesystem::path folder = to.parent_path();
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0) return true;
    error = errorOfErrno(errno);
    return false;
}

// POSIX reserves no file names for devices; a device there is recognised by its file type.
bool isDeviceName(const std::filesystem::path&) {
    return false;
}

std::filesystem::path finalPathOf(const std::filesystem::path& path) {
    return path;
}

bool syncFolder(const std::filesystem::path& folder, SystemError& error) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        error = errorOfErrno(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool removeAbandonedTemporary(const std::filesystem::path& path) {
    // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a pipe under this name from holding up the
    // open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // The two records are compared once the lock is held: between the open and the lock, the
    // writer may have renamed its file into place and something else may have taken the name.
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
    // No O_EXCL, since the lock file normally exists already. O_CLOEXEC matters for the lock: a
    // flock belongs to the open file, so a program started from here would inherit it and keep it
    // held after `release`.
    lock.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock.fd_ < 0) {
        error = errorOfErrno(errno);
        return lock;
    }
    while (::flock(lock.fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        busy = errno == EWOULDBLOCK;
        error = errorOfErrno(errno);
        // `causeOfErrno` has no case for EWOULDBLOCK and would leave the cause generic.
        if (busy) error.cause = FileCause::lockViolation;
        lock.release();
        break;
    }
    return lock;
}

bool FileLock::held() const {
    return fd_ >= 0;
}

// Closing the descriptor drops the lock; there is no separate unlock.
void FileLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
