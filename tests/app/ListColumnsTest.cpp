// Every list's columns are as wide as the window's scale makes its text: each heading and each
// cell fits its column at 100, 150 and 200 % (the scale test runs the first check at each), and a
// move to a monitor of another scale rescales every column.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/framework/Dpi.h"
#include "app/resources/resource.h"
#include "app/shell/AppMessages.h"
#include "tests/app/DialogScript.h"
#include "tests/app/ProgramWindow.h"

namespace {

// Room a list view leaves around a text in a column: its margins on both sides.
constexpr int kTextMarginsAt100 = 12;

std::vector<int> columnWidths(HWND list) {
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    std::vector<int> widths;
    const int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < count; ++column)
        widths.push_back(static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0)));
    return widths;
}

std::wstring headingOf(HWND list, int column) {
    wchar_t text[128] = {};
    LVCOLUMNW item{};
    item.mask = LVCF_TEXT;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&item));
    return text;
}

std::wstring cellOf(HWND list, int row, int column) {
    wchar_t text[256] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

// The width of `text` in `window`'s font.
int textWidth(HWND window, const std::wstring& text) {
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

std::string narrow(const std::wstring& text) {
    return {text.begin(), text.end()};
}

// What of `list` is cut off: every heading and cell wider than its column, with the room it needs.
std::vector<std::string> cutOff(HWND list, UINT dpi) {
    std::vector<std::string> cut;
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int margins = scaledToDpi(kTextMarginsAt100, dpi);
    const std::vector<int> widths = columnWidths(list);
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        const auto check = [&](HWND drawnBy, const std::wstring& text, int extra) {
            const int needed = textWidth(drawnBy, text) + margins + extra;
            if (needed > widths[static_cast<std::size_t>(column)])
                cut.push_back("\"" + narrow(text) + "\" needs " + std::to_string(needed) + " of " +
                              std::to_string(widths[static_cast<std::size_t>(column)]));
        };
        check(header, headingOf(list, column), 0);
        // The first column of a list with check boxes shares its room with the box.
        const bool boxes = (SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES) != 0;
        const int box = column == 0 && boxes ? GetSystemMetrics(SM_CXSMICON) + scaledToDpi(4, dpi) : 0;
        for (int row = 0; row < rows; ++row) check(list, cellOf(list, row, column), box);
    }
    return cut;
}

struct ListCase {
    const char* name;
    int pageId;  // 0: the set editor, opened by the rules page's Add
    int listId;
};
const ListCase kLists[] = {
    {"rules page", kPageRules, IDC_RULES_LIST},
    {"stored passwords page", kPageStoredPasswords, IDC_STORED_LIST},
    {"set editor", 0, IDC_SET_LIST},
};

// Runs `check` on the case's list as the program shows it.
void withList(ProgramWindow& program, const ListCase& c, const std::function<void(HWND)>& check) {
    if (c.pageId) {
        ASSERT_EQ(program.switchTo(c.pageId), 0);
        check(GetDlgItem(program.window->page(c.pageId)->hwnd(), c.listId));
        return;
    }
    ASSERT_EQ(program.switchTo(kPageRules), 0);
    const HWND rules = program.window->page(kPageRules)->hwnd();
    // Modify on the first set, so the list shows its characters.
    ListView_SetItemState(GetDlgItem(rules, IDC_RULES_LIST), 0, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    DialogScript script;
    script.then(L"Add/Modify Characters Set", [&](HWND editor) {
        check(GetDlgItem(editor, c.listId));
        PostMessageW(editor, WM_COMMAND, IDCANCEL, 0);
    });
    press(rules, IDC_RULES_MODIFY);
    EXPECT_TRUE(script.finished()) << "the set editor opened";
}

}  // namespace

TEST(ListColumns, EveryHeadingAndCellFitsItsColumnAtTheScaleTheProgramRunsAt) {
    ProgramWindow program;
    program.prepare([](SavedSettings&, StoredPasswordList& list) {
        list.push_back({"alice@example.org", "Tr0ub4dor&3", "https://example.org/"});
    });
    MainWindow& window = program.start();
    const UINT dpi = window.dpi();
    std::printf("list columns at %u %%:", dpi * 100 / 96);
    for (const ListCase& c : kLists) {
        withList(program, c, [&](HWND list) {
            ASSERT_TRUE(list) << c.name;
            for (int width : columnWidths(list)) std::printf(" %d", width);
            std::printf(" (%s);", c.name);
            for (const std::string& cut : cutOff(list, dpi))
                ADD_FAILURE() << c.name << " at " << dpi << ": " << cut;
        });
    }
    std::printf("\n");
}

TEST(ListColumns, AMoveToAMonitorOfAnotherScaleRescalesEveryColumn) {
    ProgramWindow program;
    MainWindow& window = program.start();
    const UINT from = window.dpi(), to = from * 2;
    std::vector<std::vector<int>> before;
    for (const ListCase& c : kLists)
        if (c.pageId) withList(program, c, [&](HWND list) { before.push_back(columnWidths(list)); });
    RECT rect{};
    GetWindowRect(window.hwnd(), &rect);
    RECT suggested{rect.left, rect.top, rect.left + 2 * (rect.right - rect.left),
                   rect.top + 2 * (rect.bottom - rect.top)};
    SendMessageW(window.hwnd(), WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    std::size_t i = 0;
    for (const ListCase& c : kLists) {
        if (!c.pageId) continue;
        withList(program, c, [&](HWND list) {
            const std::vector<int> after = columnWidths(list);
            ASSERT_EQ(after.size(), before[i].size()) << c.name;
            for (std::size_t column = 0; column < after.size(); ++column)
                EXPECT_EQ(after[column], rescaled(before[i][column], from, to))
                    << c.name << ", column " << column;
        });
        ++i;
    }
}
