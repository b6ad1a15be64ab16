#pragma once

// Looks into every block of memory given back through operator delete while a watch runs, for a
// secret that should have been wiped first. The test executable's operators new and delete are
// replaced (with malloc and free, so a sanitizer still checks every block): include this header in
// exactly one file of an executable.
#if !defined(_WIN32)

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace freed_memory {

inline std::atomic<bool> watching{false};
inline char secret[64];
inline std::size_t secretSize = 0;
inline std::atomic<int> blocksHoldingIt{0};

inline void inspect(void* block) {
    if (!block || !watching.load(std::memory_order_relaxed)) return;
    const std::size_t size = malloc_usable_size(block);
    if (size >= secretSize && memmem(block, size, secret, secretSize)) ++blocksHoldingIt;
}

inline void* allocate(std::size_t size) {
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

inline void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    if (void* block = std::aligned_alloc(align, (size + align - 1) / align * align)) return block;
    throw std::bad_alloc();
}

}  // namespace freed_memory

// Counts the blocks given back while it lives that still hold `secret` (at most 64 bytes).
class FreedMemoryWatch {
  public:
    explicit FreedMemoryWatch(std::string_view secret) {
        freed_memory::secretSize = std::min(secret.size(), sizeof freed_memory::secret);
        std::memcpy(freed_memory::secret, secret.data(), freed_memory::secretSize);
        freed_memory::blocksHoldingIt = 0;
        freed_memory::watching = true;
    }
    ~FreedMemoryWatch() { freed_memory::watching = false; }
    FreedMemoryWatch(const FreedMemoryWatch&) = delete;
    FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;

    int blocksHoldingTheSecret() const { return freed_memory::blocksHoldingIt; }
};

void* operator new(std::size_t size) {
    return freed_memory::allocate(size);
}
void* operator new[](std::size_t size) {
    return freed_memory::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return freed_memory::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return freed_memory::allocateAligned(size, alignment);
}
void operator delete(void* block) noexcept {
    freed_memory::inspect(block);
    std::free(block);
}
void operator delete[](void* block) noexcept {
    freed_memory::inspect(block);
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    freed_memory::inspect(block);
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    freed_memory::inspect(block);
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    freed_memory::inspect(block);
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    freed_memory::inspect(block);
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    freed_memory::inspect(block);
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    freed_memory::inspect(block);
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    freed_memory::inspect(block);
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    freed_memory::inspect(block);
    std::free(block);
}

#endif
