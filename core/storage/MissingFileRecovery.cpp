#include "core/storage/MissingFileRecovery.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/SavedSettings.h"
#include "core/platform/FileSystem.h"
#include "core/storage/FileIO.h"
#include "core/storage/FormsFile.h"
#include "core/storage/Preferences.h"
#include "core/storage/PreferencesFile.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordRecords.h"
#include "core/storage/StrongFormsFile.h"

namespace {

namespace fs = std::filesystem;

// The compatible encrypted list is whole 32-byte blocks and has no header to tell it by.
constexpr std::size_t kCipherBlockBytes = 32;

enum class DataFile { settings, forms, preferences };

struct DataFileName {
    DataFile file;
    const char* name;
};

constexpr DataFileName kDataFiles[] = {{DataFile::settings, "settings.dat"},
                                       {DataFile::forms, "forms.dat"},
                                       {DataFile::preferences, kPreferencesFileName}};

// Whether `bytes` are a whole file of its kind, as far as that can be told without a key: its reader
// takes them, or (an encrypted list) its header and size are right.
bool readsAsWhole(DataFile file, std::string_view bytes) {
    switch (file) {
        case DataFile::settings: {
            SavedSettings settings;
            return parseSettings(bytes, settings) == SettingsParse::Ok;
        }
        case DataFile::preferences: {
            // Its writer ends every line: text cut between lines would read as a shorter file.
            Preferences preferences;
            return !bytes.empty() && bytes.back() == '\n' &&
                   !parsePreferences(bytes, preferences).has_value();
        }
        case DataFile::forms:
            break;
    }
    if (bytes.substr(0, kFormsHeader.size()) == kFormsHeader) {
        std::vector<StoredPassword> records;
        std::uint64_t extra = 0;
        return decodePlainRecords(bytes.substr(kFormsHeader.size()), records, &extra) && extra == 0;
    }
    if (hasStrongFormsHeader(bytes)) return readStrongParameters(bytes).has_value();
    return !bytes.empty() && bytes.size() % kCipherBlockBytes == 0;
}

// Which data file the first bytes of a file the system moved aside belong to, if any of ours.
std::optional<DataFile> kindOf(std::string_view start) {
    if (start.substr(0, kSettingsHeader.size()) == kSettingsHeader) return DataFile::settings;
    if (start.substr(0, kFormsHeader.size()) == kFormsHeader || hasStrongFormsHeader(start))
        return DataFile::forms;
    constexpr std::string_view kPreferencesStart = "; Quillbrook Tokenwerk preferences";
    if (start.substr(0, kPreferencesStart.size()) == kPreferencesStart || start.substr(0, 7) == "version")
        return DataFile::preferences;
    return std::nullopt;
}

std::string firstBytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(64, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

bool isMissing(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::not_found;
}

struct Candidate {
    fs::path path;
    fs::file_time_type written;
};

// The folder's regular files (never links) that `take` picks, newest first.
template <typename Take>
std::vector<Candidate> filesIn(const fs::path& folder, Take take) {
    std::vector<Candidate> found;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::error_code ignored;
        if (!entries->is_symlink(ignored) && entries->is_regular_file(ignored) && take(entries->path()))
            found.push_back({entries->path(), entries->last_write_time(ignored)});
    }
    std::sort(found.begin(), found.end(),
              [](const Candidate& a, const Candidate& b) { return a.written > b.written; });
    return found;
}

bool wholeFileOf(DataFile file, const fs::path& path, FileSystemAccess& fileSystem) {
    FileResult result;
    const auto bytes = readWholeFile(
        path, result, static_cast<std::size_t>(fileSystem.storedPasswordsFileLimit()), fileSystem);
    return bytes && readsAsWhole(file, *bytes);
}

// The newest temporary of the missing file that reads as whole, else the newest old file of its
// kind that the system moved aside.
std::optional<fs::path> replacementOf(const fs::path& folder, const DataFileName& data,
                                      FileSystemAccess& fileSystem) {
    for (const Candidate& temporary :
         filesIn(folder, [&](const fs::path& path) { return isTemporaryNameOf(path.filename(), data.name); }))
        if (wholeFileOf(data.file, temporary.path, fileSystem)) return temporary.path;
    // The compatible encrypted list has no header: a missing forms.dat takes a file of no kind of ours
    // that has its shape, but only a file that begins as one of ours is ever removed.
    for (const Candidate& replaced : filesIn(folder, [&](const fs::path& path) {
             const std::optional<DataFile> kind = kindOf(firstBytesOf(path));
             return isReplacedFileName(path.filename()) &&
                    (kind == data.file || (!kind && data.file == DataFile::forms));
         }))
        if (wholeFileOf(data.file, replaced.path, fileSystem)) return replaced.path;
    return std::nullopt;
}

}  // namespace

bool isReplacedFileName(const std::filesystem::path& name) {
    const std::wstring text = name.filename().wstring();
    if (text.size() < 7 || text.size() > 10) return false;
    const auto lower = [](wchar_t c) {
        return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    };
    if (lower(text[0]) != L'r' || lower(text[1]) != L'f') return false;
    const std::size_t digits = text.size() - 6;
    for (std::size_t i = 2; i < 2 + digits; ++i) {
        const wchar_t c = lower(text[i]);
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
    }
    std::wstring end = text.substr(2 + digits);
    for (wchar_t& c : end) c = lower(c);
    return end == L".tmp";
}

bool hasUnsettledReplacement(const std::filesystem::path& folder, FileSystemAccess& fileSystem) {
    for (const DataFileName& data : kDataFiles) {
        std::error_code error;
        const fs::file_type staged = fs::symlink_status(applyStagingPath(folder / data.name), error).type();
        if (staged != fs::file_type::not_found) return true;
        if (isMissing(folder / data.name) && replacementOf(folder, data, fileSystem)) return true;
    }
    return !filesIn(folder, [](const fs::path& path) {
                return isReplacedFileName(path.filename()) && kindOf(firstBytesOf(path)).has_value();
            }).empty();
}

bool restoreMissingDataFiles(const std::filesystem::path& folder, UserPrompt& prompt,
                             FileSystemAccess& fileSystem) {
    for (const DataFileName& data : kDataFiles) {
        const fs::path file = folder / data.name;
        // An Apply's staging file is the replacement finishInterruptedApply puts in place.
        if (!isMissing(file) || !isMissing(applyStagingPath(file))) continue;
        const std::optional<fs::path> replacement = replacementOf(folder, data, fileSystem);
        if (!replacement) continue;
        platform::SystemError error;
        if (!fileSystem.replaceFile(*replacement, file, error)) {
            prompt.report(Severity::error,
                          pathForMessages(file) + " is missing and could not be put back from " +
                              pathForMessages(replacement->filename()) + ": " + error.reason + ".");
            return false;
        }
        // Back in its place all the same: said, and the start goes on.
        if (!platform::syncFolder(folder, error))
            prompt.report(
                Severity::error,
                pathForMessages(file) +
                    " was put back, but its folder could not be flushed to the disk: " + error.reason + ".");
    }
    // Every file is whole now: what stood in for one is of no use, and an old list left in the
    // clear under the system's name must not stay.
    // So is every temporary a stopped writer left of a data file or a staging file: the next write
    // would remove them too, but a folder that is only read must not keep them (a list's in the clear).
    for (const Candidate& temporary : filesIn(folder, [](const fs::path& path) {
             const fs::path name = path.filename();
             return std::any_of(std::begin(kFolderDataFileNames), std::end(kFolderDataFileNames),
                                [&](const char* data) { return isTemporaryNameOf(name, data); });
         }))
        platform::removeAbandonedTemporary(temporary.path);
    for (const Candidate& replaced : filesIn(folder, [](const fs::path& path) {
             return isReplacedFileName(path.filename()) && kindOf(firstBytesOf(path)).has_value();
         }))
        platform::removeAbandonedTemporary(replaced.path);
    return true;
}
