#pragma once

#include <cstddef>
#include <filesystem>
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

}  // namespace platform
