#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/AppSettings.h"
#include "core/UserPrompt.h"

// One stored password; its number is its 1-based position in the list.
struct StoredPassword {
    std::string nameLogin;
    std::string password;
    std::string url;
    bool operator==(const StoredPassword&) const = default;
};

inline constexpr std::string_view kFormsHeader = "##QuillbrookTokenwerk: Save Forms##";
inline constexpr const char* kCorruptedFormsMessage = "Password file has been corrupted.";
inline constexpr const char* kWrongFormatMessage = "File format doesn't match selected program version.";

// The largest stored passwords file the readers take; a larger one is refused ("File open error 6").
inline constexpr std::size_t kMaxStoredPasswordsFileBytes = std::size_t{512} << 20;

// How loadPlainStoredPasswords was called: the start-up load of forms.dat, or an import.
enum PlainLoadMode { kStartupLoad = 0, kImportLoad = 1 };

// Loads append the file's records to the three lists and set storedPasswordCount to the file's
// record count (an import into a non-empty list fixes the count itself). A file that is damaged
// (negative or impossible counts, cut short) is reported and nothing is appended.
bool loadPlainStoredPasswords(AppSettings& settings, const std::filesystem::path& path, int mode,
                              UserPrompt& prompt);
bool importVersion1StoredPasswords(AppSettings& settings, const std::filesystem::path& path,
                                   UserPrompt& prompt);
bool loadEncryptedStoredPasswords(AppSettings& settings, UserPrompt& prompt);

// Saves write the whole list; forms.dat is replaced atomically, and a forms.dat that was not read
// is kept aside first.
bool savePlainStoredPasswords(AppSettings& settings, const std::filesystem::path& path, UserPrompt& prompt);
bool saveEncryptedStoredPasswords(AppSettings& settings, UserPrompt& prompt);

std::filesystem::path encryptedFormsPath(const AppSettings& settings);
std::vector<StoredPassword> storedPasswords(const AppSettings& settings);
void appendStoredPasswords(AppSettings& settings, const std::vector<StoredPassword>& records);

// The formats, for tests and fuzzing.
std::string encodePlainStoredPasswords(const AppSettings& settings);
// Records after the header (or from the first byte of a headerless file); false when damaged.
bool decodePlainRecords(std::string_view bytes, std::vector<StoredPassword>& records);
std::string encodeStoredPasswordsText(const AppSettings& settings);
bool decodeStoredPasswordsText(std::string_view text, std::vector<StoredPassword>& records);
