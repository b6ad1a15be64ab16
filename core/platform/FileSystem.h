#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// The few operating-system file calls the write path and the folder lock need, behind one small
// seam so the rest of the core stays portable. Failures give the cause numbers of the program's
// "File open error %d" message (see core/storage/FileIO.h).
namespace platform {

// The cause number for a C library error number.
int causeOfErrno(int error);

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
    static ExclusiveFile createNew(const std::filesystem::path& path, int& cause, bool& exists);

    bool isOpen() const;
    bool writeAll(std::string_view bytes, int& cause);
    // Waits until the bytes are on the disk (fsync, FlushFileBuffers).
    bool flushToDisk(int& cause);
    // The file's bytes from its start, at most `limit`.
    bool readAll(std::string& bytes, std::size_t limit, int& cause);
    // Gives the file the permission bits and, where allowed, the owner of `model` (POSIX); on
    // Windows the file has the rights its folder gives it.
    void copyPermissionsFrom(const std::filesystem::path& model);
    // Renames the file, created as `self`, over `to` in one step (rename, MoveFileExW with
    // write-through) and closes it.
    bool moveOver(const std::filesystem::path& self, const std::filesystem::path& to, int& cause);
    // Removes the file, created as `self`, and closes it.
    void discard(const std::filesystem::path& self);
    void close();

  private:
#if defined(_WIN32)
    void* handle_ = reinterpret_cast<void*>(-1);
#else
    int fd_ = -1;
#endif
};

// True when the file name names a device rather than a file (on Windows: CON, PRN, AUX, NUL,
// COM1-9 and LPT1-9, with any extension, in every folder).
bool isDeviceName(const std::filesystem::path& name);

// Makes a rename in `folder` durable (fsync of the folder on POSIX; nothing on Windows, where the
// rename is written through).
void syncFolder(const std::filesystem::path& folder);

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
    static FileLock tryLock(const std::filesystem::path& path, int& cause, bool& busy);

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
