#include "core/platform/ProcessorFeatures.h"

#include <cstddef>  // names the C library (__GLIBC__)

#if defined(__x86_64__) || defined(_M_X64)
#include <cpuid.h>
#define TOKENWERK_X86 1
#endif
#if defined(TOKENWERK_X86) && defined(__GLIBC__) && __has_include(<sys/platform/x86.h>)
// glibc 2.36's header is C's: its inline readers return _Bool.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#define TOKENWERK_GLIBC_FEATURES 1
#endif

namespace {

#if defined(TOKENWERK_X86)
unsigned familyOf(unsigned leaf1Eax) {
    const unsigned base = (leaf1Eax >> 8) & 0xF;
    return base + (base == 0xF ? (leaf1Eax >> 20) & 0xFF : 0);
}

bool amdDesign() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __get_cpuid(0, &eax, &ebx, &ecx, &edx);
    return ebx == 0x68747541u /* "Auth"enticAMD */ || ebx == 0x6F677948u /* "Hygo"nGenuine */;
}
#endif

#if defined(TOKENWERK_GLIBC_FEATURES)
// glibc's "active" answers already weigh what the system saves; only an old AMD's family needs
// the vendor, asked then.
ProcessorFeatures askCLibrary() {
    ProcessorFeatures features;
    features.avx2 = CPU_FEATURE_ACTIVE(AVX2);
    features.avx512f = features.avx2 && CPU_FEATURE_ACTIVE(AVX512F);
    features.bmi2 = CPU_FEATURE_ACTIVE(BMI2);
    const unsigned leaf1Eax =
        __x86_get_cpuid_feature_leaf(CPUID_INDEX_1)->cpuid_array[cpuid_register_index_eax];
    features.slowBitDeposit = features.bmi2 && familyOf(leaf1Eax) < 0x19 && amdDesign();
    return features;
}
#endif

}  // namespace

ProcessorFeatures askProcessor() {
    ProcessorFeatures features;
#if defined(TOKENWERK_X86)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx) || eax < 7) return features;
    __get_cpuid(1, &eax, &ebx, &ecx, &edx);
    const unsigned family = familyOf(eax);
    const bool osSavesVectors = (ecx >> 27) & 1, avx = (ecx >> 28) & 1;
    unsigned low = 0, high = 0;
    if (osSavesVectors) __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx);
    features.bmi2 = (ebx >> 8) & 1;
    features.slowBitDeposit = features.bmi2 && family < 0x19 && amdDesign();
    // The system saves the YMM halves (bits 1, 2), and for AVX-512 the mask and upper ZMM state (5-7).
    features.avx2 = avx && (low & 0x6) == 0x6 && ((ebx >> 5) & 1);
    features.avx512f = features.avx2 && (low & 0xE0) == 0xE0 && ((ebx >> 16) & 1);
#endif
    return features;
}

const ProcessorFeatures& processorFeatures() {
#if defined(TOKENWERK_GLIBC_FEATURES)
    static const ProcessorFeatures features = askCLibrary();
#else
    static const ProcessorFeatures features = askProcessor();
#endif
    return features;
}
