// The system's random bytes and tick count on Windows.
#include <windows.h>

#include <bcrypt.h>

#include <cstdio>
#include <cstdlib>

#include "core/platform/SystemRandom.h"

void fillSystemRandom(std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // ULONG holds 32 bits; capping before the cast keeps a size of 4 GiB from turning into 0,
        // which would loop forever.
        const ULONG chunk = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
        if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, data, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            std::fputs("BCryptGenRandom failed\n", stderr);
            std::abort();
        }
        data += chunk;
        size -= chunk;
    }
}

std::uint32_t systemTickCount() {
    // Wraps after about 49.7 days; unsigned subtraction of two counts still gives the right
    // shorter interval.
    return static_cast<std::uint32_t>(GetTickCount());
}
