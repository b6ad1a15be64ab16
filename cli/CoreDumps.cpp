#include "cli/CoreDumps.h"

#if defined(__linux__)
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

void keepSecretsOutOfCoreDumps() {
#if defined(__linux__)
    // Not dumpable: no core file, and no other process of the user may read this one's memory. The
    // core size limit of 0 holds for what the tool may start as well (the flag is reset by exec).
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
#endif
    // Windows writes no dump of a crashing process unless the machine's owner configured Windows
    // Error Reporting to keep local dumps; that choice is theirs, so nothing is changed there.
}
