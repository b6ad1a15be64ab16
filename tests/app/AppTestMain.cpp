// The program's window tests: the real windows, created in this process and driven by messages.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "app/framework/Window.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    OleInitialize(nullptr);
    LoadLibraryW(L"riched20.dll");
    Window::registerClass(GetModuleHandleW(nullptr),
                          LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200)));
    const int result = RUN_ALL_TESTS();
    OleUninitialize();
    return result;
}
