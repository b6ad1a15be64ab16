#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

// Reading a data file whole, as the operating system allows it. Only a regular file is opened, and
// without waiting: a pipe, a device or a folder under a data file's name is refused before it is
// opened (a pipe without a writer would hold the reader forever). Only "no such file" means the
// file is absent: any other failure, a link to nothing among them, is a file that exists and
// cannot be read.
namespace platform {

enum class ReadStatus {
    read,
    absent,      // nothing has that name
    brokenLink,  // a symbolic link whose destination does not exist
    notRegular,  // a folder, device or pipe
    tooLarge,    // more bytes than the caller allows
    failed,      // the system refused: `systemError` says why
};

// Reads the file at `path` into `bytes`. `systemError` gets the error number (errno, or the Windows
// error code) of a failure.
ReadStatus readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes,
                           int& systemError);

// Test seam: the error number the first look at `path` fails with (0: none), so a test can give a
// file the failures a disk or a network share gives (EIO, ESTALE). An empty function restores
// the real calls.
void setReadErrorForTesting(std::function<int(const std::filesystem::path&)> error);
// The error the seam gives `path`, 0 for none: each system's reader asks it first.
int readErrorForTesting(const std::filesystem::path& path);

}  // namespace platform
