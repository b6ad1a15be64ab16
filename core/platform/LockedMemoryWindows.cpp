// Locked blocks on Windows: VirtualAlloc'd pages, kept out of the page file by VirtualLock.
#include <windows.h>

#include <new>

#include "core/platform/LockedMemory.h"

namespace {

std::size_t roundedToPages(std::size_t size) {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize ? system.dwPageSize : 4096;
    // Rounds up: with 4096-byte pages, 5000 bytes give 9095 / 4096 = 2 pages, 8192 bytes.
    return (size + page - 1) / page * page;
}

}  // namespace

// An empty buffer still gets one page, as VirtualAlloc refuses a size of zero.
LockedBuffer::LockedBuffer(std::size_t size) : size_(size), mapped_(roundedToPages(size == 0 ? 1 : size)) {
    data_ =
        static_cast<std::uint8_t*>(VirtualAlloc(nullptr, mapped_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!data_) throw std::bad_alloc();
    locked_ = VirtualLock(data_, mapped_) != 0;
    wipeBytes(data_, mapped_);
}

LockedBuffer::~LockedBuffer() {
    // Wiped while still locked: once unlocked, the pages could reach the page file with the secret
    // in them.
    wipeBytes(data_, mapped_);
    if (locked_) VirtualUnlock(data_, mapped_);
    VirtualFree(data_, 0, MEM_RELEASE);
}
