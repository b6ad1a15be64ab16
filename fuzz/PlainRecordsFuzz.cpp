// The plain stored-passwords layout, with header (forms.dat, export files) and without (older
// export files): the same records reader behind both.
#include <cstddef>
#include <cstdint>

#include "core/storage/StoredPasswordsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<StoredPassword> records;
    if (decodePlainRecords(bytes, records)) {
        AppSettings settings;
        appendStoredPasswords(settings, records);
        const std::string encoded = encodePlainStoredPasswords(settings);
        std::vector<StoredPassword> again;
        if (!decodePlainRecords(std::string_view(encoded).substr(kFormsHeader.size()), again) ||
            again != records)
            __builtin_trap();
    }
    return 0;
}
