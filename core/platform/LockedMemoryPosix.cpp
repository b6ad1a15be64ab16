// Locked blocks on POSIX: anonymous mappings kept out of swap by mlock and out of core dumps.
#include <sys/mman.h>
#include <unistd.h>

#include <new>

#include "core/platform/LockedMemory.h"

namespace {

std::size_t roundedToPages(std::size_t size) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

}  // namespace

LockedBuffer::LockedBuffer(std::size_t size) : size_(size), mapped_(roundedToPages(size == 0 ? 1 : size)) {
    void* mapped = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<std::uint8_t*>(mapped);
    locked_ = mlock(data_, mapped_) == 0;
#if defined(MADV_DONTDUMP)
    madvise(data_, mapped_, MADV_DONTDUMP);
#endif
    wipeBytes(data_, mapped_);
}

LockedBuffer::~LockedBuffer() {
    wipeBytes(data_, mapped_);
    if (locked_) munlock(data_, mapped_);
    munmap(data_, mapped_);
}
