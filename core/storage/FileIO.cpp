#include "core/storage/FileIO.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <new>
#include <system_error>

#include "core/platform/FileRead.h"
#include "core/platform/FileSystem.h"
#include "core/platform/LockedMemory.h"
#include "core/platform/SystemRandom.h"
#include "core/text/Hex.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTemporaryMarker = ".tokenwerk-";
constexpr const char* kTemporaryEnd = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;
// Both lengths must match the literals above: temporaryStemLength indexes the literals with them,
// and the room left for a long name is computed from them.
constexpr std::size_t kMarkerLength = 11;  // ".tokenwerk-"
constexpr std::size_t kEndLength = 4;      // ".tmp"
// The longest file name a folder holds: 255 bytes on POSIX file systems, 255 UTF-16 units on
// Windows. A temporary of a long name takes only as much of the name as leaves room for its suffix.
constexpr std::size_t kLongestName = 255;
// 11 + 16 + 4 = 31 characters, which leaves at most 224 for the part taken from the target's name.
constexpr std::size_t kTemporarySuffixLength = kMarkerLength + kTemporaryDigits + kEndLength;
constexpr int kMostLinks = 40;

// Local time to the second, for example 20240131-235959. Two calls within one second give the same
// text, so a caller that needs a free name has to check for it.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    // The two platform functions take the same arguments in opposite order.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The start of the temporaries of `target`: its name, shortened when the name is long.
fs::path::string_type temporaryStem(const fs::path& target) {
    fs::path::string_type stem = target.filename().native();
    // A name of 230 characters is cut to 224; one of 224 or fewer stays whole. Creating and
    // recognising temporaries both go through this function, so they agree on the cut.
    if (stem.size() > kLongestName - kTemporarySuffixLength)
        stem.resize(kLongestName - kTemporarySuffixLength);
    return stem;
}

// STEM.tokenwerk-<16 random hex digits>.tmp beside the file.
fs::path temporaryFor(const fs::path& destination) {
    std::uint8_t random[kTemporaryDigits / 2];
    fillSystemRandom(random, sizeof random);
    const std::string suffix = kTemporaryMarker + hexOf(random) + kTemporaryEnd;
    fs::path name(temporaryStem(destination));
    name += suffix;
    return destination.parent_path() / name;
}

// The length of the stem when `name` ends in a temporary's suffix; npos when it does not.
std::size_t temporaryStemLength(const fs::path& name) {
    const auto& text = name.native();
    // Requires at least one character of stem, and also keeps the unsigned subtraction below from
    // wrapping around on a short name.
    if (text.size() <= kTemporarySuffixLength) return fs::path::string_type::npos;
    const std::size_t stem = text.size() - kTemporarySuffixLength;
    for (std::size_t i = 0; i < kMarkerLength; ++i)
        if (text[stem + i] != static_cast<fs::path::value_type>(kTemporaryMarker[i]))
            return fs::path::string_type::npos;
    for (std::size_t i = 0; i < kTemporaryDigits; ++i) {
        const auto c = text[stem + kMarkerLength + i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return fs::path::string_type::npos;
    }
    for (std::size_t i = 0; i < kEndLength; ++i)
        if (text[stem + kMarkerLength + kTemporaryDigits + i] !=
            static_cast<fs::path::value_type>(kTemporaryEnd[i]))
            return fs::path::string_type::npos;
    return stem;
}

// A bare name such as forms.dat has an empty parent path, which cannot be listed or synced as a
// folder; "." names the current one instead.
fs::path folderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// The temporary of a data file of the folder that is missing may be all that is left of it (a replacement
// stopped between moving the old file away and moving the new one in): the folder's recovery
// decides about it, never a clean-up.
bool standsForMissingFile(const fs::path& temporary) {
    const fs::path name = temporary.filename();
    const fs::path file = temporary.parent_path() / name.native().substr(0, temporaryStemLength(name));
    const fs::path fileName = file.filename();
    if (fileName != "settings.dat" && fileName != "forms.dat" && fileName != "preferences.ini") return false;
    std::error_code error;
    return fs::symlink_status(file, error).type() == fs::file_type::not_found;
}

// Temporaries a killed writer left of this file and of the folder's data files; a running
// writer's are skipped. A folder that cannot be listed is left as it is: the write goes on.
void removeLeftoverTemporaries(const fs::path& destination) {
    std::error_code error;
    fs::directory_iterator entries(folderOf(destination), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path name = entries->path().filename();
        bool ours = isTemporaryNameOf(name, destination.filename());
        for (const char* dataFile : kFolderDataFileNames) ours = ours || isTemporaryNameOf(name, dataFile);
        std::error_code ignored;
        if (ours && entries->is_regular_file(ignored) && !entries->is_symlink(ignored) &&
            !standsForMissingFile(entries->path()))
            platform::removeAbandonedTemporary(entries->path());
    }
}

FileResult failed(FileCause cause, std::string message) {
    return {false, cause, std::move(message)};
}

FileResult notWritten(const fs::path& path, const platform::SystemError& error) {
    return failed(error.cause, pathForMessages(path) + " could not be written: " + error.reason + ".");
}

std::string notRegularText(const fs::path& path) {
    return pathForMessages(path) +
           " could not be written: it is not a regular file (a folder, device or pipe).";
}

// The words for a cause, for the messages that have no system reason to give.
const char* causeWords(FileCause cause) {
    // There is no default label: generic and any value outside the list both reach the general
    // words after the switch.
    switch (cause) {
        case FileCause::none:
            return "no error";
        case FileCause::notFound:
            return "the file or its folder does not exist";
        case FileCause::badPath:
            return "the name is not a valid path";
        case FileCause::tooManyOpenFiles:
            return "too many files are open";
        case FileCause::accessDenied:
            return "access is denied";
        case FileCause::invalidFile:
            return "the file is not valid";
        case FileCause::hardwareError:
            return "the device reported an input/output error";
        case FileCause::sharingViolation:
            return "another program is using the file";
        case FileCause::lockViolation:
            return "another program has locked the file";
        case FileCause::diskFull:
            return "the disk is full";
        case FileCause::generic:
            break;
    }
    return "the system reported an error";
}

}  // namespace

std::string pathForMessages(const std::filesystem::path& path) {
    try {
        return path.string();
    } catch (...) {  // a name the narrow code page cannot spell
        return "the file";
    }
}

std::string fileOpenErrorText(FileCause cause) {
    return "File open error " + std::to_string(causeNumber(cause)) + ": " + causeWords(cause) + ".";
}

// A result that carries its own message keeps it; otherwise the text is built from the cause
// alone.
std::string fileFailureText(const FileResult& result) {
    return result.message.empty() ? fileOpenErrorText(result.cause) : result.message;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, FileResult& result,
                                         std::size_t maxBytes, FileSystemAccess& fileSystem) {
    result = {};
    std::string bytes;
    int systemError = 0;
    const auto cannotRead = [&](FileCause cause, const std::string& reason) {
        result.cause = cause;
        result.message = pathForMessages(path) + " could not be read: " + reason + ".";
        return std::nullopt;
    };
    switch (fileSystem.readRegularFile(path, maxBytes, bytes, systemError)) {
        case platform::ReadStatus::read:
            result.ok = true;
            return bytes;
        case platform::ReadStatus::absent:
            result.absent = true;
            return cannotRead(FileCause::notFound, "there is no such file");
        case platform::ReadStatus::brokenLink:
            return cannotRead(FileCause::notFound, "it is a symbolic link to a file that does not exist");
        case platform::ReadStatus::notRegular:
            return cannotRead(FileCause::accessDenied, "it is not a regular file (a folder, device or pipe)");
        case platform::ReadStatus::tooLarge:
            return cannotRead(FileCause::invalidFile, "it is larger than the " +
                                                          std::to_string((maxBytes + (1u << 20) - 1) >> 20) +
                                                          " MB such a file can be");
        case platform::ReadStatus::failed:
            break;
    }
#if defined(_WIN32)
    const FileCause cause = FileCause::generic;
#else
    const FileCause cause = platform::causeOfErrno(systemError);
#endif
    return cannotRead(cause, platform::errorOfSystem(systemError).reason);
}

// Follows symbolic links by hand to the file a write has to replace, so that the link itself
// survives and its target gets the new bytes. A missing end of the chain is a valid destination,
// where the file will be created. Nothing is returned, with result filled in, for folders,
// devices, unreadable links and chains that are too long.
std::optional<std::filesystem::path> writeDestination(const std::filesystem::path& path, FileResult& result) {
    fs::path current = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        // Checked again at every hop, since a link may lead to a device name.
        if (platform::isDeviceName(current)) break;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(current, error);
        switch (status.type()) {
            case fs::file_type::not_found: {
                // A link the system itself resolves to something that is no file (/dev/stdout to
                // a pipe) is refused as that thing, not taken for a missing file.
                const fs::file_status followed = fs::status(path, error);
                if (fs::exists(followed) && !fs::is_regular_file(followed)) {
                    result = failed(FileCause::accessDenied, notRegularText(path));
                    return std::nullopt;
                }
                return current;
            }
            case fs::file_type::regular:
                // A link only the system sees (Windows links, Wine's Unix links): its destination.
                return platform::finalPathOf(current);
            case fs::file_type::symlink: {
                const fs::path target = fs::read_symlink(current, error);
                if (error) {
                    result = notWritten(path, platform::errorOfErrno(error.value()));
                    return std::nullopt;
                }
                // A relative target counts from the folder of the link, not from the current one:
                // /a/link pointing to ../b becomes /a/../b.
                current = target.is_absolute() ? target : current.parent_path() / target;
                continue;
            }
            // The type is none when the status could not be determined at all, which differs from
            // a file known to be missing.
            case fs::file_type::none:
                result =
                    notWritten(path, error ? platform::errorOfErrno(error.value()) : platform::SystemError{});
                return std::nullopt;
            default:
                result = failed(FileCause::accessDenied, notRegularText(path));
                return std::nullopt;
        }
    }
    // Reached by the break on a device name or by running out of hops, for example when links form
    // a loop; the name is tested again to pick the matching message.
    result = platform::isDeviceName(current)
                 ? failed(FileCause::accessDenied, notRegularText(path))
                 : failed(FileCause::badPath,
                          pathForMessages(path) + " could not be written: too many symbolic links.");
    return std::nullopt;
}

// True for forms.dat.tokenwerk-0123456789abcdef.tmp with the target forms.dat. A staging file
// ending in .tokenwerk-apply does not match, because the suffix needs 16 digits and .tmp, so the
// cleanup of leftovers passes over it.
bool isTemporaryNameOf(const std::filesystem::path& name, const std::filesystem::path& target) {
    const std::size_t stem = temporaryStemLength(name);
    return stem != fs::path::string_type::npos &&
           name.native().compare(0, stem, temporaryStem(target)) == 0 && stem == temporaryStem(target).size();
}

bool isTemporaryName(const std::filesystem::path& name) {
    return temporaryStemLength(name.filename()) != fs::path::string_type::npos;
}

namespace {

FileResult writeThroughTemporary(const std::filesystem::path& path, std::string_view bytes,
                                 const ReadBackCheck& readBack, FileSystemAccess& fileSystem,
                                 platform::ExclusiveFile& file, fs::path& temporary);

}  // namespace

FileResult writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                               const ReadBackCheck& readBack, FileSystemAccess& fileSystem) {
    platform::ExclusiveFile file;
    fs::path temporary;
    try {
        return writeThroughTemporary(path, bytes, readBack, fileSystem, file, temporary);
    } catch (const std::bad_alloc&) {
        // The read-back copy and the reader's check need memory too: a write that cannot get it
        // leaves nothing behind.
        if (file.isOpen()) file.discard(temporary);
        return failed(FileCause::generic,
                      pathForMessages(path) +
                          " could not be written: there is not enough memory. The old file "
                          "is unchanged.");
    }
}

namespace {

FileResult writeThroughTemporary(const std::filesystem::path& path, std::string_view bytes,
                                 const ReadBackCheck& readBack, FileSystemAccess& fileSystem,
                                 platform::ExclusiveFile& file, fs::path& temporary) {
    FileResult result;
    const std::optional<fs::path> destination = writeDestination(path, result);
    if (!destination) return result;

    // The permissions to keep are read first: a file whose permissions cannot be read is not
    // replaced by one with others.
    platform::FilePermissions permissions;
    platform::SystemError error;
    bool missing = false;
    if (!fileSystem.readPermissions(*destination, permissions, error, missing))
        return failed(error.cause, pathForMessages(path) +
                                       " could not be written: its permissions could not be read: " +
                                       error.reason + ". The old file is unchanged.");

    removeLeftoverTemporaries(*destination);

    for (int attempt = 0; attempt < 16 && !file.isOpen(); ++attempt) {
        temporary = temporaryFor(*destination);
        bool exists = false;
        file = platform::ExclusiveFile::createNew(temporary, error, exists);
        if (!file.isOpen() && !exists) return notWritten(path, error);
    }
    if (!file.isOpen()) return notWritten(path, error);

    // The copy read back holds what the file does (a list in the clear, for a plain one): wiped when
    // it goes, and taken in one allocation, so no shorter copy of it is left behind either.
    WipedString readCopy;
    std::string& back = readCopy.text;
    back.reserve(bytes.size() + 1);
    if (!fileSystem.writeTemporary(file, temporary, bytes, error)) {
        file.discard(temporary);
        return notWritten(path, error);
    }
    if (!fileSystem.readBack(file, temporary, back, bytes.size() + 1, error)) {
        file.discard(temporary);
        return failed(error.cause, pathForMessages(path) +
                                       " could not be written: the new file could not be read back: " +
                                       error.reason + ". The old file is unchanged.");
    }
    if (back != bytes || (readBack && !readBack(back))) {
        file.discard(temporary);
        return failed(FileCause::hardwareError,
                      pathForMessages(path) +
                          " could not be written: the new file did not read back as written. The old "
                          "file is unchanged.");
    }
    // The replaced file's owner now; its bits once the file has taken its place, so that under its
    // own name it stays private to the user even when the process is stopped right here.
    if (!missing) file.takePermissions(permissions, error);
    if (!fileSystem.moveOver(file, temporary, *destination, error)) {
        file.discard(temporary);
        return notWritten(path, error);
    }
    if (!platform::syncFolder(folderOf(*destination), error))
        return failed(error.cause, pathForMessages(path) +
                                       " was written, but its folder could not be flushed to the disk: " +
                                       error.reason + ".");
    return {true, FileCause::none, {}};
}

// A copy of `path` already kept beside it with exactly these bytes.
bool alreadyKept(const fs::path& path, std::string_view bytes, FileSystemAccess& fileSystem) {
    fs::path::string_type prefix = path.filename().native();
    const std::string bak = ".bak-";
    prefix.append(bak.begin(), bak.end());
    std::error_code error;
    fs::directory_iterator entries(folderOf(path), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path name = entries->path().filename();
        std::error_code ignored;
        if (name.native().compare(0, prefix.size(), prefix) != 0 || isTemporaryName(name) ||
            !entries->is_regular_file(ignored) || entries->file_size(ignored) != bytes.size())
            continue;
        FileResult read;
        const std::optional<std::string> copy =
            readWholeFile(entries->path(), read, bytes.size(), fileSystem);
        if (copy && *copy == bytes) return true;
    }
    return false;
}

}  // namespace

FileResult keepAsideAs(const std::filesystem::path& path, std::filesystem::path& kept,
                       FileSystemAccess& fileSystem) {
    kept.clear();
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return {true, FileCause::none, {}};
    FileResult read;
    const std::optional<std::string> bytes = readWholeFile(path, read, std::size_t{1} << 30, fileSystem);
    if (!bytes) {
        if (!read.message.empty()) return failed(read.cause, read.message);
        return failed(read.cause,
                      pathForMessages(path) +
                          " could not be kept aside before it is replaced: it could not be read: " +
                          causeWords(read.cause) + ".");
    }
    // Once per file: a save tried again after a failure keeps no second copy of the same bytes.
    if (alreadyKept(path, *bytes, fileSystem)) return {true, FileCause::none, {}};
    fs::path backup = path;
    backup += ".bak-" + timestamp();
    for (int n = 2; fs::exists(fs::symlink_status(backup, error)); ++n) {
        backup = path;
        backup += ".bak-" + timestamp() + "-" + std::to_string(n);
    }
    // Through the write path: the copy is whole or absent, never a partial file.
    const FileResult written = writeFileAtomically(backup, *bytes, {}, fileSystem);
    if (!written.ok)
        return failed(written.cause, pathForMessages(path) +
                                         " was not replaced: the copy kept before replacing it failed. " +
                                         fileFailureText(written));
    kept = backup;
    return written;
}

std::filesystem::path keepAside(const std::filesystem::path& path, FileSystemAccess& fileSystem) {
    std::filesystem::path kept;
    keepAsideAs(path, kept, fileSystem);
    return kept;
}

FileResult keepAsideBeforeReplacing(const std::filesystem::path& path, FileSystemAccess& fileSystem) {
    std::filesystem::path kept;
    return keepAsideAs(path, kept, fileSystem);
}

std::filesystem::path applyStagingPath(const std::filesystem::path& file) {
    std::filesystem::path staging = file;
    staging += ".tokenwerk-apply";
    return staging;
}

void noticeReplacementBeside(const std::filesystem::path& file, FileResult& result) {
    const fs::path name = file.filename();
    if (!result.absent || (name != "settings.dat" && name != "forms.dat" && name != "preferences.ini"))
        return;
    std::error_code error;
    std::optional<fs::path> beside;
    if (fs::symlink_status(applyStagingPath(file), error).type() != fs::file_type::not_found)
        beside = applyStagingPath(file).filename();
    fs::directory_iterator entries(folderOf(file), error);
    for (; !beside && !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::error_code ignored;
        if (isTemporaryNameOf(entries->path().filename(), name) && entries->is_regular_file(ignored))
            beside = entries->path().filename();
    }
    if (!beside) return;
    result.absent = false;
    result.cause = FileCause::notFound;
    result.message = pathForMessages(file) + " is missing, but a replacement of it is beside it (" +
                     pathForMessages(*beside) +
                     "): the program's next start, or a stored passwords command, puts it in its place.";
}
