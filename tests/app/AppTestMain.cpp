// The program's window tests: the real windows, created in this process and driven by messages.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include "app/framework/OleSession.h"
#include "app/framework/Window.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const OleSession ole;
    Window::registerClass(GetModuleHandleW(nullptr),
                          LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200)));
    return RUN_ALL_TESTS();
}
