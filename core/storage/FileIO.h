#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/FileCause.h"
#include "core/storage/FileSystemAccess.h"

// Whole-file reads and the one write path of every data and export file. A failure carries the
// cause of the program's "File open error %d" and the message to show, which names the file and
// gives the system's reason in words ("forms.dat could not be written: no space left on device.").
struct FileResult {
    bool ok = false;
    FileCause cause = FileCause::none;
    std::string message;
    // A read found nothing under the name: the one failure that means the file is absent.
    bool absent = false;
};

// A path as messages show it.
std::string pathForMessages(const std::filesystem::path& path);

// The program's open failure message for a cause, with its number and the cause in words ("File open
// error 13: the disk is full."), for a failure that has no message of its own.
std::string fileOpenErrorText(FileCause cause);
// What to tell the user about a failed result: its own message, else the open failure message.
std::string fileFailureText(const FileResult& result);

// The installation folder's data files and the staging files an Apply writes beside them: a write
// in a folder also removes the temporaries that a killed writer left of these, and an export never
// writes one of them.
inline constexpr const char* kFolderDataFileNames[] = {"settings.dat",
                                                       "forms.dat",
                                                       "preferences.ini",
                                                       "settings.dat.tokenwerk-apply",
                                                       "forms.dat.tokenwerk-apply",
                                                       "preferences.ini.tokenwerk-apply"};

// The staging name of a data file an Apply replaces (NAME.tokenwerk-apply).
std::filesystem::path applyStagingPath(const std::filesystem::path& file);

// For a data file of the folder whose read found nothing under its name: when a replacement of it
// waits beside it (its Apply staging file or a write path temporary), the read becomes a failure
// that says so, since the file is not absent, only not yet back in its place. Other results, and
// other files, are left as they are.
void noticeReplacementBeside(const std::filesystem::path& file, FileResult& result);

// Reads the whole of a regular file. Only "no such file" sets `absent`; any other failure (the
// system's refusal, a link to nothing, a folder, device or pipe under the name, more than
// `maxBytes`) carries a message that names the file and the reason. Nothing but a regular file is
// opened, and never in a way that waits, so a pipe under the name cannot hold the reader; files
// above `maxBytes` are refused as an invalid file, so a reader never allocates more than
// the caller allows.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, FileResult& result,
                                         std::size_t maxBytes = std::size_t{1} << 30,
                                         FileSystemAccess& fileSystem = realFileSystem());

// Checks the bytes of a freshly written file as the file's own reader will read them.
using ReadBackCheck = std::function<bool(std::string_view bytes)>;

// The one write path. The bytes go to a uniquely named temporary beside the file, created
// exclusively (never through a planted link, never over a user's file) and private to the user;
// flushed to the disk; read back and checked by `readBack`; renamed over the file in one step, the
// file's name never missing in between, with the replaced file's permissions (on POSIX its bits set
// only once it is in place; on Windows its access list taken first). Every failure removes the
// temporary and leaves the old file as it was; a file whose permissions cannot be read is not
// replaced. A folder that cannot be synced after the rename is reported. Only a regular file or a missing one
// is replaced; a symbolic link keeps pointing to its destination, which is replaced. Temporaries a killed
// writer left of the file and of the folder's data files are removed first, but for those of a missing file,
// which the folder's recovery settles.
FileResult writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                               const ReadBackCheck& readBack = {},
                               FileSystemAccess& fileSystem = realFileSystem());

// The file a write to `path` replaces: `path`, or the destination of the links it names. Nothing,
// with the reason in `result`, when that is neither a regular file nor missing.
std::optional<std::filesystem::path> writeDestination(const std::filesystem::path& path, FileResult& result);

// True when `name` is a temporary of the write path for the file named `target`.
bool isTemporaryNameOf(const std::filesystem::path& name, const std::filesystem::path& target);
// True when `name` is a temporary of the write path for any file.
bool isTemporaryName(const std::filesystem::path& name);

// Keeps a file that could not be read as NAME.bak-YYYYMMDD-HHMMSS beside it, before anything
// replaces it, through the write path (the copy is whole or absent) and once: when a copy of the
// same bytes is already kept, it is not kept again. `kept` gets the new copy's path (empty when
// there was nothing to keep or it was kept before).
FileResult keepAsideAs(const std::filesystem::path& path, std::filesystem::path& kept,
                       FileSystemAccess& fileSystem = realFileSystem());
// keepAsideAs, giving the new copy's path or an empty path.
std::filesystem::path keepAside(const std::filesystem::path& path,
                                FileSystemAccess& fileSystem = realFileSystem());
// keepAsideAs for a file about to be replaced: ok when there is nothing to keep or it is kept;
// else the message says why the file must not be replaced.
FileResult keepAsideBeforeReplacing(const std::filesystem::path& path,
                                    FileSystemAccess& fileSystem = realFileSystem());
