/*
 * Reports whether the bit deposit instruction is worth using; false where the build lacks it.
 */
#include "core/engine/BitSelect.h"

#include "core/platform/ProcessorFeatures.h"

namespace bitselect {

bool hasFastBitDeposit() {
#if defined(TOKENWERK_BIT_DEPOSIT)
    const ProcessorFeatures& features = processorFeatures();
    return features.bmi2 && !features.slowBitDeposit;
#else
    return false;
#endif
}

}  // namespace bitselect
