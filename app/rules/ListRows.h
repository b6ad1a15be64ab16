#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Report-view list chores shared by the rules page and the characters set editor.

// Appends a column with its heading, width in pixels at 100 % and alignment (LVCFMT_CENTER, LVCFMT_LEFT).
void appendListColumn(HWND list, int column, const wchar_t* heading, int width, int alignment);
// Appends a row whose item data is `data` and whose first column shows `text`; returns its index.
int appendListRow(HWND list, LPARAM data, const std::wstring& text = {});
void setListCell(HWND list, int row, int column, const std::wstring& text);
// The item data of the selected rows, from the first row to the last.
std::vector<std::int32_t> selectedItemData(HWND list);
// The item data of the first selected row; -1 when none is selected.
std::int32_t firstSelectedItemData(HWND list);
