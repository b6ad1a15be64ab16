// libcrypto's archive asks the processor for its features from the program's start-up code, half a
// dozen CPUID instructions, each a trip to the hypervisor on a virtual machine: the cost of a
// short run of a command that never encrypts. The statically linked tool is linked with
// --wrap=OPENSSL_cpuid_setup, so every call of libcrypto's probe lands here: the first, made by
// the start-up code before main, is skipped; any later one, made by OPENSSL_init_crypto before the
// first cipher is used, runs the probe (which itself runs once).

// The linker names the wrapped function and the wrapper so.
extern "C" void __real_OPENSSL_cpuid_setup();  // NOLINT(bugprone-reserved-identifier)

extern "C" void __wrap_OPENSSL_cpuid_setup() {  // NOLINT(bugprone-reserved-identifier)
    static bool startUpCallSkipped = false;
    if (!startUpCallSkipped) {
        startUpCallSkipped = true;
        return;
    }
    __real_OPENSSL_cpuid_setup();
}
