// The header-tip list: one tip per column heading, following the columns when they are resized.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "app/framework/HeaderTipList.h"

namespace {

struct ColumnCase {
    const wchar_t* heading;
    int width;
};
constexpr ColumnCase kColumns[] = {{L"N", 30}, {L"Name/Login", 120}, {L"Min number", 110}};

// Builds a real report list with three columns for each test, so the tips are measured against a
// live header.
class HeaderTipListTest : public testing::Test {
  protected:
    void SetUp() override {
        host_ = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        HWND control = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 380,
                                       180, host_, nullptr, GetModuleHandleW(nullptr), nullptr);
        list_.attach(control);
        // The tips are attached while the header is still empty; a column gets its tip only when
        // addColumnTip is called for it.
        list_.attachTips();
        for (int i = 0; i < 3; ++i) {
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            // LVCOLUMNW has no const text pointer, but inserting a column only reads the text.
            column.pszText = const_cast<wchar_t*>(kColumns[i].heading);
            column.cx = kColumns[i].width;
            SendMessageW(control, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        }
    }
    // Destroying the host takes its child list along.
    void TearDown() override { DestroyWindow(host_); }

    // The tool of `column`'s heading: its rectangle and text; false when there is none.
    bool tool(int column, RECT& rect, std::wstring& text) const {
        wchar_t buffer[128] = {};
        TTTOOLINFOW info{};
        info.cbSize = sizeof(info);
        info.hwnd = list_.header();
        // Tool ids are the column index plus one, so column 0 is tool 1.
        info.uId = static_cast<UINT_PTR>(column) + 1;
        // The message copies the tip text into this buffer, so the tips of these tests must fit in
        // 128 characters.
        info.lpszText = buffer;
        if (!SendMessageW(list_.tips(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info))) return false;
        rect = info.rect;
        text = buffer;
        return true;
    }
    int headerHeight() const {
        RECT client{};
        GetClientRect(list_.header(), &client);
        // A client rectangle starts at zero, so its bottom is the height.
        return client.bottom;
    }

    HWND host_ = nullptr;
    HeaderTipList list_;
};

TEST_F(HeaderTipListTest, EachHeadingGetsATipCoveringItsColumn) {
    ASSERT_NE(list_.tips(), nullptr);
    EXPECT_EQ(SendMessageW(list_.tips(), TTM_GETMAXTIPWIDTH, 0, 0), 100);
    EXPECT_TRUE(list_.addColumnTip(0, L"N"));
    EXPECT_TRUE(list_.addColumnTip(1, L"Name tip"));
    EXPECT_TRUE(list_.addColumnTip(2));  // no text: the heading itself

    struct Expected {
        int left, right;
        const wchar_t* text;
    };
    // The edges are running sums of the widths 30, 120 and 110, giving 0, 30, 150 and 260.
    const Expected expected[] = {{0, 30, L"N"}, {30, 150, L"Name tip"}, {150, 260, L"Min number"}};
    for (int column = 0; column < 3; ++column) {
        RECT rect{};
        std::wstring text;
        ASSERT_TRUE(tool(column, rect, text)) << column;
        EXPECT_EQ(rect.left, expected[column].left) << column;
        EXPECT_EQ(rect.right, expected[column].right) << column;
        EXPECT_EQ(rect.top, 0) << column;
        EXPECT_EQ(rect.bottom, headerHeight()) << column;
        EXPECT_EQ(text, expected[column].text) << column;
    }
    EXPECT_EQ(SendMessageW(list_.tips(), TTM_GETTOOLCOUNT, 0, 0), 3);
}

TEST_F(HeaderTipListTest, AColumnBeyondTheHeaderIsRefused) {
    EXPECT_FALSE(list_.addColumnTip(3, L"none"));
    EXPECT_FALSE(list_.addColumnTip(-1, L"none"));
    // With three columns only 0 to 2 are valid, and a refused call must not leave a tool behind.
    EXPECT_EQ(SendMessageW(list_.tips(), TTM_GETTOOLCOUNT, 0, 0), 0);
}

TEST_F(HeaderTipListTest, ResizingAColumnMovesTheTipsAfterIt) {
    for (int column = 0; column < 3; ++column) list_.addColumnTip(column, kColumns[column].heading);
    // Column 0 grows from 30 to 70, so all later edges move by 40: column 2 goes from 150 to 190
    // on the left and from 260 to 300 on the right.
    SendMessageW(list_.hwnd(), LVM_SETCOLUMNWIDTH, 0, 70);

    RECT rect{};
    std::wstring text;
    ASSERT_TRUE(tool(0, rect, text));
    EXPECT_EQ(rect.right, 70);
    ASSERT_TRUE(tool(2, rect, text));
    EXPECT_EQ(rect.left, 190);
    EXPECT_EQ(rect.right, 300);
    EXPECT_EQ(text, L"Min number");
}

}  // namespace
