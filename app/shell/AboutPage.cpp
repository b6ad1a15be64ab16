/*
 * Shows the name and version texts, opens the web page when the link is clicked, and paints the
 * picture. The constructor builds the texts and binds them to their controls; onInitDialog copies
 * them over once the controls exist. Clicks arrive through onCommand, while painting, link colours
 * and the cursor go through onMessage.
 */
#include "app/shell/AboutPage.h"

#include <cstdio>

#include "app/framework/Handles.h"
#include "app/framework/Shell.h"

namespace {

// A failure of the shell to open the address is not reported: the address is on the page to copy.
void openWithShell(HWND owner, const wchar_t* verb, const wchar_t* address, int show) {
    shellExecute(owner, verb, address, show);
}

std::string formatVersion() {
    char text[64] = {};
    std::snprintf(text, sizeof text, "Version %d.%d version", TOKENWERK_VERSION_MAJOR,
                  TOKENWERK_VERSION_MINOR);
    return text;
}

}  // namespace

// versionText_ must stay declared before nameAndVersionText_, which is built from it: members are
// initialised in declaration order.
AboutPage::AboutPage()
    : Page(kTemplate, kDescriptor),
      versionText_(formatVersion()),
      nameAndVersionText_(std::string(kProductName) + " " + versionText_),
      shellOpen_(openWithShell) {
    exchange_.text(IDC_ABOUT_NAME_VERSION, nameAndVersionText_);
    exchange_.text(IDC_ABOUT_VERSION, versionText_);
}

BOOL AboutPage::onInitDialog() {
    Page::onInitDialog();
    exchange_.toControls(hwnd());
    return TRUE;
}

bool AboutPage::onCommand(int id, int code, HWND control) {
    if (id == IDC_ABOUT_LINK && code == STN_CLICKED) {
        shellOpen_(hwnd(), L"open", L"" TOKENWERK_WEB_ADDRESS, SW_SHOWNORMAL);
        return true;
    }
    return Page::onCommand(id, code, control);
}

INT_PTR AboutPage::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            paintPicture();
            return TRUE;
        case WM_CTLCOLORSTATIC:
            return staticColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_SETCURSOR:
            if (reinterpret_cast<HWND>(wParam) != item(IDC_ABOUT_LINK)) return FALSE;
            SetCursor(handCursor_);
            // A dialog procedure's TRUE only says the message was handled; this result is what
            // stops Windows from setting the arrow cursor again.
            SetWindowLongPtrW(hwnd(), DWLP_MSGRESULT, TRUE);
            return TRUE;
        default:
            return Page::onMessage(message, wParam, lParam);
    }
}

// The dialog's own colours for every static control; the link's text is blue on them.
INT_PTR AboutPage::staticColours(HDC dc, HWND control) {
    // FALSE leaves the other static controls to the dialog's default colours.
    if (control != item(IDC_ABOUT_LINK)) return FALSE;
    SetTextColor(dc, kLinkColour);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
}

void AboutPage::paintPicture() {
    // Painting begins before the picture is loaded, so a failed load still validates the window
    // and WM_PAINT does not keep returning.
    PaintDc paint(hwnd());
    BitmapHandle picture(static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_ABOUT_PICTURE), IMAGE_BITMAP, 0, 0, 0)));
    if (!picture) return;
    const HDC memory = CreateCompatibleDC(paint.get());
    {
        // The inner scope takes the bitmap out of the memory DC before that DC is deleted.
        ScopedSelect select(memory, picture.get());
        // Pure blue pixels are skipped, so the dialog shows through; the picture keeps its size,
        // reaching from (10, 150) to (406, 313).
        GdiTransparentBlt(paint.get(), kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight, memory, 0, 0,
                          kPictureWidth, kPictureHeight, kTransparentColour);
    }
    DeleteDC(memory);
}
