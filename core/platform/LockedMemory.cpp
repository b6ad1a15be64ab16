// The wiping every system shares; the locked blocks themselves are in LockedMemoryWindows.cpp and
// LockedMemoryPosix.cpp.
#include "core/platform/LockedMemory.h"

void wipeBytes(void* data, std::size_t size) {
    // A store through volatile counts as observable behaviour, so it stays even when the memory is
    // released right after.
    volatile std::uint8_t* bytes = static_cast<volatile std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

void wipeString(std::string& text) {
    // Growing to the capacity writes no new buffer, and makes every byte of the one there ours.
    text.resize(text.capacity());
    wipeBytes(text.data(), text.size());
    text.clear();
}
