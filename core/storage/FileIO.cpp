#include "core/storage/FileIO.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "core/platform/FileRead.h"
#include "core/platform/FileSystem.h"
#include "core/platform/SystemRandom.h"

namespace {

constexpr const char* kTemporaryMarker = ".tokenwerk-";
constexpr const char* kTemporaryEnd = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;
constexpr int kMostLinks = 40;

WriteFaults& writeFaults() {
    static WriteFaults faults;
    return faults;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// NAME.tokenwerk-<16 random hex digits>.tmp beside the file.
std::filesystem::path temporaryFor(const std::filesystem::path& destination) {
    std::uint8_t random[kTemporaryDigits / 2];
    fillSystemRandom(random, sizeof random);
    std::string suffix = kTemporaryMarker;
    for (std::uint8_t byte : random) {
        suffix += "0123456789abcdef"[byte >> 4];
        suffix += "0123456789abcdef"[byte & 0xF];
    }
    suffix += kTemporaryEnd;
    std::filesystem::path temporary = destination;
    temporary += suffix;
    return temporary;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Temporaries of this file that a killed writer left; a running writer's are skipped.
void removeLeftoverTemporaries(const std::filesystem::path& destination) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folderOf(destination), error);
    if (error) return;
    for (const auto& entry : entries) {
        if (!isTemporaryNameOf(entry.path().filename(), destination.filename())) continue;
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && !entry.is_symlink(ignored))
            platform::removeAbandonedTemporary(entry.path());
    }
}

FileResult failed(int cause, std::string message = {}) {
    return {false, cause, std::move(message)};
}

std::string notRegularText(const std::filesystem::path& path) {
    return "Cannot write " + pathForMessages(path) + ": it is not a regular file (a folder, device or pipe).";
}

}  // namespace

std::string pathForMessages(const std::filesystem::path& path) {
    try {
        return path.string();
    } catch (...) {  // a name the narrow code page cannot spell
        return "the file";
    }
}

std::string fileOpenErrorText(int cause) {
    return "File open error " + std::to_string(cause);
}

std::string fileFailureText(const FileResult& result) {
    return result.message.empty() ? fileOpenErrorText(result.cause) : result.message;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, FileResult& result,
                                         std::size_t maxBytes) {
    result = {};
    std::string bytes;
    int systemError = 0;
    const auto cannotRead = [&](int cause, const std::string& reason) {
        result.cause = cause;
        result.message = pathForMessages(path) + " could not be read: " + reason + ".";
        return std::nullopt;
    };
    switch (platform::readRegularFile(path, maxBytes, bytes, systemError)) {
        case platform::ReadStatus::read:
            result.ok = true;
            return bytes;
        case platform::ReadStatus::absent:
            result.absent = true;
            return cannotRead(2, "there is no such file");
        case platform::ReadStatus::brokenLink:
            return cannotRead(2, "it is a symbolic link to a file that does not exist");
        case platform::ReadStatus::notRegular:
            return cannotRead(5, "it is not a regular file (a folder, device or pipe)");
        case platform::ReadStatus::tooLarge:
            return cannotRead(6, "it is larger than the " +
                                     std::to_string((maxBytes + (1u << 20) - 1) >> 20) +
                                     " MB such a file can be");
        case platform::ReadStatus::failed:
            break;
    }
#if defined(_WIN32)
    const int cause = 1;
#else
    const int cause = platform::causeOfErrno(systemError);
#endif
    return cannotRead(cause, platform::readErrorReason(systemError));
}

std::optional<std::filesystem::path> writeDestination(const std::filesystem::path& path, FileResult& result) {
    std::filesystem::path current = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        if (platform::isDeviceName(current)) break;
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(current, error);
        switch (status.type()) {
            case std::filesystem::file_type::not_found:
                return current;
            case std::filesystem::file_type::regular:
                return current;
            case std::filesystem::file_type::symlink: {
                const std::filesystem::path target = std::filesystem::read_symlink(current, error);
                if (error) {
                    result = failed(platform::causeOfErrno(error.value()));
                    return std::nullopt;
                }
                current = target.is_absolute() ? target : current.parent_path() / target;
                continue;
            }
            case std::filesystem::file_type::none:
                result = failed(error ? platform::causeOfErrno(error.value()) : 1);
                return std::nullopt;
            default:
                result = failed(5, notRegularText(path));
                return std::nullopt;
        }
    }
    result = platform::isDeviceName(current)
                 ? failed(5, notRegularText(path))
                 : failed(3, "Cannot write " + pathForMessages(path) + ": too many symbolic links.");
    return std::nullopt;
}

bool isTemporaryNameOf(const std::filesystem::path& name, const std::filesystem::path& target) {
    std::filesystem::path prefix = target.filename();
    prefix += kTemporaryMarker;
    const auto& text = name.native();
    const auto& start = prefix.native();
    const std::size_t endLength = std::char_traits<char>::length(kTemporaryEnd);
    if (text.size() != start.size() + kTemporaryDigits + endLength ||
        text.compare(0, start.size(), start) != 0)
        return false;
    for (std::size_t i = 0; i < kTemporaryDigits; ++i) {
        const auto c = text[start.size() + i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    for (std::size_t i = 0; i < endLength; ++i)
        if (text[start.size() + kTemporaryDigits + i] !=
            static_cast<std::filesystem::path::value_type>(kTemporaryEnd[i]))
            return false;
    return true;
}

FileResult writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                               const ReadBackCheck& readBack) {
    FileResult result;
    const std::optional<std::filesystem::path> destination = writeDestination(path, result);
    if (!destination) return result;
    std::error_code error;
    const bool replacing = std::filesystem::exists(std::filesystem::symlink_status(*destination, error));

    removeLeftoverTemporaries(*destination);

    platform::ExclusiveFile file;
    std::filesystem::path temporary;
    int cause = 1;
    for (int attempt = 0; attempt < 16 && !file.isOpen(); ++attempt) {
        temporary = temporaryFor(*destination);
        bool exists = false;
        file = platform::ExclusiveFile::createNew(temporary, cause, exists);
        if (!file.isOpen() && !exists) return failed(cause);
    }
    if (!file.isOpen()) return failed(cause);

    const WriteFaults& faults = writeFaults();
    if (faults.failAfterBytes < bytes.size()) {
        file.writeAll(bytes.substr(0, faults.failAfterBytes), cause);
        file.discard(temporary);
        return failed(faults.cause);
    }
    std::string back;
    if (!file.writeAll(bytes, cause) || !file.flushToDisk(cause) ||
        !file.readAll(back, bytes.size() + 1, cause)) {
        file.discard(temporary);
        return failed(cause);
    }
    if (back != bytes || (readBack && !readBack(back))) {
        file.discard(temporary);
        return failed(10, "Cannot write " + pathForMessages(path) +
                              ": the new file did not read back as written. The old file is unchanged.");
    }
    if (faults.whileTemporaryExists) faults.whileTemporaryExists(temporary);
    if (replacing) file.copyPermissionsFrom(*destination);
    if (!file.moveOver(temporary, *destination, cause)) {
        file.discard(temporary);
        return failed(cause);
    }
    platform::syncFolder(folderOf(*destination));
    return {true, 0, {}};
}

std::filesystem::path keepAside(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return {};
    std::filesystem::path backup = path;
    backup += ".bak-" + timestamp();
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(backup, error)); ++n) {
        backup = path;
        backup += ".bak-" + timestamp() + "-" + std::to_string(n);
    }
    std::filesystem::copy_file(path, backup, error);
    return error ? std::filesystem::path{} : backup;
}

bool keepAsideBeforeReplacing(const std::filesystem::path& path) {
    std::error_code error;
    return !std::filesystem::exists(path, error) || !keepAside(path).empty();
}

void setWriteFaultsForTesting(WriteFaults faults) {
    writeFaults() = std::move(faults);
}
