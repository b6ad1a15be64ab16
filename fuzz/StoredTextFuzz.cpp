// The decrypted text of an encrypted forms.dat: count, then comma-separated fields, then padding.
#include <cstddef>
#include <cstdint>

#include "core/storage/StoredPasswordRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<StoredPassword> records;
    if (decodeStoredPasswordsText(text, records)) {
        // A count the text cannot hold is refused, never allocated.
        if (records.size() > size / 3) __builtin_trap();
        // Whatever was read comes back whole when written again (padded as the cipher pads it),
        // commas and quote bytes included.
        std::string again = encodeStoredPasswordsText(records);
        again.append((32 - again.size() % 32) % 32, ' ');
        if (again.size() != encryptedStoredPasswordsSize(records)) __builtin_trap();
        std::vector<StoredPassword> reread;
        if (!decodeStoredPasswordsText(again, reread) || reread != records) __builtin_trap();
    }
    return 0;
}
