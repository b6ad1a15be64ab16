#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/StoredPassword.h"

// Edits of the stored passwords list in memory, as the stored passwords page makes them.

inline constexpr const char* kEnterPasswordMessage = "You should enter Password";
inline constexpr const char* kOnlyWebAddressesMessage =
    "Only web addresses (http:// or https://) can be opened.";
inline constexpr const char* kNewRecordUrl = "http://www.";

// Replaces the record at `index`; an index past the list's end changes nothing.
void replaceStoredPassword(StoredPasswordList& list, std::size_t index, StoredPassword record);

// Removes the records at the indexes `rows` (the page's selection; indexes outside the list are
// ignored) in one pass over the list, not one erase per record.
void deleteStoredPasswords(StoredPasswordList& list, const std::vector<std::int32_t>& rows);

// The text without the white space (space, tab, line feed, vertical tab, form feed, carriage
// return) at its ends.
std::string stripWhiteSpace(std::string_view text);

// True when the text begins with "http://" or "https://", letter case ignored: only such addresses
// go to the shell, which would otherwise start programs or open local files.
bool isWebAddress(std::string_view text);
