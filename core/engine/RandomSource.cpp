#include "engine/RandomSource.h"

#include "platform/SystemRandom.h"

double SecureRandom::next() {
    // 53 random bits: every double in [0, 1) with that spacing is equally likely.
    return static_cast<double>(take<8>() >> 11) * (1.0 / 9007199254740992.0);
}

void SecureRandom::refill() {
    // Keep the unread tail: at most 7 bytes were left over.
    const std::size_t left = buffer_.size() - pos_;
    for (std::size_t i = 0; i < left; ++i) buffer_[i] = buffer_[pos_ + i];
    fillSystemRandom(buffer_.data() + left, buffer_.size() - left);
    pos_ = 0;
}
