#include "app/shell/MainToolbar.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/framework/Dpi.h"
#include "app/shell/AppMessages.h"

namespace {

// The pictures' size at 100 %.
constexpr int kImageWidth = 40;
constexpr int kImageHeight = 32;
// Pictures in image-list order; 31 is the blank picture of the gaps.
constexpr int kBitmaps[] = {IDB_TOOLBAR_TOOLS, IDB_TOOLBAR_HELP, IDB_TOOLBAR_GAP, IDB_TOOLBAR_LOCK,
                            IDB_TOOLBAR_GAP,   IDB_TOOLBAR_SAVE, IDB_TOOLBAR_EXIT};
// Text indices of the toolbar's string list.
constexpr const wchar_t kTexts[] = L"Tools\0Help\0Separator\0Lock\0Separator\0Save\0Exit\0Unlock\0";
constexpr int kLockText = 3;
// Last in the string list, so that the other texts keep the same index as their button.
constexpr int kUnlockText = 7;
constexpr int kLockButtonIndex = 3;
constexpr int kCommandButtons[] = {IDM_TOOLBAR_TOOLS, IDM_TOOLBAR_HELP, IDM_TOOLBAR_SAVE, IDM_TOOLBAR_LOCK,
                                   IDM_TOOLBAR_EXIT};

struct ButtonKey {
    int command;
    const wchar_t* key;
};
// The keys of the main window (MainWindowKeys.cpp) that run a button's command.
constexpr ButtonKey kButtonKeys[] = {
    {IDM_TOOLBAR_HELP, L"F1"}, {IDM_TOOLBAR_LOCK, L"Ctrl+L"}, {IDM_TOOLBAR_SAVE, L"Ctrl+S"}};

TBBUTTON button(int image, int command, BYTE state, INT_PTR text) {
    TBBUTTON b{};
    b.iBitmap = image;
    b.idCommand = command;
    b.fsState = state;
    b.fsStyle = BTNS_BUTTON;
    b.iString = text;
    return b;
}

// The pictures for `dpi`: bitmap art stays sharp only when each of its pixels becomes a whole
// square of pixels, so it grows in whole steps (twice its size from 200 %) and stays as drawn
// below.
int pictureScale(UINT dpi) {
    // Integer division does the rounding down: with a default of 96, 144 gives 1 and 240 gives 2.
    // The lower bound keeps a smaller dpi from giving pictures of size 0.
    return std::max(1, static_cast<int>(dpi / kDefaultDpi));
}

ImageListHandle toolbarPictures(UINT dpi) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const int width = kImageWidth * pictureScale(dpi);
    const int height = kImageHeight * pictureScale(dpi);
    ImageListHandle images(ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 9, 0));
    for (int id : kBitmaps) {
        BitmapHandle picture(static_cast<HBITMAP>(
            LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, width, height, LR_DEFAULTCOLOR)));
        // Pure blue becomes transparent. The list copies the pixels, so each bitmap can be freed
        // at the end of its turn.
        ImageList_AddMasked(images.get(), picture.get(), RGB(0, 0, 255));
    }
    return images;
}

}  // namespace

void MainToolbar::create(HWND parent, UINT dpi) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    images_ = toolbarPictures(dpi);
    toolbar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kToolbarId)), instance, nullptr);
    SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_.get()));
    SendMessageW(toolbar_, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(kTexts));
    const TBBUTTON buttons[] = {
        button(0, IDM_TOOLBAR_TOOLS, TBSTATE_ENABLED, 0),
        button(1, IDM_TOOLBAR_HELP, TBSTATE_ENABLED, 1),
        button(I_IMAGENONE, IDM_TOOLBAR_GAP, TBSTATE_INDETERMINATE, -1),
        button(3, IDM_TOOLBAR_LOCK, TBSTATE_ENABLED, kLockText),
        button(I_IMAGENONE, IDM_TOOLBAR_GAP, TBSTATE_INDETERMINATE, -1),
        button(5, IDM_TOOLBAR_SAVE, TBSTATE_ENABLED, 5),
        button(6, IDM_TOOLBAR_EXIT, TBSTATE_ENABLED, 6),
    };
    SendMessageW(toolbar_, TB_ADDBUTTONSW, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
    SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
    press(IDM_TOOLBAR_TOOLS);
}

void MainToolbar::setScale(UINT dpi) {
    ImageListHandle images = toolbarPictures(dpi);
    SendMessageW(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.get()));
    // The toolbar does not own its image list. The old one is freed here, after the toolbar has
    // switched to the new one; the other order would leave it drawing from a destroyed list.
    images_ = std::move(images);
    SendMessageW(toolbar_, TB_SETBUTTONSIZE, 0, 0);
    SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
}

void MainToolbar::releaseAll() {
    // The gaps are left out, as they are never pressed.
    for (int command : kCommandButtons) SendMessageW(toolbar_, TB_CHECKBUTTON, command, FALSE);
}

void MainToolbar::press(int command) {
    releaseAll();
    SendMessageW(toolbar_, TB_CHECKBUTTON, command, TRUE);
}

bool MainToolbar::isPressed(int command) const {
    return SendMessageW(toolbar_, TB_ISBUTTONCHECKED, command, 0) != 0;
}

void MainToolbar::showLockText(bool locked) {
    TBBUTTON current{};
    SendMessageW(toolbar_, TB_GETBUTTON, kLockButtonIndex, reinterpret_cast<LPARAM>(&current));
    // The button is taken out and put back at the same index with its copied record, so picture,
    // command and pressed state survive and only the text index differs.
    SendMessageW(toolbar_, TB_DELETEBUTTON, kLockButtonIndex, 0);
    current.iString = locked ? kUnlockText : kLockText;
    SendMessageW(toolbar_, TB_INSERTBUTTONW, kLockButtonIndex, reinterpret_cast<LPARAM>(&current));
}

std::wstring MainToolbar::buttonText(int index) const {
    TBBUTTON current{};
    SendMessageW(toolbar_, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&current));
    wchar_t text[64] = {};
    // The low word is the buffer size in characters, the high word the text index. A gap's -1
    // matches no string, so the zeroed buffer yields an empty text.
    SendMessageW(toolbar_, TB_GETSTRINGW, MAKEWPARAM(std::size(text), current.iString),
                 reinterpret_cast<LPARAM>(text));
    return text;
}

std::wstring MainToolbar::tip(int command) const {
    const auto index = static_cast<int>(SendMessageW(toolbar_, TB_COMMANDTOINDEX, command, 0));
    if (index < 0) return L"";
    std::wstring text = buttonText(index);
    for (const ButtonKey& key : kButtonKeys)
        if (key.command == command) text += std::wstring(L" (") + key.key + L")";
    return text;
}

bool MainToolbar::onTipRequest(NMHDR& header) const {
    if (header.code != TTN_GETDISPINFOW) return false;
    const HWND tips = reinterpret_cast<HWND>(SendMessageW(toolbar_, TB_GETTOOLTIPS, 0, 0));
    if (!tips || header.hwndFrom != tips) return false;
    auto& request = reinterpret_cast<NMTTDISPINFOW&>(header);
    tipText_ = tip(static_cast<int>(header.idFrom));
    request.lpszText = tipText_.data();
    request.hinst = nullptr;
    return true;
}

LRESULT MainToolbar::onCustomDraw(NMTBCUSTOMDRAW& draw) const {
    if (draw.nmcd.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
    RECT client{};
    GetClientRect(toolbar_, &client);
    // In a client area 600 wide and 60 high this is rows 56 and 57, shadow above highlight. The
    // extra pixel on the right puts the right edge at x = 600, just outside, so it is clipped and
    // the line runs to the border.
    RECT line{client.left, client.bottom - 4, client.right + 1, client.bottom - 2};
    // Shadow on the top and left edges, highlight on the bottom and right: an etched line.
    BrushHandle shadow(CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW)));
    BrushHandle highlight(CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT)));
    RECT top{line.left, line.top, line.right, line.top + 1},
        left{line.left, line.top, line.left + 1, line.bottom};
    RECT bottom{line.left, line.bottom - 1, line.right, line.bottom},
        right{line.right - 1, line.top, line.right, line.bottom};
    FillRect(draw.nmcd.hdc, &top, shadow.get());
    FillRect(draw.nmcd.hdc, &left, shadow.get());
    FillRect(draw.nmcd.hdc, &bottom, highlight.get());
    FillRect(draw.nmcd.hdc, &right, highlight.get());
    // The toolbar then paints its buttons as usual and sends no per-button drawing notices.
    return CDRF_DODEFAULT;
}
