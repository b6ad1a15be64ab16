#include "app/framework/Page.h"

#include "app/framework/ListColumns.h"

namespace {

using DialogDpiChangeBehavior = BOOL(WINAPI*)(HWND, int, int);
constexpr int kDialogScalingOff = 0x0001;  // DDC_DISABLE_ALL

}  // namespace

// The page scales itself (dpiChanged), from the main window's WM_DPICHANGED, so that its anchors,
// its measures and its own fonts change in the same step as its controls; the dialog manager's
// own scaling of a dialog would come at a moment of its choosing and undo the widened boxes.
// Looked up rather than linked: Windows before 10 version 1703 do not scale dialogs.
void Page::takeOverDpiScaling() const {
    static const auto setBehavior = reinterpret_cast<DialogDpiChangeBehavior>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetDialogDpiChangeBehavior")));
    if (setBehavior && hwnd()) setBehavior(hwnd(), kDialogScalingOff, kDialogScalingOff);
}

HFONT Page::font() const {
    if (scaledFont_) return scaledFont_.get();
    return reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0));
}

// Every control keeps its place and size in proportion; the controls in the dialog font take the
// font made for the new scale (those with a font of their own are the page's to redo, in
// onDpiChanged); what the page measured and anchored is scaled alike.
void Page::dpiChanged(UINT dpi) {
    if (dpi == 0 || dpi == dpi_ || !hwnd()) return;
    const UINT old = dpi_;
    const auto scale = [&](LONG length) { return static_cast<LONG>(rescaled(length, old, dpi)); };

    const HFONT oldFont = font();
    LOGFONTW description{};
    GetObjectW(oldFont, sizeof description, &description);
    description.lfHeight = scale(description.lfHeight);
    FontHandle newFont(CreateFontIndirectW(&description));

    for (HWND child = GetWindow(hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&rect), 2);
        MoveWindow(child, scale(rect.left), scale(rect.top), scale(rect.right) - scale(rect.left),
                   scale(rect.bottom) - scale(rect.top), FALSE);
        if (newFont && reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)) == oldFont)
            SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(newFont.get()), FALSE);
    }
    if (newFont) scaledFont_ = std::move(newFont);  // the old one is let go only once no control uses it

    templateSize_ = {scale(templateSize_.cx), scale(templateSize_.cy)};
    anchors_.rescale(old, dpi);
    rescaleListColumns(hwnd(), old, dpi);
    dpi_ = dpi;
    onDpiChanged(old);
    RECT client{};
    GetClientRect(hwnd(), &client);
    anchors_.apply(hwnd(), client.right, client.bottom);
}
