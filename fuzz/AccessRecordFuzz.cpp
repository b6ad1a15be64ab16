// The strong access record of preferences.ini: any text matches or not, and a key is derived only
// for a record that names parameters some setup of ours writes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/storage/StrongAccessPassword.h"
#include "core/storage/StrongKey.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::uint64_t before = argon2idDerivationsStarted();
    matchesStrongAccessPassword(text, "fuzz");
    if (argon2idDerivationsStarted() == before) return 0;
    Argon2Parameters named;
    if (std::sscanf(text.c_str(), "argon2id$m=%u,t=%u,p=%u$", &named.memoryKiB, &named.passes,
                    &named.lanes) != 3 ||
        !acceptableArgon2Parameters(named))
        __builtin_trap();
    return 0;
}
