#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "app/framework/DataExchange.h"
#include "app/framework/Page.h"
#include "app/resources/resource.h"

// The About page: the program's name and version, a line about it, the product's web page as a
// blue link with a hand cursor, and the program's picture below.
class AboutPage : public Page {
  public:
    static constexpr int kTemplate = IDD_ABOUT;
    static constexpr PageDescriptor kDescriptor{kPageAbout,           L"About", nullptr,
                                                NavigationTree::Help, 1,        {470, 400}};
    static constexpr int kPictureLeft = 10;
    static constexpr int kPictureTop = 150;
    static constexpr int kPictureWidth = 396;
    static constexpr int kPictureHeight = 163;
    static constexpr COLORREF kLinkColour = RGB(0, 0, 255);
    static constexpr COLORREF kTransparentColour = RGB(0, 0, 255);

    // Hands an address to the shell: (owner, verb, address, show command). Tests put a recorder here.
    using ShellOpen = std::function<void(HWND, const wchar_t*, const wchar_t*, int)>;

    AboutPage();

    const std::string& versionText() const { return versionText_; }
    const std::string& nameAndVersionText() const { return nameAndVersionText_; }
    void setShellOpen(ShellOpen open) { shellOpen_ = std::move(open); }

  protected:
    BOOL onInitDialog() override;
    bool onCommand(int id, int code, HWND control) override;
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void paintPicture();
    INT_PTR staticColours(HDC dc, HWND control);

    std::string versionText_;
    std::string nameAndVersionText_;
    HCURSOR handCursor_ = LoadCursorW(nullptr, IDC_HAND);
    DataExchange exchange_;
    ShellOpen shellOpen_;
};
