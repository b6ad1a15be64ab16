#include <windows.h>

#include "app/framework/Text.h"
#include "app/shell/Application.h"
#include "app/system/InstallationFolder.h"
#include "core/ProductName.h"
#include "core/platform/SystemRandom.h"

namespace {

// A failing secure generator ends the process (nothing is made without it): the window program has
// no standard error to say why on, so the system's own box says it, from whichever thread failed.
void reportSystemRandomFailure(const char* message) {
    MessageBoxW(nullptr, widen(message).c_str(), kProductNameW, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    setSystemRandomFailureReport(reportSystemRandomFailure);
    Application application(portableFolderFromCommandLine(GetCommandLineW()));
    application.InitInstance();
    return 0;
}
