#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Overwrites `size` bytes with zeros in a way the compiler may not leave out.
void wipeBytes(void* data, std::size_t size);

// Overwrites every byte `text` holds, its unused capacity too (where a longer text it held before
// may remain), and leaves it empty.
void wipeString(std::string& text);

// A text that holds a secret (a typed password, a decrypted list): wiped when it goes. Moving it
// leaves the source to be wiped by its own end.
struct WipedString {
    std::string text;

    WipedString() = default;
    explicit WipedString(std::string secret) : text(std::move(secret)) {}
    WipedString(WipedString&&) = default;
    WipedString& operator=(WipedString&& other) noexcept {
        wipeString(text);
        text = std::move(other.text);
        return *this;
    }
    WipedString(const WipedString&) = delete;
    WipedString& operator=(const WipedString&) = delete;
    ~WipedString() { wipeString(text); }
};

// A fixed block of memory for secrets that are held a while: the system is asked to keep it out
// of the page file (VirtualLock, mlock) and out of core dumps, and it is wiped before it is given
// back. When the system refuses to lock it (a small lock limit) the block still works and is still
// wiped; locked() says which.
class LockedBuffer {
  public:
    explicit LockedBuffer(std::size_t size);
    ~LockedBuffer();
    LockedBuffer(const LockedBuffer&) = delete;
    LockedBuffer& operator=(const LockedBuffer&) = delete;

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool locked() const { return locked_; }

    void wipe() { wipeBytes(data_, size_); }

  private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;
    bool locked_ = false;
};
