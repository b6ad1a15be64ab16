/*
 * Starts the application with the folder taken from the command line and always returns 0.
 */
#include <windows.h>

#include "app/shell/Application.h"
#include "app/system/InstallationFolder.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Application application(portableFolderFromCommandLine(GetCommandLineW()));
    application.InitInstance();
    return 0;
}
