/*
 * Decides when a copied secret should be removed from the clipboard, without touching a clipboard
 * or a clock: tests pass in the time in milliseconds and the clipboard's sequence number. The copy
 * counts as ours only while that number is the one given to secretCopied.
 */
#include "core/ClipboardCleanup.h"

#include <gtest/gtest.h>

TEST(ClipboardCleanup, EmptiesOnlyAfterTheDelayAndOnlyWhatIsStillOurs) {
    const struct {
        const char* what;
        std::int32_t delaySeconds;
        std::uint64_t tickAt;
        std::uint32_t sequenceAtTick;
        bool emptied;
        bool stillPending;
    } cases[] = {
        {"before the delay", 30, 29'999, 5, false, true},
        {"at the delay, still ours", 30, 30'000, 5, true, false},
        {"after the delay, another copy since", 30, 31'000, 6, false, false},
        {"delay off", 0, 1'000'000, 5, false, false},
        {"short delay", 10, 10'000, 5, true, false},
    };
    for (const auto& c : cases) {
        ClipboardCleanup cleanup;
        cleanup.secretCopied(5, 0, c.delaySeconds);
        EXPECT_EQ(cleanup.emptyNow(c.tickAt, c.sequenceAtTick), c.emptied) << c.what;
        // A changed sequence number ends the wait without emptying, and a delay of 0 never starts
        // one.
        EXPECT_EQ(cleanup.pending(), c.stillPending) << c.what;
    }
}

TEST(ClipboardCleanup, AtExitEmptiesAPendingCopyThatIsStillOurs) {
    ClipboardCleanup cleanup;
    cleanup.secretCopied(9, 100, 120);
    // The start is in milliseconds and the delay in seconds: 100 + 120 * 1000 = 120,100.
    EXPECT_EQ(cleanup.dueAt(), 120'100u);
    EXPECT_FALSE(cleanup.emptyAtExit(10));
    // Copied again because the call at exit is final, even when it answers no.
    cleanup.secretCopied(9, 100, 120);
    EXPECT_TRUE(cleanup.emptyAtExit(9));
    EXPECT_FALSE(cleanup.emptyAtExit(9)) << "done once";
}

TEST(ClipboardCleanup, ACopyOfManyLinesOrANewSecretReplacesWhatWasPending) {
    ClipboardCleanup cleanup;
    cleanup.secretCopied(1, 0, 10);
    cleanup.otherCopied();
    EXPECT_FALSE(cleanup.pending());
    EXPECT_FALSE(cleanup.emptyAtExit(1));

    cleanup.secretCopied(1, 0, 10);
    cleanup.secretCopied(3, 5'000, 10);  // a second secret starts the delay again
    // The first copy would be due now; the second moved the time to 5,000 + 10,000 = 15,000.
    EXPECT_FALSE(cleanup.emptyNow(10'000, 3));
    EXPECT_TRUE(cleanup.emptyNow(15'000, 3));
}
