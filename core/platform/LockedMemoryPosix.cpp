/*
 * Thin wrappers over mlock, munlock and explicit_bzero, a zeroing call the compiler may not drop
 * as a dead store.
 */
#include "core/platform/LockedMemory.h"

#include <sys/mman.h>

#include <cstring>

namespace platform {

bool lockInMemory(void* data, std::size_t size) {
    return ::mlock(data, size) == 0;
}

void unlockFromMemory(void* data, std::size_t size) {
    ::munlock(data, size);
}

void wipeMemory(void* data, std::size_t size) {
    ::explicit_bzero(data, size);
}

}  // namespace platform
