#include <gtest/gtest.h>

#include "core/engine/BitSelect.h"
#include "core/platform/ProcessorFeatures.h"

namespace {

// The answers read from the C library are the processor's own, asked with CPUID.
TEST(ProcessorFeatures, AgreeWithTheProcessorsOwnAnswers) {
    const ProcessorFeatures& used = processorFeatures();
    const ProcessorFeatures asked = askProcessor();
    EXPECT_EQ(used.avx2, asked.avx2);
    EXPECT_EQ(used.avx512f, asked.avx512f);
    EXPECT_EQ(used.bmi2, asked.bmi2);
    EXPECT_EQ(used.slowBitDeposit, asked.slowBitDeposit);
    EXPECT_FALSE(asked.avx512f && !asked.avx2);
#if defined(TOKENWERK_BIT_DEPOSIT)
    EXPECT_EQ(bitselect::hasFastBitDeposit(), asked.bmi2 && !asked.slowBitDeposit);
#endif
}

}  // namespace
