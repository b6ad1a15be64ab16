// A password typed into a box is read into strings on its way to the core: each copy is wiped
// before its memory is freed or reused.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/framework/DataExchange.h"
#include "app/framework/Text.h"

namespace {

constexpr int kBoxId = 100;

// A window with one edit box, as a page holds its password boxes.
struct BoxHost {
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    HWND box = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_PASSWORD, 0, 0, 200, 20, host,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBoxId)),
                               GetModuleHandleW(nullptr), nullptr);
    ~BoxHost() { DestroyWindow(host); }
};

template <typename Text>
bool allZero(const Text& text, std::size_t from) {
    for (std::size_t i = from; i < text.capacity(); ++i)
        if (text.data()[i] != 0) return false;
    return true;
}

}  // namespace

TEST(TypedPasswords, WipingAStringClearsEveryCharacterItHolds) {
    std::string ansi = "a typed password long enough to live on the heap";
    std::wstring wide = L"a typed password long enough to live on the heap";
    wipeText(ansi);
    wipeText(wide);
    EXPECT_TRUE(ansi.empty());
    EXPECT_TRUE(wide.empty());
    EXPECT_TRUE(allZero(ansi, 0));
    EXPECT_TRUE(allZero(wide, 0));
}

// The member keeps its memory and takes the new text over the wiped old one: nothing of the old
// password stays behind the new one's end.
TEST(TypedPasswords, ABoxReadIntoItsMemberLeavesNothingOfTheOldText) {
    struct Case {
        const char* name;
        const wchar_t* typed;
    };
    for (const Case c : {Case{"a short new text", L"new"}, Case{"an empty box", L""},
                         Case{"a longer text that still fits", L"the second typed password, longer"}}) {
        SCOPED_TRACE(c.name);
        BoxHost window;
        std::string member = "the first password typed into the box, a long one";
        member.reserve(80);
        DataExchange exchange;
        exchange.text(kBoxId, member);
        SetWindowTextW(window.box, c.typed);
        const char* const memory = member.data();
        exchange.fromControls(window.host);
        EXPECT_EQ(member, narrow(c.typed));
        ASSERT_EQ(member.data(), memory) << "the old text's memory was handed back unwiped";
        EXPECT_TRUE(allZero(member, member.size())) << "the old text shows past the new one's end";
    }
}
