#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/platform/FileCause.h"

// The few operating-system file calls the write path and the folder lock need, behind one small
// seam so the rest of the core stays portable. A failure gives the cause of the program's
// "File open error %d" message and the system's reason in words.
namespace platform {

struct SystemError {
    FileCause cause = FileCause::generic;
    std::string reason = "an unknown error";
};

// The system's sentence as a clause: without its final stop and line break, lower case first
// unless a name starts it ("No space left on device" -> "no space left on device").
std::string clauseOf(std::string systemText);
// The cause of a C library error number.
FileCause causeOfErrno(int error);
// The system's words for a C library error number ("no space left on device").
std::string reasonOfErrno(int error);
// Both, for a C library error number.
SystemError errorOfErrno(int error);
// Both, for the system's own error number: errno on POSIX, GetLastError's number on Windows.
SystemError errorOfSystem(int error);

// The permission bits and owner of a file, as the write path keeps them (POSIX only).
struct FilePermissions {
    unsigned mode = 0600;
    long long owner = -1;
    long long group = -1;
};

// The permissions of the file at `path` (following links). False, with the reason, when they
// could not be read; `missing` is set when there is no such file.
bool readPermissions(const std::filesystem::path& path, FilePermissions& permissions, SystemError& error,
                     bool& missing);

// A file this process created under a name nothing else had; closed when destroyed.
class ExclusiveFile {
  public:
    ExclusiveFile() = default;
    ~ExclusiveFile() { close(); }
    ExclusiveFile(ExclusiveFile&& other) noexcept;
    ExclusiveFile& operator=(ExclusiveFile&& other) noexcept;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    // Creates `path` for reading and writing only when no file, folder or link has that name
    // (O_CREAT|O_EXCL|O_NOFOLLOW, CREATE_NEW), readable and writable by its owner only, and marks it
    // as held by a running writer until it is closed. `exists` tells a name clash from other failures.
    static ExclusiveFile createNew(const std::filesystem::path& path, SystemError& error, bool& exists);

    bool isOpen() const;
    bool writeAll(std::string_view bytes, SystemError& error);
    // Waits until the bytes are on the disk (fsync, FlushFileBuffers).
    bool flushToDisk(SystemError& error);
    // The file's bytes from its start, at most `limit`.
    bool readAll(std::string& bytes, std::size_t limit, SystemError& error);
    // Gives the file, where allowed, the owner that `model` had (POSIX) and keeps its permission bits
    // for moveOver, which sets them only once the file has taken its place: under its own name it
    // never holds the text readable by more than its owner, not even after a kill. On Windows
    // nothing: moveOver gives it the replaced file's access list.
    bool takePermissions(const FilePermissions& model, SystemError& error);
    // Puts the file, created as `self`, in the place of `to` in one step and closes it: `to` is never
    // missing in between. rename on POSIX; on Windows a rename through the open handle that replaces
    // `to`, after the file took the replaced file's access list and attributes, written through.
    bool moveOver(const std::filesystem::path& self, const std::filesystem::path& to, SystemError& error);
    // Removes the file, created as `self`, and closes it.
    void discard(const std::filesystem::path& self);
    void close();

  private:
#if defined(_WIN32)
    void* handle_ = reinterpret_cast<void*>(-1);
#else
    int fd_ = -1;
    int modeAfterMove_ = -1;
#endif
};

// Puts the closed file `from` in the place of `to` in one step, as ExclusiveFile::moveOver does,
// with the replaced file's permissions (on POSIX set after the rename, as there).
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, SystemError& error);

// Whether a rename over `to` would be allowed now: not a folder; on POSIX a folder that lets the
// user rename in it; on Windows also not read-only and not held by another program that keeps it
// from being deleted. True for a missing file. A step that replaces several files asks first, so
// it does not stop after the first.
bool canReplace(const std::filesystem::path& to, SystemError& error);

// The file a Windows write to `path` replaces when the system resolves links for it (a link whose
// destination is reached by the system itself, as Wine's Unix links are): that destination, or
// `path`. On POSIX, `path`.
std::filesystem::path finalPathOf(const std::filesystem::path& path);

// True when the file name names a device rather than a file (on Windows: CON, PRN, AUX, NUL,
// COM1-9 and LPT1-9, with any extension, in every folder).
bool isDeviceName(const std::filesystem::path& name);

// Makes a rename in `folder` durable (fsync of the folder on POSIX; nothing on Windows, where the
// rename is written through). False, with the reason, when the system refused.
bool syncFolder(const std::filesystem::path& folder, SystemError& error);

// Removes a temporary file of this program that no running writer holds. False when a writer holds
// it, it is not a regular file of this user, or it could not be removed.
bool removeAbandonedTemporary(const std::filesystem::path& path);

// An exclusive lock on a lock file (flock, LockFileEx), released when destroyed. The lock file
// itself stays: removing it would let two writers lock two different files.
class FileLock {
  public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the lock file when needed and tries once to lock it; `busy` is set when another
    // holder has it.
    static FileLock tryLock(const std::filesystem::path& path, SystemError& error, bool& busy);

    bool held() const;
    void release();

  private:
#if defined(_WIN32)
    void* handle_ = reinterpret_cast<void*>(-1);
#else
    int fd_ = -1;
#endif
};

}  // namespace platform
