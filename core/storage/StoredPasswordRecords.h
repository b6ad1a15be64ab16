#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/StoredPassword.h"

// The two layouts of the stored passwords' records, apart from the files that hold them: the plain
// layout (a count, then each field as its length and bytes) that forms.dat and export files hold
// after their header and the strong format seals, and the compatible encrypted format's text (the
// count, then comma-separated fields).

// The least a plain record takes: three empty fields' lengths.
inline constexpr std::size_t kSmallestPlainRecord = 3 * 4;

// The size of the list's file in the plain layout and in the encrypted one, without building it.
std::uint64_t plainStoredPasswordsSize(const StoredPasswordList& list);
std::uint64_t encryptedStoredPasswordsSize(const StoredPasswordList& list);

// The first record, from 0-based `first` on, with a zero byte in a field (which the encrypted text
// cannot hold): its 0-based index and the field's name, or no field.
struct ZeroByteField {
    std::size_t index = 0;
    const char* field = nullptr;
};
ZeroByteField findZeroByteField(const StoredPasswordList& list, std::size_t first = 0);

// The whole plain file, its header first.
std::string encodePlainStoredPasswords(const StoredPasswordList& list);
// Records after the header (or from the first byte of a headerless file); false when damaged.
// `extraBytes`, when given, gets the number of bytes after the last record.
bool decodePlainRecords(std::string_view bytes, std::vector<StoredPassword>& records,
                        std::size_t* extraBytes = nullptr);
std::string encodeStoredPasswordsText(const StoredPasswordList& list);
// The decrypted text: the count and its comma, the records, then at most the space padding of the
// last block. False for text that the writer cannot have produced with the right key (no count, a
// count the text cannot hold, records that end before the count says, text where the padding
// belongs).
bool decodeStoredPasswordsText(std::string_view text, std::vector<StoredPassword>& records);
// The record count the text gives before its first comma (blanks, a sign and digits); nothing when
// there is no such number.
std::optional<std::int64_t> textRecordCount(std::string_view text);
