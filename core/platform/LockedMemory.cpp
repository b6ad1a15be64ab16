#include "core/platform/LockedMemory.h"

#include <cstdlib>
#include <new>

#if defined(_WIN32)
// The memory calls the core needs on Windows, declared here so that the portable core never
// includes the Windows headers. MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE, MEM_RELEASE.
extern "C" __declspec(dllimport) void* __stdcall VirtualAlloc(void* address, std::size_t size,
                                                              unsigned long type, unsigned long protect);
extern "C" __declspec(dllimport) int __stdcall VirtualFree(void* address, std::size_t size,
                                                           unsigned long type);
extern "C" __declspec(dllimport) int __stdcall VirtualLock(void* address, std::size_t size);
extern "C" __declspec(dllimport) int __stdcall VirtualUnlock(void* address, std::size_t size);
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

void wipeBytes(void* data, std::size_t size) {
    volatile std::uint8_t* bytes = static_cast<volatile std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

void wipeString(std::string& text) {
    // Growing to the capacity writes no new buffer, and makes every byte of the one there ours.
    text.resize(text.capacity());
    wipeBytes(text.data(), text.size());
    text.clear();
}

namespace {

std::size_t roundedToPages(std::size_t size) {
#if defined(_WIN32)
    const std::size_t page = 4096;
#else
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
    return (size + page - 1) / page * page;
}

}  // namespace

LockedBuffer::LockedBuffer(std::size_t size) : size_(size), mapped_(roundedToPages(size == 0 ? 1 : size)) {
#if defined(_WIN32)
    data_ = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, mapped_, 0x1000 | 0x2000, 0x04));
    if (!data_) throw std::bad_alloc();
    locked_ = VirtualLock(data_, mapped_) != 0;
#else
    void* mapped = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<std::uint8_t*>(mapped);
    locked_ = mlock(data_, mapped_) == 0;
#if defined(MADV_DONTDUMP)
    madvise(data_, mapped_, MADV_DONTDUMP);
#endif
#endif
    wipeBytes(data_, mapped_);
}

LockedBuffer::~LockedBuffer() {
    wipeBytes(data_, mapped_);
#if defined(_WIN32)
    if (locked_) VirtualUnlock(data_, mapped_);
    VirtualFree(data_, 0, 0x8000);
#else
    if (locked_) munlock(data_, mapped_);
    munmap(data_, mapped_);
#endif
}
