#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/storage/DataFiles.h"

// What every reader of the stored passwords' files shares, whichever format it reads: the
// compatible header, the messages for a damaged or foreign file, the size a reader accepts and
// where the encrypted forms.dat lives.

inline constexpr std::string_view kFormsHeader = "##QuillbrookTokenwerk: Save Forms##";
inline constexpr const char* kCorruptedFormsMessage = "Password file has been corrupted.";
inline constexpr const char* kWrongFormatMessage = "File format doesn't match selected program version.";

// The largest stored-passwords file (forms.dat in either layout, export and import files) the
// readers accept: 512 MB. A list that would be larger is never written. The readers and writers ask
// it of the file system they are handed (FileSystemAccess::storedPasswordsFileLimit), whose test
// twin lowers it so a test need not build half a gigabyte.
inline constexpr std::uint64_t kStoredPasswordsFileLimit = std::uint64_t{512} << 20;

// forms.dat in the installation folder, where the encrypted list is always kept.
std::filesystem::path encryptedFormsPath(const DataFiles& files);
