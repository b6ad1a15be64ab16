#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/engine/GeneratorLimits.h"
#include "core/platform/LockedMemory.h"

// The last passwords the hot key produced, newest first, held only in locked memory: never in a
// string that could be copied, paged out or left behind. Clearing wipes them.
class PasswordHistory {
  public:
    static constexpr std::size_t kCapacity = 10;
    static constexpr std::size_t kLongest = static_cast<std::size_t>(kPasswordLengthRange.high);

    PasswordHistory();

    // Adds one password made at `time` (seconds since the epoch); the oldest of a full history
    // goes. A password longer than any the generator makes is not kept.
    void add(std::string_view password, std::int64_t time);
    // Adds every line of a job's text (each ended by CR LF), in the order they were made.
    void addLines(std::string_view jobText, std::int64_t time);

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Entry 0 is the newest. The view is valid until the history changes.
    std::string_view password(std::size_t index) const;
    std::int64_t time(std::size_t index) const;

    // Wipes every entry.
    void clear();
    bool memoryLocked() const { return buffer_.locked(); }

  private:
    std::size_t slotOf(std::size_t index) const { return (newest_ + kCapacity - index) % kCapacity; }

    LockedBuffer buffer_;
    std::array<std::size_t, kCapacity> lengths_{};
    std::array<std::int64_t, kCapacity> times_{};
    std::size_t newest_ = kCapacity - 1;
    std::size_t count_ = 0;
};
