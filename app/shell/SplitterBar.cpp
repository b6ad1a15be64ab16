/*
 * Runs the drag of a splitter bar built on a STATIC control. Button down captures the mouse and
 * draws a tracker at the bar's centre, moves redraw it at a clamped position, and button up erases
 * it, reports the distance to the parent and moves the bar. Track positions are screen coordinates
 * while the range is in the parent's client coordinates, so each move converts there and back.
 * drawTracker() toggles pixels, so it has to run once with the old track position before that
 * position changes.
 */
#include "app/shell/SplitterBar.h"

#include <windowsx.h>

#include "app/framework/Handles.h"
#include "app/shell/AppMessages.h"

namespace {
// Shared by all bars and loaded by the first create(). They are system cursors, which must not be
// destroyed.
HCURSOR westEastCursor = nullptr;
HCURSOR northSouthCursor = nullptr;
}  // namespace

HWND SplitterBar::create(DWORD style, const RECT& rect, HWND parent, int id) {
    // The shorter side is the one that moves: a 3 x 400 rectangle becomes kVertical and travels
    // along x. A square counts as kHorizontal.
    orientation_ = (rect.right - rect.left) < (rect.bottom - rect.top) ? kVertical : kHorizontal;
    // Without SS_NOTIFY a static control answers hit tests as transparent, and the mouse messages
    // would go to the parent instead of the bar.
    const HWND bar =
        CreateWindowExW(0, L"STATIC", L"", style | SS_NOTIFY, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), nullptr);
    if (!westEastCursor) {
        westEastCursor = LoadCursorW(nullptr, IDC_SIZEWE);
        northSouthCursor = LoadCursorW(nullptr, IDC_SIZENS);
    }
    subclass(bar);
    return bar;
}

LRESULT SplitterBar::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN: {
            const LRESULT result = defaultProcessing(message, wParam, lParam);
            dragging_ = true;
            // The bar is only a few pixels wide, so the pointer leaves it at once; capture keeps
            // the moves and the button release coming here.
            SetCapture(hwnd());
            RECT bar{};
            GetWindowRect(hwnd(), &bar);
            if (orientation_ == kVertical)
                dragStart_ = trackX_ = bar.left + (bar.right - bar.left) / 2;
            else
                dragStart_ = trackY_ = bar.top + (bar.bottom - bar.top) / 2;
            drawTracker();
            return result;
        }
        case WM_MOUSEMOVE:
            if (dragging_) {
                drawTracker();
                // The signed macros matter: under capture the pointer can be left of or above the
                // bar, which gives negative client coordinates.
                POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ClientToScreen(hwnd(), &point);
                const HWND parent = GetParent(hwnd());
                ScreenToClient(parent, &point);
                // A reference into point, so the clamp changes just the coordinate the bar moves
                // along. With a range of 100 to 400, a pointer at 450 leaves the tracker at 400.
                LONG& moving = orientation_ == kVertical ? point.x : point.y;
                if (moving < rangeMin_) moving = rangeMin_;
                if (moving > rangeMax_) moving = rangeMax_;
                ClientToScreen(parent, &point);
                if (orientation_ == kVertical)
                    trackX_ = point.x;
                else
                    trackY_ = point.y;
                drawTracker();
            }
            return defaultProcessing(message, wParam, lParam);
        case WM_LBUTTONUP: {
            if (dragging_) {
                drawTracker();
                // Cleared before the owner is told, so dragging() is already false while it
                // handles the message.
                dragging_ = false;
                const HWND owner = GetParent(hwnd());
                if (owner) {
                    const int track = orientation_ == kVertical ? trackX_ : trackY_;
                    SendMessageW(owner, WM_SPLITTER_MOVED, 0, track - dragStart_);
                    RECT bar{};
                    // Read after SendMessageW because the owner may have moved the bar while
                    // handling it. For a drag from centre 201 to 251, an untouched bar gets an
                    // offset of 50, and one already centred at 251 gets 0.
                    GetWindowRect(hwnd(), &bar);
                    MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&bar), 2);
                    const int centre = orientation_ == kVertical ? bar.left + (bar.right - bar.left) / 2
                                                                 : bar.top + (bar.bottom - bar.top) / 2;
                    // Only the coordinate of the drag direction is current; along() ignores the
                    // other one.
                    POINT trackPoint{trackX_, trackY_};
                    ScreenToClient(owner, &trackPoint);
                    const int offset = along(trackPoint) - centre;
                    if (orientation_ == kVertical)
                        OffsetRect(&bar, offset, 0);
                    else
                        OffsetRect(&bar, 0, offset);
                    MoveWindow(hwnd(), bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top, TRUE);
                }
            }
            const LRESULT result = defaultProcessing(message, wParam, lParam);
            ReleaseCapture();
            return result;
        }
        case WM_PAINT: {
            PaintDc dc(hwnd());
            RECT client{};
            GetClientRect(hwnd(), &client);
            const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
            BrushHandle face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
            FillRect(dc.get(), &client, face.get());
            BrushHandle shadowBrush(CreateSolidBrush(shadow)), highlightBrush(CreateSolidBrush(highlight));
            // FillRect leaves out the right and bottom edges, so these are one-pixel strips. Dark
            // above and left, light below and right makes the bar look sunken.
            RECT top{client.left, client.top, client.right, client.top + 1};
            RECT left{client.left, client.top, client.left + 1, client.bottom};
            RECT bottom{client.left, client.bottom - 1, client.right, client.bottom};
            RECT right{client.right - 1, client.top, client.right, client.bottom};
            FillRect(dc.get(), &top, shadowBrush.get());
            FillRect(dc.get(), &left, shadowBrush.get());
            FillRect(dc.get(), &bottom, highlightBrush.get());
            FillRect(dc.get(), &right, highlightBrush.get());
            return 0;
        }
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                SetCursor(orientation_ == kVertical ? westEastCursor : northSouthCursor);
                // TRUE ends the cursor handling, so the class cursor does not replace this one.
                return TRUE;
            }
            return defaultProcessing(message, wParam, lParam);
        default:
            return defaultProcessing(message, wParam, lParam);
    }
}

// Two lines either side of the track, drawn with NOT-XOR so drawing them again erases them.
void SplitterBar::drawTracker() const {
    RECT bar{};
    GetWindowRect(hwnd(), &bar);
    // The DC of the whole screen, so the lines also show over the neighbouring windows.
    WindowDc screen(nullptr);
    PenHandle pen(CreatePen(PS_SOLID, 1, RGB(200, 200, 200)));
    ScopedSelect selectPen(screen.get(), pen.get());
    // On white, 255 becomes NOT (200 XOR 255) = 200, a light grey line; the second pass gives NOT
    // (200 XOR 200) = 255 again.
    const int previousMode = SetROP2(screen.get(), R2_NOTXORPEN);
    if (orientation_ == kVertical) {
        for (int x : {trackX_ - 1, trackX_ + 1}) {
            MoveToEx(screen.get(), x, bar.top, nullptr);
            LineTo(screen.get(), x, bar.bottom);
        }
    } else {
        for (int y : {trackY_ - 1, trackY_ + 1}) {
            MoveToEx(screen.get(), bar.left, y, nullptr);
            LineTo(screen.get(), bar.right, y);
        }
    }
    SetROP2(screen.get(), previousMode);
}
