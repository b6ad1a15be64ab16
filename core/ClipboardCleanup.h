#pragma once

#include <cstdint>
#include <optional>

// When to empty the clipboard after the program put one secret on it: once the delay has passed,
// and at exit, but only while the clipboard still holds the program's copy. The clipboard's
// sequence number tells: every later copy, the user's or another program's, changes it, and
// such a copy is never emptied. Times are milliseconds of a steady clock. The caller asks with the
// clipboard already open, so that no other copy can come between the comparison and the empty.
class ClipboardCleanup {
  public:
    // A single secret was put on the clipboard, which then had `sequence`; with a delay of 0 (Off)
    // nothing is pending.
    void secretCopied(std::uint32_t sequence, std::uint64_t now, std::int32_t delaySeconds);
    // The program put something else on the clipboard (many lines): that is the user's to keep.
    void otherCopied() { pending_.reset(); }
    // Nothing is to be emptied any more (the option was turned off).
    void forget() { pending_.reset(); }

    bool pending() const { return pending_.has_value(); }
    // When the pending clean-up falls due.
    std::optional<std::uint64_t> dueAt() const;

    // At a timer tick: true when the clipboard is to be emptied now. A clean-up that fell due is
    // done with either way: emptied while the copy is still ours, else left alone.
    bool emptyNow(std::uint64_t now, std::uint32_t currentSequence);
    // At exit: true when the pending copy is still on the clipboard and is to be emptied.
    bool emptyAtExit(std::uint32_t currentSequence);

  private:
    struct Pending {
        std::uint32_t sequence;
        std::uint64_t due;
    };
    std::optional<Pending> pending_;
};
