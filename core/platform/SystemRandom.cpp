/*
 * Draws random bytes in a loop until the buffer is full, and supplies a millisecond counter.
 * fillSystemRandom either fills the whole buffer or ends the process, so callers have no failure
 * to check; a size of 0 makes no system call.
 */
#include "core/platform/SystemRandom.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
// The one system call the core needs on Windows, declared here so that the portable core never
// includes the Windows headers. BCRYPT_USE_SYSTEM_PREFERRED_RNG = 2.
extern "C" __declspec(dllimport) long __stdcall BCryptGenRandom(void* algorithm, unsigned char* buffer,
                                                                unsigned long size, unsigned long flags);
extern "C" __declspec(dllimport) unsigned long __stdcall GetTickCount(void);
#else
#include <sys/random.h>
#include <cerrno>
#endif

void fillSystemRandom(std::uint8_t* data, std::size_t size) {
#if defined(_WIN32)
    while (size > 0) {
        // The size parameter is 32 bits wide, so a larger buffer goes in pieces: 2.5 GiB takes
        // calls of 1, 1 and 0.5 GiB.
        const unsigned long chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned long>(size);
        if (BCryptGenRandom(nullptr, data, chunk, 2) != 0) {
            std::fputs("BCryptGenRandom failed\n", stderr);
            std::abort();
        }
        data += chunk;
        size -= chunk;
    }
#else
    while (size > 0) {
        const ssize_t got = getrandom(data, size, 0);
        if (got < 0) {
            // A signal arrived before any byte was delivered; data and size are unchanged, so the
            // same request is repeated.
            if (errno == EINTR) continue;
            std::perror("getrandom");
            std::abort();
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
#endif
}

std::uint32_t systemTickCount() {
#if defined(_WIN32)
    return static_cast<std::uint32_t>(GetTickCount());
#else
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
#endif
}
