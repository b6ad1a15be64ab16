// Pages use the room they are given, results show in a fixed-pitch font, and every number box is
// wide enough for the widest value of its range.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/framework/FixedPitchFont.h"
#include "app/framework/NumberBoxWidth.h"
#include "app/framework/Text.h"
#include "app/resources/resource.h"
#include "app/shell/AppMessages.h"
#include "core/engine/GeneratorLimits.h"
#include "tests/app/ScrolledPage.h"
#include "tests/app/StoredPasswordsTestSupport.h"

namespace {

// The control's rectangle in the page's client coordinates. Mapping from the null window means
// from the screen, and the count of 2 treats the RECT as its two corner points.
RECT rectInPage(HWND page, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Direct children only, in Z-order. Two calls give the same order as long as nothing restacks the
// controls, and the maximising test relies on that to pair controls by index.
std::vector<HWND> childrenOf(HWND page) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

bool isGroupBox(HWND control) {
    wchar_t name[16]{};
    GetClassNameW(control, name, 16);
    // A group box is a Button by class, and class names ignore case. The button kind is a number
    // within the style, not a flag, so the whole type field is masked out and compared.
    return lstrcmpiW(name, L"Button") == 0 &&
           (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

void maximise(ProgramWindow& program) {
    ShowWindow(program.hwnd(), SW_MAXIMIZE);
    // Gives the window time to handle the messages that follow the resize before anything is
    // measured.
    pumpMessages(50);
}

// The smallest size the window allows, at the top left of the work area.
void shrink(ProgramWindow& program) {
    // Leaves the maximised state first, so that the size set below applies to a normal window.
    ShowWindow(program.hwnd(), SW_RESTORE);
    const RECT work = workAreaOf(program.hwnd());
    // 100 by 100 is less than the window accepts, so its own minimum decides the size.
    SetWindowPos(program.hwnd(), nullptr, work.left, work.top, 100, 100, SWP_NOZORDER);
    pumpMessages(50);
}

// Formats a rectangle as left,top-right,bottom for the failure messages.
std::string where(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A page whose `growing` control takes the room the page is given.
struct GrowingCase {
    // The page to switch to; the field after it is the control ID looked up on that page.
    int pageId;
    int growing;
};
const GrowingCase kGrowing[] = {
    {kPagePasswordGenerator, IDC_PASSGEN_RESULT},
    {kPageNumberGenerator, IDC_NUMGEN_RESULT},
    {kPageRules, IDC_RULES_LIST},
    {kPageStoredPasswords, IDC_STORED_LIST},
};

}  // namespace

TEST(PageLook, MaximisedTheGrowingControlFillsThePageToItsMarginsAndTheControlsAboveStay) {
    for (const GrowingCase& c : kGrowing) {
        // A new program for each page, so no size or state carries over from the page before.
        ProgramWindow program;
        MainWindow& window = program.start();
        ASSERT_EQ(program.switchTo(c.pageId), 0);
        shrink(program);
        const HWND page = window.page(c.pageId)->hwnd();
        const HWND growing = GetDlgItem(page, c.growing);
        RECT pageBefore{};
        GetClientRect(page, &pageBefore);
        const RECT before = rectInPage(page, growing);
        std::vector<RECT> above;
        // Holds every child, not only those above, so that its indexes match the second childrenOf
        // call. The loop at the end does the filtering.
        for (HWND child : childrenOf(page)) above.push_back(rectInPage(page, child));

        maximise(program);
        RECT pageAfter{};
        GetClientRect(page, &pageAfter);
        // Without real growth the margin checks below would pass even if the control never
        // resized.
        ASSERT_GT(pageAfter.right, pageBefore.right + 100) << "the window did not grow";
        ASSERT_GT(pageAfter.bottom, pageBefore.bottom + 100) << "the window did not grow";
        const RECT after = rectInPage(page, growing);
        // The distance to the page's edge must stay the same. If the page grows from 500 to 1500
        // wide and the control ended at 490, it must now end at 1490.
        EXPECT_EQ(pageAfter.right - after.right, pageBefore.right - before.right) << "page " << c.pageId;
        EXPECT_EQ(pageAfter.bottom - after.bottom, pageBefore.bottom - before.bottom) << "page " << c.pageId;
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        const std::vector<HWND> children = childrenOf(page);
        for (std::size_t i = 0; i < children.size(); ++i) {
            // Skips whatever reached below the growing control's old top, which includes that
            // control itself, and group boxes, whose frames may stretch with their contents.
            if (above[i].bottom > before.top || isGroupBox(children[i])) continue;
            const RECT now = rectInPage(page, children[i]);
            EXPECT_TRUE(EqualRect(&now, &above[i]))
                << "page " << c.pageId << ", control " << GetDlgCtrlID(children[i]) << " moved from "
                << where(above[i]) << " to " << where(now);
        }
    }
}

TEST(PageLook, EveryVisibleControlLiesInsideTheClientAreaAtTheSmallestSizeAndMaximised) {
    const int pages[] = {kPageSettings,        kPageHelp,           kPageAbout,
                         kPageStoredPasswords, kPageRules,          kPagePasswordGenerator,
                         kPageImportExport,    kPageNumberGenerator};
    for (int pageId : pages) {
        ProgramWindow program;
        MainWindow& window = program.start();
        ASSERT_EQ(program.switchTo(pageId), 0);
        // Both sizes are tried in one program, the smallest first, so the second pass also covers
        // growing from small to maximised.
        for (const char* size : {"smallest", "maximised"}) {
            if (size[0] == 's')
                shrink(program);
            else
                maximise(program);
            for (HWND child : childrenOf(window.page(pageId)->hwnd())) {
                // Controls hidden by the page's current choice are left out; they need no room
                // until they are shown.
                if (!IsWindowVisible(child)) continue;
                // An empty reason means the control can be reached; otherwise the text says why
                // not and appears in the failure.
                EXPECT_EQ(unreachableReason(window, child), "")
                    << size << ": page " << pageId << ", control " << GetDlgCtrlID(child);
            }
        }
    }
}

namespace {

// Reports the font Windows really chose, which can differ from the one asked for. With `face`
// given, it also returns that font's actual name.
TEXTMETRICW metricsOf(HFONT font, std::wstring* face = nullptr) {
    WindowDc screen(nullptr);
    // Declared after the DC and therefore destroyed before it, so the selection ends while the DC
    // still exists.
    ScopedSelect select(screen.get(), font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen.get(), &metrics);
    if (face) {
        wchar_t name[LF_FACESIZE]{};
        GetTextFaceW(screen.get(), LF_FACESIZE, name);
        *face = name;
    }
    return metrics;
}

// TMPF_FIXED_PITCH set means variable pitch.
bool fixedPitch(HFONT font) {
    // The flag's name says the opposite of its meaning, so fixed pitch is the case where the bit
    // is clear.
    return (metricsOf(font).tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
}

int CALLBACK collectFixedFace(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM faces) {
    // Keeps fixed-pitch TrueType faces and drops names starting with @, which are the rotated
    // variants for vertical text.
    if ((metrics->tmPitchAndFamily & TMPF_FIXED_PITCH) == 0 && (type & TRUETYPE_FONTTYPE) &&
        font->lfFaceName[0] != L'@')
        reinterpret_cast<std::vector<std::wstring>*>(faces)->push_back(font->lfFaceName);
    // Any nonzero value continues the enumeration; 0 would end it at the first face.
    return 1;
}

// The fixed-pitch TrueType families the system lists.
std::vector<std::wstring> listedFixedFaces() {
    std::vector<std::wstring> faces;
    LOGFONTW any{};
    // DEFAULT_CHARSET lists faces of every character set, so one face may appear several times.
    // The callers ask only whether a name occurs, whether the list is empty and which face is
    // last, so repeats do no harm.
    any.lfCharSet = DEFAULT_CHARSET;
    WindowDc screen(nullptr);
    EnumFontFamiliesExW(screen.get(), &any, collectFixedFace, reinterpret_cast<LPARAM>(&faces), 0);
    return faces;
}

HFONT fontOf(HWND control) {
    // A null result means the control was given no font and draws in the system font.
    return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

}  // namespace

TEST(PageLook, ResultsAndTheRecordEditorsPasswordShowInAFixedPitchFont) {
    const std::vector<std::wstring> listed = listedFixedFaces();
    // The exact face is checked only where the system lists Consolas; elsewhere any fixed-pitch
    // font will do.
    const bool hasConsolas = std::count(listed.begin(), listed.end(), L"Consolas") > 0;
    const auto expectReadable = [&](HWND control, const char* what) {
        const HFONT font = fontOf(control);
        // Inside a lambda this ASSERT leaves only the lambda, so the remaining controls are still
        // checked.
        ASSERT_NE(font, nullptr) << what;
        std::wstring face;
        metricsOf(font, &face);
        EXPECT_TRUE(fixedPitch(font)) << what;
        if (hasConsolas) {
            EXPECT_EQ(face, L"Consolas") << what;
        }
    };
    ProgramWindow program;
    MainWindow& window = program.start();
    expectReadable(GetDlgItem(window.pages().passwordPage().hwnd(), IDC_PASSGEN_RESULT), "password results");
    expectReadable(GetDlgItem(window.pages().numberPage().hwnd(), IDC_NUMGEN_RESULT), "number results");
    // The editor opens modally from the Add click below, so its password box must be inspected
    // from the callback, which then cancels the editor.
    WhenDialogOpens open(kRecordEditorCaption, [&](HWND editor) {
        expectReadable(GetDlgItem(editor, IDC_RECORD_PASSWORD), "record password");
        clickButton(editor, IDCANCEL);
    });
    clickButton(window.pages().storedPasswordsPage().hwnd(), IDC_STORED_ADD);
    // Without this the test would pass even if the editor never opened and its font went
    // unchecked.
    EXPECT_EQ(open.timesSeen, 1);
}

TEST(PageLook, TheFixedPitchFontTakesThePreferredFaceWhereListedAndAFixedOneOtherwise) {
    const HFONT dialogFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const std::vector<std::wstring> listed = listedFixedFaces();
    ASSERT_FALSE(listed.empty()) << "no fixed-pitch face to try";
    // One name that surely exists and one that does not. Both must give a fixed-pitch font, but
    // only the listed one must give exactly the face asked for.
    for (const std::wstring& preferred : {listed.back(), std::wstring(L"No Such Face Anywhere")}) {
        FixedPitchFont font(dialogFont, preferred.c_str());
        std::wstring face;
        metricsOf(font.get(), &face);
        EXPECT_TRUE(fixedPitch(font.get())) << "preferred " << narrow(preferred);
        if (preferred == listed.back()) {
            EXPECT_EQ(face, preferred);
        }
    }
}

namespace {

// A number box, the page it is on and the range of values it must be able to show.
struct NumberBoxCase {
    int pageId;
    int box;
    IntRange range;
};
const NumberBoxCase kNumberBoxes[] = {
    {kPagePasswordGenerator, IDC_PASSGEN_COUNT, kGenerationCountRange},
    {kPagePasswordGenerator, IDC_PASSGEN_LENGTH, kPasswordLengthRange},
    {kPagePasswordGenerator, IDC_PASSGEN_WORDS, kPassphraseWordsRange},
    {kPageNumberGenerator, IDC_NUMGEN_COUNT, kGenerationCountRange},
    {kPageNumberGenerator, IDC_NUMGEN_DIGITS, kNumberDigitsRange},
    {kPageNumberGenerator, IDC_NUMGEN_LOWER, kLowerLimitRange},
    {kPageNumberGenerator, IDC_NUMGEN_UPPER, kUpperLimitRange},
};

// The widest text of a value in the range, in the box's font: the ends themselves, and every
// digit repeated as often as the largest end has digits.
int widestValueWidth(HWND box, IntRange range) {
    WindowDc dc(box);
    ScopedSelect select(dc.get(), fontOf(box));
    // Both ends are measured as written, so a negative low end counts with its minus sign.
    std::vector<std::wstring> texts = {std::to_wstring(range.low), std::to_wstring(range.high)};
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
        // Digits may differ in width, so each is tried at full length. With a high end of 500,
        // "000" to "444" are measured, while "555" to "999" lie above the range and are dropped.
        const std::wstring text(std::to_wstring(range.high).size(), digit);
        if (std::stoll(text) <= range.high) texts.push_back(text);
    }
    int widest = 0;
    for (const std::wstring& text : texts) {
        SIZE size{};
        GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
        // The type is spelled out because size.cx is a LONG and `widest` an int, which std::max
        // cannot deduce together.
        widest = std::max<int>(widest, size.cx);
    }
    return widest;
}

bool shownOnPage(HWND control) {
    // Reads the control's own style bit. IsWindowVisible would also ask the parents and say no for
    // every control on a page that is not showing.
    return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The width of the box's formatting rectangle that no sibling shown with it (its up-down) covers.
int visibleTextWidth(HWND box) {
    RECT format{};
    // The formatting rectangle is in the box's client coordinates, while the sibling rectangles
    // below are on the screen; hence the ScreenToClient before they are compared.
    SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    RECT boxRect{};
    GetWindowRect(box, &boxRect);
    for (HWND sibling = GetWindow(GetParent(box), GW_CHILD); sibling;
         sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        RECT other{}, both{};
        GetWindowRect(sibling, &other);
        // Ignores the box itself, frames drawn around it, controls that are not shown together
        // with it, and those that do not touch it.
        if (sibling == box || isGroupBox(sibling) || shownOnPage(sibling) != shownOnPage(box) ||
            !IntersectRect(&both, &boxRect, &other))
            continue;
        POINT left{other.left, other.top};
        ScreenToClient(box, &left);
        // Takes the sibling to cover everything from its left edge onwards. A rectangle from 2 to
        // 50 with an up-down starting at 36 leaves 34 pixels for text.
        format.right = std::min(format.right, left.x);
    }
    return format.right - format.left;
}

}  // namespace

TEST(PageLook, EveryNumberBoxShowsItsWidestValueAndNothingOnItsLineOverlaps) {
    ProgramWindow program;
    MainWindow& window = program.start();
    for (const NumberBoxCase& c : kNumberBoxes) {
        // The page need not be the current one, since the measuring goes by the controls' own
        // style bits.
        const HWND box = GetDlgItem(window.page(c.pageId)->hwnd(), c.box);
        EXPECT_GE(visibleTextWidth(box), widestValueWidth(box, c.range)) << "box " << c.box;
    }
    // Controls shown together never overlap; those shown in each other's place (the word rules and
    // the length box, the number page's two modes) are checked in each choice.
    const auto checkOverlaps = [&](int pageId) {
        const HWND page = window.page(pageId)->hwnd();
        std::vector<HWND> controls = childrenOf(page);
        // Group boxes surround other controls by design and would be reported as overlaps.
        controls.erase(std::remove_if(controls.begin(), controls.end(), isGroupBox), controls.end());
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                // Two controls that take each other's place have different visible bits and may
                // share the same spot.
                if (shownOnPage(controls[i]) != shownOnPage(controls[j])) continue;
                const RECT a = rectInPage(page, controls[i]), b = rectInPage(page, controls[j]);
                RECT both{};
                // Rectangles that merely touch do not intersect, so controls may stand edge to
                // edge.
                EXPECT_FALSE(IntersectRect(&both, &a, &b))
                    << "page " << pageId << ": " << GetDlgCtrlID(controls[i]) << " at " << where(a) << " and "
                    << GetDlgCtrlID(controls[j]) << " at " << where(b);
            }
    };
    // First pass, with the choices the pages start with; the two lines below switch both pages to
    // their other choice for the second pass.
    for (int pageId : {kPagePasswordGenerator, kPageNumberGenerator}) checkOverlaps(pageId);
    clickButton(window.page(kPagePasswordGenerator)->hwnd(), IDC_PASSGEN_KIND_WORDS);
    program.chooseNumberLengthMode();
    for (int pageId : {kPagePasswordGenerator, kPageNumberGenerator}) checkOverlaps(pageId);
    // A larger window grows the result boxes: what lies under them, the labels too, moves down.
    ShowWindow(window.hwnd(), SW_MAXIMIZE);
    for (int pageId : {kPagePasswordGenerator, kPageNumberGenerator}) {
        // In the enlarged window each page is brought up and given time for its layout before its
        // controls are compared.
        ASSERT_EQ(program.switchTo(pageId), 0);
        pumpMessages(50);
        checkOverlaps(pageId);
    }
}

// A box far too narrow for its range, its up-down, a label after them and a box and label further
// on: the box grows, the up-down and what follows move just enough, the label over the next box
// moves with it.
TEST(PageLook, ANarrowNumberBoxIsWidenedAndWhatFollowsOnItsLineMovesAlong) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The popup is never shown, yet its children carry WS_VISIBLE, which is all that shownOnPage
    // looks at.
    const HWND page =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 600, 200, nullptr, nullptr, instance, nullptr);
    const auto child = [&](const wchar_t* type, DWORD style, int x, int y, int width, int height) {
        const HWND control = CreateWindowExW(0, type, L"", WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                             page, nullptr, instance, nullptr);
        // The text widths are measured in the font the box reports, so each control needs one. A
        // stock font does not have to be deleted.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return control;
    };
    const HWND box = child(L"EDIT", WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, 20, 40, 40, 22);
    const HWND upDown =
        child(UPDOWN_CLASSW, UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS, 60, 40, 16, 22);
    // With UDS_ALIGNRIGHT, setting the buddy moves the up-down to the box's right edge and narrows
    // the box to make room. The up-down's starting place at 60 is therefore only temporary, and
    // the label at 66 lies clear of it.
    SendMessageW(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(box), 0);
    const HWND after = child(L"STATIC", 0, 66, 42, 40, 16);
    // Starts at 120 like the box below it, but on a higher line, so it has to follow that box to
    // stay above it.
    const HWND overNext = child(L"STATIC", 0, 120, 20, 60, 16);
    const HWND next = child(L"EDIT", WS_BORDER, 120, 40, 60, 22);
    // Far below the line of the number box, so the widening must leave it alone even though it
    // lies in the same horizontal stretch.
    const HWND elsewhere = child(L"STATIC", 0, 60, 100, 60, 16);
    const RECT overNextBefore = rectInPage(page, overNext), elsewhereBefore = rectInPage(page, elsewhere);

    widenNumberBox(page, box, kUpperLimitRange.low, kUpperLimitRange.high);

    EXPECT_GE(visibleTextWidth(box), widestValueWidth(box, kUpperLimitRange));
    const HWND line[] = {box, upDown, after, next};
    // In order from left to right, each control must end at or before the start of the next.
    for (std::size_t i = 0; i + 1 < std::size(line); ++i)
        EXPECT_LE(rectInPage(page, line[i]).right, rectInPage(page, line[i + 1]).left) << "control " << i;
    EXPECT_EQ(rectInPage(page, overNext).left, rectInPage(page, next).left);
    // The equal left edges alone would also hold if neither had moved; this shows that the
    // widening reached them.
    EXPECT_GT(rectInPage(page, overNext).left, overNextBefore.left);
    const RECT elsewhereAfter = rectInPage(page, elsewhere);
    EXPECT_TRUE(EqualRect(&elsewhereAfter, &elsewhereBefore));
    // Destroys the child controls along with the page.
    DestroyWindow(page);
}
