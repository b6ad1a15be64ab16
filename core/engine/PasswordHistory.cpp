/*
 * Keeps passwords in a ring of fixed-size slots inside one buffer, with lengths and times in
 * parallel arrays under the same slot number. Adding advances `newest_` and overwrites the oldest
 * slot once full; reading counts back from it.
 */
#include "core/engine/PasswordHistory.h"

#include <cstring>

PasswordHistory::PasswordHistory() : buffer_(kCapacity * kLongest) {}

void PasswordHistory::add(std::string_view password, std::int64_t time) {
    if (password.empty() || password.size() > kLongest) return;
    newest_ = (newest_ + 1) % kCapacity;
    std::uint8_t* slot = buffer_.data() + newest_ * kLongest;
    // Wipes the whole slot, since a shorter password would leave the tail of the old one behind.
    wipeBytes(slot, kLongest);
    std::memcpy(slot, password.data(), password.size());
    lengths_[newest_] = password.size();
    times_[newest_] = time;
    if (count_ < kCapacity) ++count_;
}

void PasswordHistory::addLines(std::string_view jobText, std::int64_t time) {
    while (!jobText.empty()) {
        const std::size_t end = jobText.find("\r\n");
        add(jobText.substr(0, end), time);
        // Stops after an unterminated last line; `npos + 2` would wrap to 1.
        if (end == std::string_view::npos) break;
        jobText.remove_prefix(end + 2);
    }
}

std::string_view PasswordHistory::password(std::size_t index) const {
    if (index >= count_) return {};
    // With `newest_` at 2, index 3 is slot (2 + 10 - 3) % 10 = 9.
    const std::size_t slot = slotOf(index);
    return {reinterpret_cast<const char*>(buffer_.data() + slot * kLongest), lengths_[slot]};
}

std::int64_t PasswordHistory::time(std::size_t index) const {
    return index < count_ ? times_[slotOf(index)] : 0;
}

void PasswordHistory::clear() {
    buffer_.wipe();
    lengths_.fill(0);
    times_.fill(0);
    newest_ = kCapacity - 1;
    count_ = 0;
}
