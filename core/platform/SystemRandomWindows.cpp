// The system's random bytes and tick count on Windows.
#include <windows.h>

#include <bcrypt.h>

#include <cstdio>
#include <string>

#include "core/platform/SystemRandom.h"
#include "core/platform/SystemRandomFailure.h"

void fillSystemRandom(std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // The call takes a 32-bit length, so a larger buffer is filled in pieces of at most 1 GiB:
        // 2.5 GiB takes three rounds, the last of 0.5 GiB.
        const ULONG chunk = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
        const NTSTATUS status = BCryptGenRandom(nullptr, data, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (!BCRYPT_SUCCESS(status)) {
            // "0x", eight digits and the terminator need 11 characters.
            char code[16];
            std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
            endOnSystemRandomFailure(std::string("BCryptGenRandom: status ") + code);
        }
        data += chunk;
        size -= chunk;
    }
}

std::uint32_t systemTickCount() {
    // Wraps to zero after about 49.7 days of running.
    return static_cast<std::uint32_t>(GetTickCount());
}
