// The program's window tests: the real windows, created in this process and driven by messages.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>

#include "app/framework/OleSession.h"
#include "app/framework/Window.h"
#include "tests/support/SavedRunValue.h"

namespace {

// Each test leaves the start-with-Windows value as it found it, whatever the windows it created
// wrote there: the prefix's next Wine start would otherwise start this suite again.
class RunValueRestorer : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { saved_ = std::make_unique<SavedRunValue>(); }
    void OnTestEnd(const testing::TestInfo&) override { saved_.reset(); }
    std::unique_ptr<SavedRunValue> saved_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new RunValueRestorer);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const OleSession ole;
    Window::registerClass(GetModuleHandleW(nullptr),
                          LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200)));
    return RUN_ALL_TESTS();
}
