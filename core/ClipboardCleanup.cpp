/*
 * Keeps at most one pending clean-up, the clipboard sequence number with its due time, and only
 * answers whether to empty; the caller does the emptying.
 */
#include "core/ClipboardCleanup.h"

void ClipboardCleanup::secretCopied(std::uint32_t sequence, std::uint64_t now, std::int32_t delaySeconds) {
    if (delaySeconds <= 0) {
        pending_.reset();
        return;
    }
    // Replaces any earlier clean-up. Widened before multiplying, so a long delay cannot overflow
    // 32 bits: 30 seconds adds 30000.
    pending_ = Pending{sequence, now + static_cast<std::uint64_t>(delaySeconds) * 1000};
}

std::optional<std::uint64_t> ClipboardCleanup::dueAt() const {
    if (!pending_) return std::nullopt;
    return pending_->due;
}

bool ClipboardCleanup::emptyNow(std::uint64_t now, std::uint32_t currentSequence) {
    if (!pending_ || now < pending_->due) return false;
    const bool stillOurs = currentSequence == pending_->sequence;
    // Cleared whatever the answer, so one copy yields true at most once.
    pending_.reset();
    return stillOurs;
}

bool ClipboardCleanup::emptyAtExit(std::uint32_t currentSequence) {
    if (!pending_) return false;
    const bool stillOurs = currentSequence == pending_->sequence;
    pending_.reset();
    return stillOurs;
}
