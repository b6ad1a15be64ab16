/*
 * Judges a path by its file status before other code opens it, and returns either a message ready
 * to print or nullopt. The queries use error codes instead of exceptions and follow symbolic
 * links, so a link is judged by its target.
 */
#include "cli/PathChecks.h"

#include <system_error>

#include "core/platform/FileSystem.h"
#include "core/storage/FileIO.h"

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& path) {
    return "'" + pathForMessages(path) + "'";
}

}  // namespace

std::optional<FolderProblem> folderProblem(const fs::path& folder) {
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    // Only "no such file" means missing; a folder the system cannot reach says why.
    if (status.type() == fs::file_type::not_found)
        return FolderProblem{"folder " + quoted(folder) + " does not exist"};
    // Comes after the not-found test because a missing folder may set `error` too. The `true`
    // marks a system failure rather than a wrong argument.
    if (error)
        return FolderProblem{
            "cannot reach folder " + quoted(folder) + ": " + platform::reasonOfErrno(error.value()), true};
    if (!fs::is_directory(status)) return FolderProblem{quoted(folder) + " is not a folder"};
    return std::nullopt;
}

std::optional<std::string> importFileProblem(const fs::path& file, std::uintmax_t maxBytes) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    // Also false when the status could not be obtained, so `error` has to tell that case from a
    // file that is missing.
    if (!fs::exists(status)) {
        if (error && error != std::errc::no_such_file_or_directory)
            return "cannot reach " + quoted(file) + ": " + platform::reasonOfErrno(error.value());
        return quoted(file) + " does not exist";
    }
    if (fs::is_directory(status)) return quoted(file) + " is a folder, not a file";
    // Found from the status alone; opening a pipe to read could block until something writes to
    // it.
    if (fs::is_fifo(status)) return quoted(file) + " is a pipe, not a file";
    if (fs::is_character_file(status) || fs::is_block_file(status))
        return quoted(file) + " is a device, not a file";
    if (!fs::is_regular_file(status)) return quoted(file) + " is not a regular file";
    const std::uintmax_t size = fs::file_size(file, error);
    // A file of exactly `maxBytes` passes. A failed size query is no refusal here, so the reader
    // meets that error itself.
    if (!error && size > maxBytes)
        return quoted(file) + " is " + std::to_string(size) + " bytes, more than the " +
               std::to_string(maxBytes) + " bytes a stored passwords file may hold";
    return std::nullopt;
}
