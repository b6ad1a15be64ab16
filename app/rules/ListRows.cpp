/*
 * Wraps the list-view messages that fill a report list and read its selection. A row is appended
 * first and setListCell then writes into it by index. The number stored with a row by
 * appendListRow is what the selection functions return, so a row is known by its data and not by
 * its position.
 */
#include "app/rules/ListRows.h"

#include <commctrl.h>

#include "app/framework/ListColumns.h"

void appendListColumn(HWND list, int column, const wchar_t* heading, int width, int alignment) {
    LVCOLUMNW item{};
    item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    item.fmt = alignment;
    item.cx = scaledColumnWidth(list, width);
    // The structure also serves for reading text, hence the non-const pointer; inserting only
    // reads it.
    item.pszText = const_cast<wchar_t*>(heading);
    item.iSubItem = column;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
}

int appendListRow(HWND list, LPARAM data, const std::wstring& text) {
    LVITEMW item{};
    item.mask = LVIF_PARAM | LVIF_TEXT;
    // The count is the index after the last row: with three rows the new one asks for index 3. A
    // failed insertion returns -1.
    item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<wchar_t*>(text.c_str());
    item.lParam = data;
    return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void setListCell(HWND list, int row, int column, const std::wstring& text) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

namespace {
std::int32_t itemData(HWND list, int row) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // Only the low 32 bits survive in a 64-bit build, so the stored data must fit an int32. A
    // failed read yields 0.
    return static_cast<std::int32_t>(item.lParam);
}
}  // namespace

std::vector<std::int32_t> selectedItemData(HWND list) {
    std::vector<std::int32_t> data;
    // The search begins after the given row, so -1 includes row 0. With rows 1 and 4 selected the
    // calls give 1, 4 and then -1.
    for (int row =
             static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
         row != -1;
         row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED)))
        data.push_back(itemData(list, row));
    return data;
}

std::int32_t firstSelectedItemData(HWND list) {
    const int row =
        static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return row == -1 ? -1 : itemData(list, row);
}
