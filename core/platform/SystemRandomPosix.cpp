// The system's random bytes and tick count on POSIX systems.
#include <sys/random.h>

#include <cerrno>
#include <chrono>

#include "core/platform/FileSystem.h"
#include "core/platform/SystemRandom.h"
#include "core/platform/SystemRandomFailure.h"

void fillSystemRandom(std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = getrandom(data, size, 0);
        if (got < 0) {
            // A signal came before any bytes were delivered; the same request is made again.
            if (errno == EINTR) continue;
            endOnSystemRandomFailure("getrandom: " + platform::reasonOfErrno(errno));
        }
        // getrandom may deliver fewer bytes than asked, so the loop goes on with the rest.
        data += got;
        size -= static_cast<std::size_t>(got);
    }
}

std::uint32_t systemTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps to zero after about 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
