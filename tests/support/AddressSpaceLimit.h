#pragma once

// Running code under a limit on the address space (RLIMIT_AS, as `ulimit -v` sets it), POSIX only.
#if !defined(_WIN32)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

// AddressSanitizer reserves terabytes of shadow memory at start: no limit on the address space
// holds under it, so tests of such limits leave it out.
#if defined(__SANITIZE_ADDRESS__)
#define TOKENWERK_ADDRESS_SPACE_LIMITS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOKENWERK_ADDRESS_SPACE_LIMITS 0
#endif
#endif
#if !defined(TOKENWERK_ADDRESS_SPACE_LIMITS)
#define TOKENWERK_ADDRESS_SPACE_LIMITS 1
#endif

// The address space this process maps now (VmSize), in bytes.
inline std::uint64_t mappedBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// Runs `body` in a child process whose address space may grow by `moreBytes` beyond what it maps
// when it starts; its exit status, or 128 + the signal that ended it.
inline int exitStatusUnderAddressLimit(std::uint64_t moreBytes, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{mappedBytes() + moreBytes, RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(120);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#endif
