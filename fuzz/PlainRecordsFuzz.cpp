// The plain stored-passwords layout, with header (forms.dat, export files) and without (older
// export files): the same records reader behind both.
#include <cstddef>
#include <cstdint>

#include "core/storage/FormsFile.h"
#include "core/storage/StoredPasswordRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<StoredPassword> records;
    std::size_t extraBytes = 0;
    if (decodePlainRecords(bytes, records, &extraBytes)) {
        if (extraBytes > bytes.size()) __builtin_trap();
        // Written again, the records alone: the same records and nothing after them.
        const std::string encoded = encodePlainStoredPasswords(records);
        if (encoded.size() != plainStoredPasswordsSize(records)) __builtin_trap();
        std::vector<StoredPassword> again;
        std::size_t extraAgain = 1;
        if (!decodePlainRecords(std::string_view(encoded).substr(kFormsHeader.size()), again, &extraAgain) ||
            again != records || extraAgain != 0)
            __builtin_trap();
    }
    return 0;
}
