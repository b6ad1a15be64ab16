#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/storage/FileSystemAccess.h"

// Faults of a write: a write that fails after `failAfterBytes` bytes with `cause` and `reason` (a
// full disk); permissions that cannot be read (an error number); a call while the temporary holds
// all its bytes, read back, and a call just before it replaces the file (to stop the process right
// there).
struct WriteFaults {
    std::size_t failAfterBytes = static_cast<std::size_t>(-1);
    FileCause cause = FileCause::diskFull;
    std::function<void(const std::filesystem::path& temporary)> whileTemporaryExists;
    std::string reason = "no space left on device";
    int readPermissionsError = 0;
    std::function<void(const std::filesystem::path& temporary)> beforeReplacing;
};

// The real file system with the faults a test gives it, handed to the code under test as a failing
// device is: nothing changes for any other caller.
class FailingFileSystem : public FileSystemAccess {
  public:
    WriteFaults write;
    // The error number the first look at a file fails with (0: none), as a disk or a network share
    // fails (EIO, ESTALE).
    std::function<int(const std::filesystem::path&)> readError;
    // The files whose replacement the system refuses (as it does a read-only file, or one another
    // program holds), both when asked beforehand and at the replacement itself.
    std::function<bool(const std::filesystem::path&)> refusesReplacing;
    // Called once settings.dat has taken its staging file's place, before an Apply replaces the
    // other files (so a test can stop the process exactly there).
    std::function<void()> betweenReplacements;
    // The memory the system can give and the largest password file, when not 0 (so a test needs no
    // machine short of memory and no half-gigabyte file).
    std::uint64_t availableMemoryBytes = 0;
    std::uint64_t fileLimit = 0;

    platform::ReadStatus readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                         std::string& bytes, int& systemError) override {
        if (const int error = readError ? readError(path) : 0) {
            bytes.clear();
            systemError = error;
            return platform::ReadStatus::failed;
        }
        return FileSystemAccess::readRegularFile(path, maxBytes, bytes, systemError);
    }

    bool readPermissions(const std::filesystem::path& path, platform::FilePermissions& permissions,
                         platform::SystemError& error, bool& missing) override {
        if (write.readPermissionsError == 0)
            return FileSystemAccess::readPermissions(path, permissions, error, missing);
        error = platform::errorOfErrno(write.readPermissionsError);
        return false;
    }

    bool writeTemporary(platform::ExclusiveFile& file, const std::filesystem::path& temporary,
                        std::string_view bytes, platform::SystemError& error) override {
        if (write.failAfterBytes >= bytes.size())
            return FileSystemAccess::writeTemporary(file, temporary, bytes, error);
        file.writeAll(bytes.substr(0, write.failAfterBytes), error);
        error = {write.cause, write.reason};
        return false;
    }

    bool readBack(platform::ExclusiveFile& file, const std::filesystem::path& temporary, std::string& bytes,
                  std::size_t limit, platform::SystemError& error) override {
        const bool read = FileSystemAccess::readBack(file, temporary, bytes, limit, error);
        if (read && write.whileTemporaryExists) write.whileTemporaryExists(temporary);
        return read;
    }

    bool moveOver(platform::ExclusiveFile& file, const std::filesystem::path& temporary,
                  const std::filesystem::path& destination, platform::SystemError& error) override {
        if (write.beforeReplacing) write.beforeReplacing(temporary);
        return FileSystemAccess::moveOver(file, temporary, destination, error);
    }

    bool canReplace(const std::filesystem::path& to, platform::SystemError& error) override {
        if (refused(to, error)) return false;
        return FileSystemAccess::canReplace(to, error);
    }

    bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                     platform::SystemError& error) override {
        if (refused(to, error) || !FileSystemAccess::replaceFile(from, to, error)) return false;
        if (betweenReplacements && to.filename() == "settings.dat") betweenReplacements();
        return true;
    }

    std::uint64_t availableMemory() override {
        return availableMemoryBytes ? availableMemoryBytes : FileSystemAccess::availableMemory();
    }

    std::uint64_t storedPasswordsFileLimit() override {
        return fileLimit ? fileLimit : FileSystemAccess::storedPasswordsFileLimit();
    }

  private:
    bool refused(const std::filesystem::path& to, platform::SystemError& error) const {
        if (!refusesReplacing || !refusesReplacing(to)) return false;
        error = {FileCause::accessDenied, "access is denied"};
        return true;
    }
};
