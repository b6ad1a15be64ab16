#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/platform/FileRead.h"
#include "core/platform/FileSystem.h"

// The file system the write path, the readers and Apply work on, handed to them: this class makes
// the real calls, and a test hands in a twin derived from it that fails where a disk or a share
// fails, or stops the process at a chosen step. So no switch for tests sits in the path itself.
class FileSystemAccess {
  public:
    FileSystemAccess() = default;
    virtual ~FileSystemAccess() = default;
    FileSystemAccess(const FileSystemAccess&) = delete;
    FileSystemAccess& operator=(const FileSystemAccess&) = delete;

    // Reads a regular file whole (platform::readRegularFile).
    virtual platform::ReadStatus readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                                 std::string& bytes, int& systemError);
    // The permissions a replacement keeps (platform::readPermissions).
    virtual bool readPermissions(const std::filesystem::path& path, platform::FilePermissions& permissions,
                                 platform::SystemError& error, bool& missing);
    // A new file's bytes into its temporary, flushed to the disk.
    virtual bool writeTemporary(platform::ExclusiveFile& file, const std::filesystem::path& temporary,
                                std::string_view bytes, platform::SystemError& error);
    // The temporary's bytes as they read back, at most `limit`.
    virtual bool readBack(platform::ExclusiveFile& file, const std::filesystem::path& temporary,
                          std::string& bytes, std::size_t limit, platform::SystemError& error);
    // The temporary put in the place of `destination` (ExclusiveFile::moveOver).
    virtual bool moveOver(platform::ExclusiveFile& file, const std::filesystem::path& temporary,
                          const std::filesystem::path& destination, platform::SystemError& error);
    // Whether a rename over `to` would be allowed now (platform::canReplace).
    virtual bool canReplace(const std::filesystem::path& to, platform::SystemError& error);
    // A closed file put in the place of another (platform::replaceFile).
    virtual bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                             platform::SystemError& error);

    // What the readers may take of the system and write to it, asked of the same file system so that
    // a twin can lower them: the memory the system can give the process now (platform::
    // availableMemory), asked before something is built in proportion to a file; and the largest
    // password file that is read or written (kStoredPasswordsFileLimit).
    virtual std::uint64_t availableMemory();
    virtual std::uint64_t storedPasswordsFileLimit();
};

// The operating system's file system, which the program and the tool use.
FileSystemAccess& realFileSystem();
