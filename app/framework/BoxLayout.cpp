/*
 * Builds a message box around its text when the dialog opens. onInitDialog puts the text into a
 * rich edit control, counts its lines and derives the heights of text, frame and window from that
 * count. The subclass adds its buttons through placeButtons, once the text height is known and
 * before the window gets its final size.
 */
#include "app/framework/BoxLayout.h"

#include <richedit.h>

#include "app/framework/Placement.h"
#include "app/framework/RichEdit.h"

BoxLayout::BoxLayout(int templateId, std::wstring caption, std::wstring frameTitle, std::wstring text,
                     int iconId)
    : Dialog(templateId),
      text_(std::move(text)),
      caption_(std::move(caption)),
      frameTitle_(std::move(frameTitle)),
      icon_(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconId), IMAGE_ICON, 16,
                                          16, LR_DEFAULTCOLOR))) {}

BOOL BoxLayout::onInitDialog() {
    // The rich edit class has to be registered before createTextArea can create such a control,
    // and font_ has to exist by then because createTextArea hands it to the control.
    loadRichEdit();
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.get()));
    SetWindowTextW(hwnd(), caption_.c_str());
    font_.reset(CreateFontW(11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                            L"MS Sans Serif"));

    textArea_ = createTextArea(RECT{15, 20, 265, 100}, 0);
    const int lineHeight = measureLineHeight(textArea_);
    SetWindowTextW(textArea_, text_.c_str());
    // Wrapped lines count too, and an empty text still counts as one. Three lines of 13 pixels
    // make a textHeight of 39, a frame 69 high and a client area 99 high.
    const auto lines = static_cast<int>(SendMessageW(textArea_, EM_GETLINECOUNT, 0, 0));
    const int textHeight = lines * lineHeight;
    MoveWindow(textArea_, 15, 20, 265, textHeight, TRUE);
    if (lines == 1) {
        // One line is centred across the full width of the frame.
        DestroyWindow(textArea_);
        // createTextArea takes corners where MoveWindow takes a size: 15 to 280 is again 265 wide,
        // and the 20 added to the bottom offsets the top.
        textArea_ = createTextArea(RECT{15, 20, 280, textHeight + 20}, ES_CENTER | ES_READONLY);
        SetWindowTextW(textArea_, text_.c_str());
    }

    frame_ = CreateWindowExW(0, L"BUTTON", frameTitle_.c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 5, 0,
                             285, textHeight + 30, hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(-1)),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(frame_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    placeButtons(textHeight);

    RECT window{}, client{};
    GetWindowRect(hwnd(), &window);
    GetClientRect(hwnd(), &client);
    // Caption and borders, added back below because SetWindowPos sets the outer size.
    const int frameHeight = (window.bottom - window.top) - (client.bottom - client.top);
    SetWindowPos(hwnd(), nullptr, 0, 0, 300, textHeight + frameHeight + 60, SWP_NOZORDER | SWP_NOACTIVATE);
    centreOnOwner(hwnd());
    return TRUE;
}

HWND BoxLayout::createTextArea(const RECT& rect, DWORD extraStyle) {
    const HWND area = CreateWindowExW(
        0, RICHEDIT_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_DISABLED | ES_MULTILINE | extraStyle, rect.left,
        rect.top, rect.right - rect.left, rect.bottom - rect.top, hwnd(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextAreaId)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(area, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    // Black text although the control is disabled, on the dialog's own background.
    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR;
    format.crTextColor = RGB(0, 0, 0);
    // With CFM_COLOR in the mask, leaving CFE_AUTOCOLOR out makes crTextColor count instead of the
    // system's text colour.
    format.dwEffects = 0;
    SendMessageW(area, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    SendMessageW(area, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
    return area;
}

int BoxLayout::measureLineHeight(HWND textArea) const {
    WindowDc dc(textArea);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    return metrics.tmHeight + metrics.tmExternalLeading;
}
