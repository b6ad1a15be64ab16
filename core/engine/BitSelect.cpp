/*
 * Asks the processor, through CPUID, whether inWordByDeposit is worth using; builds without that
 * function answer false.
 */
#include "core/engine/BitSelect.h"

#if defined(TOKENWERK_BIT_DEPOSIT)
#include <cpuid.h>
#endif

namespace bitselect {

bool hasFastBitDeposit() {
#if defined(TOKENWERK_BIT_DEPOSIT)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx) || eax < 7) return false;
    // Worked out now because the next query overwrites ebx.
    const bool amdDesign = ebx == 0x68747541u /* "Auth"enticAMD */ || ebx == 0x6F677948u /* "Hygo"nGenuine */;
    __get_cpuid(1, &eax, &ebx, &ecx, &edx);
    // The extended family counts only when the base family is 0xF: 0xF + 0xA gives 0x19.
    const unsigned family = ((eax >> 8) & 0xF) + (((eax >> 8) & 0xF) == 0xF ? (eax >> 20) & 0xFF : 0);
    __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx);
    const bool bmi2 = (ebx >> 8) & 1;
    return bmi2 && !(amdDesign && family < 0x19);
#else
    return false;
#endif
}

}  // namespace bitselect
