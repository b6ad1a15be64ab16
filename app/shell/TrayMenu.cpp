/*
 * Turns a popup from the menu resource into an owner-drawn one. Each item carries the address of a
 * heap record as its item data; the system hands that address back when an item is measured or
 * drawn, and recordOf() matches it against the records held here. build() comes first, as it fixes
 * the metrics, fonts and pictures the drawing uses, and it ends in setAdditions(), which can then
 * be called again whenever the added items change. A record has to outlive the menu item pointing
 * to it, so items are deleted before their records.
 */
#include "app/shell/TrayMenu.h"

#include <versionhelpers.h>

#include <algorithm>
#include <iterator>

#include "app/framework/Dpi.h"
#include "app/resources/resource.h"

namespace {

constexpr COLORREF kDarkBlue = RGB(30, 30, 136);
constexpr COLORREF kLightBlue = RGB(129, 129, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kPictureBackground = RGB(0, 0, 0);  // transparent in the menu pictures
constexpr int kPictureHeight = 20;                     // at 100 %

// DCs from CreateCompatibleDC are freed with DeleteDC, not with ReleaseDC as window DCs are.
struct MemoryDcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
using MemoryDc = UniqueHandle<HDC, MemoryDcDeleter>;

void fill(HDC dc, const RECT& rect, COLORREF colour) {
    const BrushHandle brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush.get());
}

void frame(HDC dc, const RECT& rect, COLORREF colour) {
    const BrushHandle brush(CreateSolidBrush(colour));
    FrameRect(dc, &rect, brush.get());
}

// GRADIENT_FILL_RECT_V runs from top to bottom, GRADIENT_FILL_RECT_H from left to right.
void gradient(HDC dc, const RECT& rect, COLORREF from, COLORREF to, ULONG direction) {
    // TRIVERTEX channels have 16 bits, so the 8-bit value goes into the high byte: 129 becomes 129
    // * 256 = 33024.
    auto vertex = [](LONG x, LONG y, COLORREF colour) {
        return TRIVERTEX{x,
                         y,
                         static_cast<COLOR16>(GetRValue(colour) << 8),
                         static_cast<COLOR16>(GetGValue(colour) << 8),
                         static_cast<COLOR16>(GetBValue(colour) << 8),
                         0};
    };
    TRIVERTEX corners[] = {vertex(rect.left, rect.top, from), vertex(rect.right, rect.bottom, to)};
    // Indices into corners: the upper left vertex and the lower right one.
    GRADIENT_RECT mesh{0, 1};
    GdiGradientFill(dc, corners, 2, &mesh, 1, direction);
}

void line(HDC dc, int fromX, int toX, int y, COLORREF colour) {
    const PenHandle pen(CreatePen(PS_SOLID, 1, colour));
    const ScopedSelect selected(dc, pen.get());
    MoveToEx(dc, fromX, y, nullptr);
    LineTo(dc, toX, y);
}

// Text in one colour on a transparent background; the DC's colour and mode are put back.
void writeText(HDC dc, const std::wstring& text, RECT box, COLORREF colour, UINT format) {
    const COLORREF previousColour = SetTextColor(dc, colour);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousColour);
}

// The stock font's description, a base for fonts that change only some of its fields. The stock
// object itself is not to be deleted.
LOGFONTW variableWidthFont() {
    LOGFONTW font{};
    GetObjectW(GetStockObject(ANSI_VAR_FONT), sizeof font, &font);
    return font;
}

}  // namespace

TrayMenu::TrayMenu() : menu_(LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDM_TRAY_MENU))) {}

// The loaded resource is a menu bar and the popup its first submenu, so the popup is destroyed
// along with menu_. Null when the menu failed to load or destroy() has run; build() and
// setAdditions() then return at once.
HMENU TrayMenu::popup() const {
    return menu_ ? GetSubMenu(menu_.get(), 0) : nullptr;
}

int TrayMenu::pictureFor(int command) {
    switch (command) {
        case IDM_OPEN_MAIN_WINDOW:
            return IDB_MENU_OPEN;
        case IDM_LOCK_UNLOCK:
            return IDB_MENU_LOCK;
        case IDM_GENERATE_AND_COPY:
            return IDB_MENU_GENERATE;
        case IDM_ABOUT:
            return IDB_MENU_ABOUT;
        case IDM_HELP:
            return IDB_MENU_HELP;
        case IDM_EXIT:
            return IDB_MENU_EXIT;
        default:
            return 0;
    }
}

// Expects the menu as loaded: a second call would insert another title strip.
void TrayMenu::build() {
    const HMENU items = popup();
    if (!items) return;
    // A popup menu is drawn at the system's scale.
    dpi_ = dpiOfWindow(nullptr);
    // Starts from the default sizes, not from metrics_, so scaling never compounds. At 144 dpi an
    // item of 20 becomes 30 and the title of 25 becomes 38, as MulDiv rounds. scaledTo() leaves
    // the picture column out, because it depends on a system metric.
    metrics_ = TrayMenuMetrics{}.scaledTo(dpi_);
    metrics_.pictureColumnWidth = GetSystemMetrics(SM_CXMENUCHECK) + scaledToDpi(7, dpi_);

    LOGFONTW band = variableWidthFont();
    // A positive height is that of the character cell, so at 100 % the turned line takes 18 of the
    // band's 25 pixels.
    band.lfHeight = scaledToDpi(18, dpi_);
    band.lfEscapement = band.lfOrientation = 900;  // turned a quarter counter-clockwise
    band.lfItalic = TRUE;
    wcscpy(band.lfFaceName, L"Tahoma");
    bandFont_.reset(CreateFontIndirectW(&band));
    LOGFONTW title = variableWidthFont();
    title.lfWeight = FW_BOLD;
    titleFont_.reset(CreateFontIndirectW(&title));

    // Records are allocated one by one because the menu holds their raw addresses: the vector may
    // grow or be reordered without moving them.
    auto& titleRecord = records_.emplace_back(std::make_unique<MenuItemData>());
    titleRecord->isTitle = true;
    InsertMenuW(items, 0, MF_BYPOSITION | MF_OWNERDRAW | MF_DISABLED, 0,
                reinterpret_cast<LPCWSTR>(titleRecord.get()));

    const int count = GetMenuItemCount(items);
    // Position 0 is the title strip just inserted.
    for (int position = 1; position < count; ++position) {
        wchar_t text[128] = {};
        // Read before ModifyMenuW, which replaces the item's string with the record's address.
        // Text beyond 127 characters is cut off.
        GetMenuStringW(items, position, text, static_cast<int>(std::size(text)), MF_BYPOSITION);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE;
        GetMenuItemInfoW(items, position, TRUE, &info);
        const bool separator = (info.fType & MFT_SEPARATOR) != 0;
        const int picture = separator ? 0 : pictureFor(static_cast<int>(info.wID));
        auto& record = records_.emplace_back(std::make_unique<MenuItemData>(MenuItemData{
            .text = text, .hasPicture = !separator, .pictureId = picture, .isSeparator = separator}));
        // The new flags replace the item's state as well, so every command is enabled afterwards,
        // Lock/Unlock too, which the resource marks as inactive.
        const UINT flags = MF_BYPOSITION | MF_OWNERDRAW | (separator ? MF_SEPARATOR : 0);
        ModifyMenuW(items, position, flags, info.wID, reinterpret_cast<LPCWSTR>(record.get()));
        // Each picture is loaded once, at the size it has in the resource. A failed load leaves an
        // empty handle, which paintPicture() skips.
        if (picture && !pictures_.contains(picture))
            pictures_.emplace(
                picture, BitmapHandle(static_cast<HBITMAP>(LoadImageW(
                             GetModuleHandleW(nullptr), MAKEINTRESOURCEW(picture), IMAGE_BITMAP, 0, 0, 0))));
    }
    // Comes last, since it finds records through the item data set in the loop above and measures
    // the finished popup.
    setAdditions(TrayAdditions{.presets = {L"Default"}});
}

// Enters the record in added_ as well, which is how removeAdditions() tells the program's items
// from those of the resource. The returned address stays valid until the record is erased.
MenuItemData* TrayMenu::addRecord(MenuItemData data) {
    MenuItemData* record = records_.emplace_back(std::make_unique<MenuItemData>(std::move(data))).get();
    added_.push_back(record);
    return record;
}

// Deleting an item with a submenu destroys the submenu too.
void TrayMenu::removeAdditions() {
    const HMENU items = popup();
    // Runs backwards so that a deletion does not shift the items still to be visited.
    for (int position = GetMenuItemCount(items) - 1; position >= 0; --position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        GetMenuItemInfoW(items, position, TRUE, &info);
        const auto* record = reinterpret_cast<const MenuItemData*>(info.dwItemData);
        if (std::find(added_.begin(), added_.end(), record) != added_.end())
            DeleteMenu(items, position, MF_BYPOSITION);
    }
    // After the items, since these records were their item data. This also frees the records of
    // the submenu's items, which went with the submenu. added_ is cleared last because the test
    // reads it.
    std::erase_if(records_, [this](const auto& record) {
        return std::find(added_.begin(), added_.end(), record.get()) != added_.end();
    });
    added_.clear();
}

void TrayMenu::setAdditions(const TrayAdditions& additions) {
    const HMENU items = popup();
    if (!items) return;
    removeAdditions();
    int position = 0;
    // Finds the command the additions follow. If it is at position 4, two presets take 5 and 6 and
    // the submenu goes to 7.
    while (position < GetMenuItemCount(items) &&
           GetMenuItemID(items, position) != static_cast<UINT>(IDM_GENERATE_AND_COPY))
        ++position;
    ++position;
    // Presets that would need an id above IDM_PRESET_LAST are left out. An activePreset beyond the
    // list leaves every preset unchecked.
    for (std::size_t i = 0; i < additions.presets.size() && IDM_PRESET_FIRST + i <= IDM_PRESET_LAST; ++i) {
        const bool active = i == additions.activePreset;
        // hasPicture is set though pictureId stays 0: it reserves the picture cell, where draw()
        // puts the check mark.
        const MenuItemData* record =
            addRecord({.text = additions.presets[i], .hasPicture = true, .checked = active});
        InsertMenuW(items, position++, MF_BYPOSITION | MF_OWNERDRAW | (active ? MF_CHECKED : 0),
                    IDM_PRESET_FIRST + i, reinterpret_cast<LPCWSTR>(record));
    }
    // Once inserted with MF_POPUP below, the submenu belongs to the popup and is destroyed with
    // its item.
    const HMENU recent = CreatePopupMenu();
    const auto subItem = [&](UINT flags, UINT_PTR id, std::wstring text) {
        const MenuItemData* record =
            addRecord({.text = std::move(text), .hasPicture = true, .inSubmenu = true});
        AppendMenuW(recent, MF_OWNERDRAW | flags, id, reinterpret_cast<LPCWSTR>(record));
    };
    for (std::size_t i = 0; i < additions.recentPasswords.size() && IDM_RECENT_FIRST + i <= IDM_RECENT_LAST;
         ++i)
        subItem(0, IDM_RECENT_FIRST + i, additions.recentPasswords[i]);
    // With no history the submenu shows a greyed placeholder, and the clear command is greyed too.
    if (additions.recentPasswords.empty()) subItem(MF_GRAYED, 0, kNoRecentPasswordsText);
    subItem(additions.recentPasswords.empty() ? MF_GRAYED : 0, IDM_RECENT_CLEAR, kClearRecentText);
    const MenuItemData* record = addRecord({.text = kRecentPasswordsText, .hasPicture = true});
    // With MF_POPUP the id argument carries the submenu's handle.
    InsertMenuW(items, position, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(recent),
                reinterpret_cast<LPCWSTR>(record));
    orderRecordsAsShown();
    measureBand();
}

// The records in the order of the popup's items, each submenu's after the popup's.
void TrayMenu::orderRecordsAsShown() {
    // Only the owning pointers move; the records stay at their addresses, so the item data in the
    // menus remains valid.
    std::vector<std::unique_ptr<MenuItemData>> ordered;
    const auto take = [&](HMENU menu) {
        for (int position = 0; position < GetMenuItemCount(menu); ++position) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_DATA;
            GetMenuItemInfoW(menu, position, TRUE, &info);
            const auto found = std::find_if(records_.begin(), records_.end(), [&](const auto& record) {
                // A record already taken leaves a null pointer behind in records_, hence the
                // check.
                return record && reinterpret_cast<ULONG_PTR>(record.get()) == info.dwItemData;
            });
            if (found != records_.end()) ordered.push_back(std::move(*found));
        }
    };
    const HMENU items = popup();
    take(items);
    for (int position = 0; position < GetMenuItemCount(items); ++position)
        if (const HMENU submenu = GetSubMenu(items, position)) take(submenu);
    // Records that matched no item are kept at the end rather than freed.
    for (auto& record : records_)
        if (record) ordered.push_back(std::move(record));
    records_ = std::move(ordered);
}

// Adds up the scaled heights measure() reports, so rounding agrees with the real items. At 96 dpi,
// eight commands and three separators give 8 * 20 + 3 * 6 = 178, and the band ends at 25 + 178 =
// 203. Items of the submenu do not count, as they lie in another window.
void TrayMenu::measureBand() {
    const HMENU items = popup();
    int below = 0;
    for (int position = 0; position < GetMenuItemCount(items); ++position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_FTYPE;
        GetMenuItemInfoW(items, position, TRUE, &info);
        const auto* record = reinterpret_cast<const MenuItemData*>(info.dwItemData);
        if (!record || record->isTitle) continue;
        below += record->isSeparator ? metrics_.separatorHeight : metrics_.itemHeight;
    }
    metrics_.bandBottom = metrics_.bandTop + below;
}

void TrayMenu::destroy() {
    menu_.reset();  // the menu refers to the records: it goes first
    records_.clear();
    added_.clear();
    pictures_.clear();
    bandFont_.reset();
    titleFont_.reset();
}

// Compares addresses without following itemData, so an item of some other menu yields null instead
// of a read through a foreign pointer.
const MenuItemData* TrayMenu::recordOf(ULONG_PTR itemData) const {
    const auto found = std::find_if(records_.begin(), records_.end(), [itemData](const auto& record) {
        return reinterpret_cast<ULONG_PTR>(record.get()) == itemData;
    });
    return found == records_.end() ? nullptr : found->get();
}

int TrayMenu::textWidth(const std::wstring& text) const {
    // WM_MEASUREITEM brings no device context, so the text is measured on the screen's.
    const WindowDc screen(nullptr);
    const ScopedSelect font(screen.get(), GetStockObject(DEVICE_DEFAULT_FONT));
    SIZE size{};
    GetTextExtentPoint32W(screen.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

bool TrayMenu::measure(MEASUREITEMSTRUCT& item) const {
    if (item.CtlType != ODT_MENU) return false;
    const MenuItemData* record = recordOf(item.itemData);
    if (!record) return false;
    if (record->isTitle)
        item.itemHeight = metrics_.titleHeight;
    else if (record->isSeparator)
        item.itemHeight = metrics_.separatorHeight;
    else
        item.itemHeight = metrics_.itemHeight;
    // With a column of 22 and a band of 25, a text of 80 pixels gives 22 + 25 + 100 = 147, and one
    // of 130 gives 177. Submenu items include the band width too, because draw() offsets their
    // text by it all the same.
    item.itemWidth = metrics_.pictureColumnWidth + metrics_.bandWidth +
                     std::max(metrics_.minTextWidth, textWidth(record->text));
    return true;
}

bool TrayMenu::draw(const DRAWITEMSTRUCT& item) const {
    if (item.CtlType != ODT_MENU) return false;
    const MenuItemData* record = recordOf(item.itemData);
    if (!record) return false;

    const HDC dc = item.hDC;
    // From left to right: band, picture cell, text. With left 0, a band of 25 and a column of 22,
    // the cell runs from 26 to 47, the text area starts at 48 and the text itself at 52.
    const auto [left, top, right, bottom] = item.rcItem;
    const int band = metrics_.bandWidth;
    const int column = metrics_.pictureColumnWidth;
    const RECT area{left + band + 1, top, right, bottom};
    const RECT pictureCell{left + band + 1, top, left + band + column, bottom};
    const RECT textArea{left + band + 1 + column, top, right, bottom};
    const RECT textBox{left + band + 5 + column, top, right, bottom};
    // For items with a picture the highlight covers the text area alone, so the picture keeps the
    // menu's background.
    const RECT fillBox = record->hasPicture && !record->isTitle ? textArea : area;

    const bool wholeItem = (item.itemAction & ODA_DRAWENTIRE) != 0;
    const bool selectionChange = (item.itemAction & ODA_SELECT) != 0;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool highlighted = selected && (wholeItem || selectionChange);
    const COLORREF fillColour = systemColour_(highlighted ? COLOR_HIGHLIGHT : COLOR_MENU);
    const COLORREF frameColour = highlighted ? kWhite : systemColour_(COLOR_MENU);
    const COLORREF textColour = systemColour_(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    const bool commandItem = !record->isTitle && !record->isSeparator;

    // Background, band, title and separator are painted only when the whole item is drawn; a mere
    // selection change leaves the band alone.
    if (wholeItem) {
        fill(dc, area, systemColour_(COLOR_MENU));
        if (!record->inSubmenu) paintBand(dc);
        if (record->isTitle) paintTitle(dc, item.rcItem);
        if (record->isSeparator) paintSeparator(dc, area);
    }
    if (highlighted && commandItem && record->hasPicture) {
        // The picture cell stands out: bumped on the right and bottom, etched on the left and top.
        RECT cell = pictureCell;
        // DrawEdge takes a modifiable rectangle, so it works on a copy.
        DrawEdge(dc, &cell, EDGE_BUMP, BF_RIGHT | BF_BOTTOM);
        cell = pictureCell;
        DrawEdge(dc, &cell, EDGE_ETCHED, BF_LEFT | BF_TOP);
    }
    // When the selection leaves, the edges drawn around the picture cell must be wiped; the fill
    // for command items below does not reach that cell.
    if (!selected && selectionChange && !record->isTitle) {
        fill(dc, area, fillColour);
        frame(dc, fillBox, frameColour);
        if (record->hasPicture) fill(dc, pictureCell, fillColour);
    }
    if (commandItem) {
        fill(dc, fillBox, fillColour);
        frame(dc, fillBox, frameColour);
        // Grey wins over the highlight's text colour, and the check mark uses the same colour as
        // the text.
        const COLORREF colour = (item.itemState & ODS_GRAYED) ? systemColour_(COLOR_GRAYTEXT) : textColour;
        writeText(dc, record->text, textBox, colour, DT_SINGLELINE | DT_VCENTER);
        if (record->hasPicture) paintPicture(dc, pictureCell, record->pictureId);
        if (record->checked) paintCheck(dc, pictureCell, colour);
    }
    return true;
}

// The system's menu check mark, in the item's text colour.
void TrayMenu::paintCheck(HDC dc, const RECT& cell, COLORREF colour) const {
    const int size = GetSystemMetrics(SM_CXMENUCHECK);
    // Centres the mark: 15 pixels in a cell from 26 to 47 start at 26 + (21 - 15) / 2 = 29.
    const int left = cell.left + (cell.right - cell.left - size) / 2;
    const int top = cell.top + (cell.bottom - cell.top - size) / 2;
    const MemoryDc mask(CreateCompatibleDC(dc));
    const BitmapHandle shape(CreateBitmap(size, size, 1, 1, nullptr));
    // Declared after the bitmap and the DC, so it is destroyed first and the bitmap is deselected
    // before being deleted.
    const ScopedSelect selected(mask.get(), shape.get());
    RECT box{0, 0, size, size};
    DrawFrameControl(mask.get(), &box, DFC_MENU, DFCS_MENUCHECK);
    // The mask is black where the mark is: the brush goes there, the item stays elsewhere.
    const BrushHandle brush(CreateSolidBrush(colour));
    const ScopedSelect paint(dc, brush.get());
    // Copying from a monochrome bitmap turns its 0 bits into the text colour and its 1 bits into
    // the background colour. Black and white are needed for the mask to work bit by bit in the
    // raster operation; the DC's own colours would tint the result.
    const COLORREF previousText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF previousBack = SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, left, top, size, size, mask.get(), 0, 0,
           0x00B8074A);  // PSDPxax: brush where the mask is black
    SetBkColor(dc, previousBack);
    SetTextColor(dc, previousText);
}

// The band runs beside the commands, from the bottom of the title strip to the bottom of the
// popup, whichever item is being drawn: the menu's device context is not clipped to the item.
void TrayMenu::paintBand(HDC dc) const {
    const RECT band{0, metrics_.bandTop, metrics_.bandWidth, metrics_.bandBottom};
    // The gradient spans the full band every time. Filling just the current item's part would
    // restart the colours at each item.
    gradient(dc, band, kDarkBlue, kLightBlue, GRADIENT_FILL_RECT_V);
    const ScopedSelect font(dc, bandFont_.get());
    writeText(dc, kMakerName, RECT{0, metrics_.bandTop, metrics_.bandWidth - 1, metrics_.bandBottom}, kWhite,
              DT_SINGLELINE | DT_BOTTOM);
}

void TrayMenu::paintTitle(HDC dc, const RECT& item) const {
    // Covers the full item, including the width the band takes further down.
    gradient(dc, item, kDarkBlue, kLightBlue, GRADIENT_FILL_RECT_H);
    {
        const ScopedSelect font(dc, titleFont_.get());
        writeText(dc, kTitleText, item, kWhite, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    frame(dc, item, kDarkBlue);
}

void TrayMenu::paintSeparator(HDC dc, const RECT& area) const {
    fill(dc, area, systemColour_(COLOR_MENU));
    // A dark line with a light one below looks engraved. In a separator from 100 to 106 they lie
    // at 103 and 104.
    const int middle = area.top + (area.bottom - area.top) / 2;
    line(dc, area.left + 2, area.right - 2, middle, systemColour_(COLOR_3DDKSHADOW));
    line(dc, area.left + 2, area.right - 2, middle + 1, systemColour_(COLOR_3DHILIGHT));
}

void TrayMenu::paintPicture(HDC dc, const RECT& cell, int pictureId) const {
    const auto found = pictures_.find(pictureId);
    // Also the way out for commands without a picture, whose id 0 is never a key in pictures_.
    if (found == pictures_.end() || !found->second) return;
    BITMAP size{};
    GetObjectW(found->second.get(), sizeof size, &size);
    const MemoryDc source(CreateCompatibleDC(dc));
    const ScopedSelect picture(source.get(), found->second.get());
    // Stretches the picture to the column width and the scaled height. Black pixels are skipped,
    // so a picture cannot show pure black.
    GdiTransparentBlt(dc, cell.left, cell.top, metrics_.pictureColumnWidth, scaledToDpi(kPictureHeight, dpi_),
                      source.get(), 0, 0, size.bmWidth, size.bmHeight, kPictureBackground);
}

UINT TrayMenu::popupFlags(bool windowsVersionFour) {
    return windowsVersionFour ? TPM_RIGHTALIGN | TPM_BOTTOMALIGN
                              : TPM_BOTTOMALIGN | TPM_HORNEGANIMATION | TPM_VERNEGANIMATION;
}

void TrayMenu::show(HWND owner) const {
    POINT cursor{};
    GetCursorPos(&cursor);
    // The owner has to be in the foreground, or the popup stays open when the user clicks outside
    // it.
    SetForegroundWindow(owner);
    // TPM_RETURNCMD is not set, so the chosen command reaches the owner as WM_COMMAND. The owner
    // also receives the measure and draw messages, which it has to pass on to measure() and
    // draw().
    TrackPopupMenu(popup(), popupFlags(!IsWindowsVersionOrGreater(5, 0, 0)), cursor.x, cursor.y, 0, owner,
                   nullptr);
    // Without a message after it, the popup would not close when the user clicks elsewhere.
    PostMessageW(owner, WM_NULL, 0, 0);
}
