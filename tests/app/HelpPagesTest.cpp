// The Help page (HTML Help hosted in the page) and the About page, driven through their real windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <tuple>

#include "app/shell/AboutPage.h"
#include "app/shell/AppMessages.h"
#include "app/shell/HelpPage.h"
#include "tests/app/ProgramWindow.h"

namespace {

// The help file the build compiled, beside the program.
std::filesystem::path builtHelpFile() {
    // The path is relative to the current directory, so it must be resolved before a
    // CurrentDirectory object changes it.
    return std::filesystem::absolute(L"..\\app\\password.chm");
}

// Makes `folder` the current directory for the life of the object, as start-up does.
class CurrentDirectory {
  public:
    // The old directory is saved in the initializer, before the body changes it. The current
    // directory belongs to the whole process, so later tests depend on its return.
    explicit CurrentDirectory(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentDirectory() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

int childCount(HWND parent) {
    int count = 0;
    // The lambda counts one window and returns TRUE to go on. EnumChildWindows also visits
    // children of children, so zero means that nothing at all is hosted.
    EnumChildWindows(
        parent, [](HWND, LPARAM counter) -> BOOL { return ++*reinterpret_cast<int*>(counter), TRUE; },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

SIZE clientSize(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return {rect.right, rect.bottom};
}

}  // namespace

TEST(HelpPage, RegistersTheWindowTypeAsDescribed) {
    const HH_WINTYPE record = HelpPage::windowTypeRecord();
    EXPECT_EQ(record.cbStruct, static_cast<int>(sizeof(HH_WINTYPE)));
    EXPECT_TRUE(record.fUniCodeStrings);
    EXPECT_STREQ(record.pszType, L"QuillbrookTokenwerk Help");
    // This mask tells HTML Help which members of the record to use, so it has to change together
    // with the members that are filled in.
    EXPECT_EQ(record.fsValidMembers, 0x75Eu);
    EXPECT_EQ(record.fsWinProperties, 0x2Cu);
    // The child style lets the help window live inside the page instead of standing on its own.
    EXPECT_EQ(record.dwStyles, static_cast<DWORD>(WS_CHILD));
    EXPECT_EQ(record.dwExStyles, 0u);
    EXPECT_EQ(record.rcWindowPos.left, 0);
    EXPECT_EQ(record.rcWindowPos.top, 0);
    EXPECT_EQ(record.rcWindowPos.right, 400);
    // This is only the starting size; the hosting test below expects the window to fill the page
    // afterwards.
    EXPECT_EQ(record.rcWindowPos.bottom, 400);
    EXPECT_EQ(record.nShowState, SW_SHOW);
    EXPECT_EQ(record.iNavWidth, 250);
    // The paths name the file without a folder, so it is looked up from the current directory.
    // This is why the tests below change that directory first.
    EXPECT_STREQ(record.pszToc, L"password.chm::/Table of Contents.hhc");
    EXPECT_STREQ(record.pszFile, L"password.chm::/Introduction/introduction.html");
    EXPECT_STREQ(record.pszHome, L"password.chm::/Introduction/introduction.html");
    EXPECT_EQ(record.fsToolBarFlags, 0x2044u);
    EXPECT_FALSE(record.fNotExpanded);
    EXPECT_EQ(record.tabpos, 0);
    EXPECT_EQ(record.pszCaption, nullptr);
    EXPECT_EQ(record.pszIndex, nullptr);
}

TEST(HelpPage, WithoutTheHelpFileThePageStaysEmptyAndQuiet) {
    TempFolder empty;
    // Declared after the folder, so it is destroyed first. Windows cannot remove a folder that is
    // still the current directory.
    CurrentDirectory directory(empty.path());
    ProgramWindow program;
    MainWindow& window = program.start();
    program.switchTo(kPageHelp);
    auto* page = static_cast<HelpPage*>(window.page(kPageHelp));
    // True here does not mean that a help window exists: the page has no children and the query
    // below finds none.
    ASSERT_TRUE(page->helpWindowCreated());
    EXPECT_EQ(childCount(page->hwnd()), 0);
    HelpPage::HelpWindows windows;
    EXPECT_FALSE(HelpPage::queryHelpWindows(windows));
    // A resize and a repaint both reach for the help window, so they are tried without one.
    SetWindowPos(window.hwnd(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    InvalidateRect(page->hwnd(), nullptr, TRUE);
    UpdateWindow(page->hwnd());
    pumpMessages(50);
    EXPECT_EQ(childCount(page->hwnd()), 0);
    EXPECT_TRUE(program.boxes.boxes.empty()) << "a missing help file is not reported";
}

TEST(HelpPage, HostsTheHelpWindowAndFillsThePageAfterAResize) {
    TempFolder folder;
    ASSERT_TRUE(std::filesystem::exists(builtHelpFile()));
    // The copy must be called password.chm, the name used in the window type's paths.
    std::filesystem::copy_file(builtHelpFile(), folder / "password.chm");
    CurrentDirectory directory(folder.path());
    ProgramWindow program;
    MainWindow& window = program.start();
    program.switchTo(kPageHelp);
    auto* page = static_cast<HelpPage*>(window.page(kPageHelp));
    HelpPage::HelpWindows windows;
    ASSERT_TRUE(HelpPage::queryHelpWindows(windows));
    EXPECT_EQ(GetParent(windows.help), page->hwnd()) << "the help window is the page's child";
    EXPECT_TRUE(IsWindowVisible(windows.help));
    for (HWND pane : {windows.topic, windows.navigation, windows.toolbar})
        EXPECT_TRUE(IsChild(windows.help, pane));

    // (width, height) of the main window
    const SIZE sizes[] = {{900, 700}, {1100, 800}};
    for (const SIZE& size : sizes) {
        SetWindowPos(window.hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        pumpMessages(30);
        const SIZE pageSize = clientSize(page->hwnd());
        RECT help{};
        GetWindowRect(windows.help, &help);
        // The help rectangle is in screen coordinates. Mapping its two corners into the page makes
        // them comparable with the page's client size.
        MapWindowPoints(nullptr, page->hwnd(), reinterpret_cast<POINT*>(&help), 2);
        EXPECT_EQ(help.left, 0);
        EXPECT_EQ(help.top, 0);
        EXPECT_EQ(help.right, pageSize.cx) << size.cx;
        EXPECT_EQ(help.bottom, pageSize.cy) << size.cy;
    }
    EXPECT_TRUE(program.boxes.boxes.empty());

    // Only the page is destroyed, while the main window stays, so the help window's end must come
    // from the page.
    DestroyWindow(page->hwnd());
    EXPECT_FALSE(IsWindow(windows.help)) << "the page's end closes every help window";
    EXPECT_FALSE(HelpPage::queryHelpWindows(windows));
}

// ---- About page ------------------------------------------------------------------------------------

namespace {

// One recorded request to the shell. The strings are copied, so they stay valid after the call
// that passed them.
struct ShellCall {
    HWND owner;
    std::wstring verb;
    std::wstring address;
    int show;
};

// One visible top-level window for every About test: Wine takes seconds to destroy one.
HWND aboutFrame() {
    // Made on the first call and kept for the rest of the run; the tests destroy only their page.
    static const HWND frame =
        CreateWindowExW(0, L"STATIC", L"About test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 600,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return frame;
}

// The About page alone in the frame, its shell requests recorded.
struct ShownAboutPage {
    AboutPage page;
    std::vector<ShellCall> calls;

    ShownAboutPage() {
        // The lambda keeps a pointer to this object, so the object must stay where it was built.
        page.setShellOpen([this](HWND owner, const wchar_t* verb, const wchar_t* address, int show) {
            calls.push_back({owner, verb, address, show});
        });
        page.createModeless(aboutFrame());
        // The size leaves room for the picture, which ends at x 406 and y 313, and for a
        // background sample at (450, 390).
        SetWindowPos(page.hwnd(), nullptr, 0, 0, 470, 400, SWP_NOZORDER | SWP_SHOWWINDOW);
        UpdateWindow(page.hwnd());
        pumpMessages(20);
    }
    ~ShownAboutPage() {
        // A test may already have closed the page, so the window is destroyed only if it still
        // exists.
        if (page.exists()) DestroyWindow(page.hwnd());
    }
    HWND item(int id) const { return GetDlgItem(page.hwnd(), id); }
};

std::wstring itemText(HWND control) {
    wchar_t text[256] = {};
    GetWindowTextW(control, text, 256);
    return text;
}

}  // namespace

TEST(AboutPage, ShowsNameVersionLineAndAddress) {
    ShownAboutPage about;
    EXPECT_EQ(itemText(about.item(IDC_ABOUT_NAME_VERSION)), L"Quillbrook Tokenwerk Version 3.1 version");
    EXPECT_EQ(itemText(about.item(IDC_ABOUT_VERSION)), L"Version 3.1 version");
    EXPECT_EQ(itemText(about.item(IDC_ABOUT_LINK)), L"https://www.quillbrook.com/tokenwerk/");
    EXPECT_TRUE(IsWindowVisible(about.item(IDC_ABOUT_NAME_VERSION)));
    // The second version control keeps its text but is hidden and disabled; only the combined line
    // is for the user.
    EXPECT_FALSE(IsWindowVisible(about.item(IDC_ABOUT_VERSION)));
    EXPECT_FALSE(IsWindowEnabled(about.item(IDC_ABOUT_VERSION)));
    for (int id : {IDC_ABOUT_NAME_VERSION, IDC_ABOUT_VERSION})
        EXPECT_TRUE(GetWindowLongW(about.item(id), GWL_STYLE) & ES_READONLY) << id;
    EXPECT_FALSE(GetWindowLongW(about.item(IDC_ABOUT_NAME_VERSION), GWL_STYLE) & WS_BORDER);
    EXPECT_EQ(about.page.versionText(), "Version 3.1 version");
}

TEST(AboutPage, OnlyTheLinkIsBlue) {
    ShownAboutPage about;
    // The line is found by its class and text among the page's direct children, so a change of
    // wording breaks this lookup.
    const HWND line =
        FindWindowExW(about.page.hwnd(), nullptr, L"Static", L"Password and random number generator");
    ASSERT_NE(line, nullptr);
    // (control, blue text expected)
    const std::tuple<HWND, bool> cases[] = {{about.item(IDC_ABOUT_LINK), true}, {line, false}};
    for (const auto& [control, blue] : cases) {
        const HDC dc = CreateCompatibleDC(nullptr);
        // A colour that is neither blue nor a usual default is set first, so blue can come only
        // from the page's answer.
        SetTextColor(dc, RGB(1, 2, 3));
        SendMessageW(about.page.hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(control));
        EXPECT_EQ(GetTextColor(dc) == RGB(0, 0, 255), blue) << itemText(control);
        DeleteDC(dc);
    }
}

TEST(AboutPage, TheLinkShowsAHandCursor) {
    ShownAboutPage about;
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    // The arrow is set first, so a hand afterwards must come from the handler.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    const LRESULT overLink =
        SendMessageW(about.page.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(about.item(IDC_ABOUT_LINK)),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // A true result tells Windows that the cursor is set and stops further handling, which could
    // put the arrow back.
    EXPECT_TRUE(overLink);
    EXPECT_EQ(GetCursor(), hand);

    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    const LRESULT overPage =
        SendMessageW(about.page.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(about.page.hwnd()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_FALSE(overPage);
    EXPECT_NE(GetCursor(), hand);
}

TEST(AboutPage, AClickOnTheLinkOpensTheAddress) {
    // The opening case must stay last, as the recorded call is read after the loop and the list is
    // cleared on each round.
    ShownAboutPage about;
    // (notification, opens)
    const std::tuple<int, bool> cases[] = {{STN_DBLCLK, false}, {STN_CLICKED, true}};
    for (const auto& [code, opens] : cases) {
        about.calls.clear();
        SendMessageW(about.page.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_ABOUT_LINK, code),
                     reinterpret_cast<LPARAM>(about.item(IDC_ABOUT_LINK)));
        ASSERT_EQ(about.calls.size(), opens ? 1u : 0u) << code;
    }
    const ShellCall& call = about.calls.front();
    EXPECT_EQ(call.owner, about.page.hwnd());
    EXPECT_EQ(call.verb, L"open");
    EXPECT_EQ(call.address, L"https://www.quillbrook.com/tokenwerk/");
    EXPECT_EQ(call.show, SW_SHOWNORMAL);
}

TEST(AboutPage, DrawsThePictureWithBlueTransparent) {
    ShownAboutPage about;
    // The picture is loaded afresh from the program's resources as the reference for the pixels on
    // the page.
    const HBITMAP picture = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_ABOUT_PICTURE), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(picture, nullptr);
    BITMAP info{};
    GetObjectW(picture, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 396);
    EXPECT_EQ(info.bmHeight, 163);
    const HDC memory = CreateCompatibleDC(nullptr);
    // A bitmap's pixels can be read only through a device context it is selected into.
    const HGDIOBJ old = SelectObject(memory, picture);
    // The whole page is repainted at once, so no stale pixels are compared.
    InvalidateRect(about.page.hwnd(), nullptr, TRUE);
    UpdateWindow(about.page.hwnd());
    const HDC page = GetDC(about.page.hwnd());
    // This point lies right of and below the picture, so it gives the plain background that must
    // show through the blue parts.
    const COLORREF background = GetPixel(page, 450, 390);
    int drawn = 0;
    int transparent = 0;
    int wrong = 0;
    // Steps of 7 and 11 take 24 rows of 36 points, 864 samples, instead of all 64,548 pixels.
    for (int y = 0; y < 163; y += 7) {
        for (int x = 0; x < 396; x += 11) {
            const COLORREF source = GetPixel(memory, x, y);
            // The picture's top left corner is at (10, 150) on the page, so source (11, 7) is
            // compared with (21, 157).
            const COLORREF shown = GetPixel(page, 10 + x, 150 + y);
            if (source == RGB(0, 0, 255)) {
                ++transparent;
                wrong += shown != background;
            } else {
                ++drawn;
                wrong += shown != source;
            }
        }
    }
    ReleaseDC(about.page.hwnd(), page);
    // The old bitmap goes back first, because a bitmap that is still selected cannot be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
    // Both kinds of pixel must occur, or a count of zero wrong pixels would prove nothing about
    // one of them.
    EXPECT_GT(drawn, 0);
    EXPECT_GT(transparent, 0) << "the picture has blue parts to leave out";
    EXPECT_EQ(wrong, 0);
}
