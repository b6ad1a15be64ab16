// The start-with-Windows value the tests and benchmarks find is the one they leave, although every
// program window they start writes its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/app/ProgramWindow.h"
#include "tests/support/SavedRunValue.h"

namespace {

// Puts three states of the start value in the registry in turn, lets a program window overwrite
// each inside a scope, and checks that leaving the scope brings back the same type and bytes. In
// that scope the saved value is constructed before the window and so destroyed after it. Values
// are built with their closing zero counted: two characters give (2 + 1) * 2 = 6 bytes on Windows.
SavedRunValue::Value runValueOf(DWORD type, const std::wstring& text) {
    SavedRunValue::Value value{type, std::vector<BYTE>((text.size() + 1) * sizeof(wchar_t))};
    std::memcpy(value.bytes.data(), text.c_str(), value.bytes.size());
    return value;
}

// Deleting first makes nullopt leave no value at all.
void putRunValue(const std::optional<SavedRunValue::Value>& value) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKeyPath, kRunValueName);
    if (value)
        RegSetKeyValueW(HKEY_CURRENT_USER, kRunKeyPath, kRunValueName, value->type, value->bytes.data(),
                        static_cast<DWORD>(value->bytes.size()));
}

}  // namespace

TEST(SavedRunValue, TheValueFoundIsPutBackAfterAProgramWindowWroteItsOwn) {
    struct Case {
        const char* name;
        std::optional<SavedRunValue::Value> found;
    };
    const Case cases[] = {
        {"none", std::nullopt},
        {"another copy's", runValueOf(REG_SZ, L"\"C:\\Program Files\\Elsewhere\\QuillbrookTokenwerk.exe\"")},
        {"unexpanded", runValueOf(REG_EXPAND_SZ, L"\"%LOCALAPPDATA%\\Programs\\QuillbrookTokenwerk.exe\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putRunValue(c.found);
        // Two empty optionals compare equal, so this covers the case without a value too.
        ASSERT_EQ(SavedRunValue::read(), c.found);
        {
            const SavedRunValue saved;
            ProgramWindow program;
            program.prepare([](SavedSettings& s) { s.startWithWindows = true; });
            program.start();
            // The window's Settings page wrote this suite's own start command.
            const auto written = SavedRunValue::read();
            ASSERT_TRUE(written);
            // The window writes REG_SZ, so the unexpanded case also needs its type put back.
            EXPECT_EQ(*written, runValueOf(REG_SZ, startCommandOfThisProgram()));
        }
        EXPECT_EQ(SavedRunValue::read(), c.found);
    }
    putRunValue(std::nullopt);
}
