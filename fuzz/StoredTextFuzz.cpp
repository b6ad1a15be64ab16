// The decrypted text of an encrypted forms.dat: count, then comma-separated fields.
#include <cstddef>
#include <cstdint>

#include "core/storage/StoredPasswordsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<StoredPassword> records;
    if (decodeStoredPasswordsText(text, records)) {
        // Whatever was read comes back whole when written again, commas and quotes included.
        AppSettings settings;
        appendStoredPasswords(settings, records);
        std::vector<StoredPassword> again;
        if (!decodeStoredPasswordsText(encodeStoredPasswordsText(settings), again) || again != records)
            __builtin_trap();
    }
    return 0;
}
