#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "core/platform/FileSystem.h"

inline constexpr const char* kFolderLockFileName = "tokenwerk.lock";

// One writer at a time per installation folder: the program holds this lock while it runs and a
// command line import holds it from reading the folder's files to writing them, so neither saves a
// list that lacks what the other has just written. The lock is an exclusive lock on the folder's
// lock file; the operating system releases it when its holder ends in any way.
class FolderLock {
  public:
    FolderLock() = default;
    // Waits up to `patience` for the lock of `folder`.
    FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience);

    bool held() const { return lock_.held(); }
    // Why the lock could not be had, for the user.
    const std::string& failure() const { return failure_; }

  private:
    platform::FileLock lock_;
    std::string failure_;
};
