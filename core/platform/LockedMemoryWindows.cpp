#include "core/platform/LockedMemory.h"

// VirtualLock and VirtualUnlock, declared here so that the portable core never includes the
// Windows headers.
extern "C" __declspec(dllimport) int __stdcall VirtualLock(void* address, unsigned long long size);
extern "C" __declspec(dllimport) int __stdcall VirtualUnlock(void* address, unsigned long long size);

namespace platform {

bool lockInMemory(void* data, std::size_t size) {
    return VirtualLock(data, size) != 0;
}

void unlockFromMemory(void* data, std::size_t size) {
    VirtualUnlock(data, size);
}

void wipeMemory(void* data, std::size_t size) {
    volatile unsigned char* bytes = static_cast<unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

}  // namespace platform
