#include <windows.h>

#include "app/shell/Application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Application application(Application::portableFolderFromCommandLine(GetCommandLineW()));
    application.InitInstance();
    return 0;
}
