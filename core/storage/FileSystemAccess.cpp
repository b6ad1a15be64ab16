/*
 * Forwards each file operation to the platform layer, passing its result and error through
 * unchanged, so behaviour differs only where a derived class overrides a method. A replacement
 * runs writeTemporary, readBack and then moveOver on one open ExclusiveFile, while replaceFile
 * works from paths alone. The object holds no data of its own, which lets realFileSystem hand the
 * same instance to every caller.
 */
#include "core/storage/FileSystemAccess.h"

#include "core/platform/Memory.h"
#include "core/storage/FormsFile.h"

platform::ReadStatus FileSystemAccess::readRegularFile(const std::filesystem::path& path,
                                                       std::size_t maxBytes, std::string& bytes,
                                                       int& systemError) {
    return platform::readRegularFile(path, maxBytes, bytes, systemError);
}

bool FileSystemAccess::readPermissions(const std::filesystem::path& path,
                                       platform::FilePermissions& permissions, platform::SystemError& error,
                                       bool& missing) {
    return platform::readPermissions(path, permissions, error, missing);
}

// The path goes unused because the open file already identifies the temporary; an override can
// still use it to tell files apart.
bool FileSystemAccess::writeTemporary(platform::ExclusiveFile& file, const std::filesystem::path&,
                                      std::string_view bytes, platform::SystemError& error) {
    // A failed write skips the flush, so `error` keeps the write's reason. True means both steps
    // succeeded.
    return file.writeAll(bytes, error) && file.flushToDisk(error);
}

bool FileSystemAccess::readBack(platform::ExclusiveFile& file, const std::filesystem::path&,
                                std::string& bytes, std::size_t limit, platform::SystemError& error) {
    return file.readAll(bytes, limit, error);
}

bool FileSystemAccess::moveOver(platform::ExclusiveFile& file, const std::filesystem::path& temporary,
                                const std::filesystem::path& destination, platform::SystemError& error) {
    return file.moveOver(temporary, destination, error);
}

bool FileSystemAccess::canReplace(const std::filesystem::path& to, platform::SystemError& error) {
    return platform::canReplace(to, error);
}

bool FileSystemAccess::replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                                   platform::SystemError& error) {
    return platform::replaceFile(from, to, error);
}

std::uint64_t FileSystemAccess::availableMemory() {
    return platform::availableMemory();
}

std::uint64_t FileSystemAccess::storedPasswordsFileLimit() {
    return kStoredPasswordsFileLimit;
}

FileSystemAccess& realFileSystem() {
    // Built on the first call, which the language makes thread-safe, so default arguments can use
    // it during static initialisation too.
    static FileSystemAccess system;
    return system;
}
