// The strong forms.dat reader: any bytes are opened or refused, never read past their end, and
// never make it derive a key for parameters no setup writes (more than four times any setup's work).
#include <cstddef>
#include <cstdint>

#include "core/storage/StrongFormsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto key = StrongKey::derive("fuzz", {1, 2, 3}, kArgon2Floor);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<StoredPassword> records;
    const StrongOpen opened = openStrongForms(bytes, *key, records);
    // Only the key's own files open, and only a file with acceptable parameters gets that far.
    if (opened == StrongOpen::Opened && !readStrongParameters(bytes)) __builtin_trap();
    if (opened != StrongOpen::Opened && !records.empty()) __builtin_trap();
    // Parameters a reader refuses cost no derivation.
    if (!readStrongParameters(bytes)) {
        const std::uint64_t before = argon2idDerivationsStarted();
        std::shared_ptr<const StrongKey> derived;
        if (unlockStrongForms(bytes, "fuzz", derived, records) == StrongOpen::Opened || derived ||
            argon2idDerivationsStarted() != before)
            __builtin_trap();
    }
    return 0;
}
