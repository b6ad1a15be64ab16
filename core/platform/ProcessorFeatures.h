#pragma once

// What the processor and the system offer the vector and bit paths, asked once, on first use (the
// compiler's own check would have a constructor ask a dozen questions at every start). On a
// virtual machine every CPUID instruction is a trip to the hypervisor, a few microseconds each:
// where the C library has already asked (glibc does at every start), its answers are read instead.
struct ProcessorFeatures {
    bool avx2 = false;     // with the system saving the YMM state
    bool avx512f = false;  // with the system saving the mask and ZMM state
    bool bmi2 = false;
    // AMD's designs before Zen 3 (family 0x19) run BMI2's bit deposit in microcode.
    bool slowBitDeposit = false;
};

// The answers for this processor, asked on first use.
const ProcessorFeatures& processorFeatures();

// The same asked of the processor itself with CPUID, for the systems whose C library keeps no
// answers, and for checking those that do.
ProcessorFeatures askProcessor();
