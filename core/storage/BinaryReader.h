#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Reads the data files' little-endian fields from bytes in memory. Never reads past the end: a
// read that does not fit marks the reader failed and returns zero or empty, and a string length
// is checked against the bytes left before anything is allocated.
class BinaryReader {
  public:
    explicit BinaryReader(std::string_view bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    std::size_t position() const { return pos_; }

    std::int32_t int32() {
        if (!need(4)) return 0;
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(bytes_[pos_ + static_cast<std::size_t>(i)]);
        pos_ += 4;
        return static_cast<std::int32_t>(value);
    }
    std::uint8_t u8() {
        if (!need(1)) return 0;
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    std::string string() {
        const std::int32_t length = int32();
        if (length < 0 || !need(static_cast<std::size_t>(length))) {
            ok_ = false;
            return {};
        }
        std::string text(bytes_.substr(pos_, static_cast<std::size_t>(length)));
        pos_ += static_cast<std::size_t>(length);
        return text;
    }
    std::string_view raw(std::size_t count) {
        if (!need(count)) return {};
        const std::string_view view = bytes_.substr(pos_, count);
        pos_ += count;
        return view;
    }

  private:
    bool need(std::size_t count) {
        if (ok_ && count <= remaining()) return true;
        ok_ = false;
        return false;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Builds the data files' fields.
class BinaryWriter {
  public:
    void int32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    }
    void u8(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void string(std::string_view text) {
        int32(static_cast<std::int32_t>(text.size()));
        bytes_.append(text);
    }
    void raw(std::string_view bytes) { bytes_.append(bytes); }
    // Room for `size` bytes at once: a text of secrets grown piece by piece would leave shorter
    // copies of itself in the memory it gave back.
    void reserve(std::size_t size) { bytes_.reserve(size); }
    const std::string& bytes() const { return bytes_; }
    std::string take() { return std::move(bytes_); }

  private:
    std::string bytes_;
};
