/*
 * Routes window messages to the C++ object bound to the window. For a window of the program's
 * class, create passes `this` along and classProcedure stores it in GWLP_USERDATA; for an existing
 * control, subclass hands it over as the subclass's reference data. Both routes meet in dispatch,
 * which calls onMessage; the base version goes on to defaultProcessing. The binding ends at
 * WM_NCDESTROY or in the destructor, whichever comes first.
 */
#include "app/framework/Window.h"

#include <commctrl.h>

#include <exception>

namespace {
// The default dialog procedure keeps its data in these extra bytes of every window of the class.
constexpr int kDialogExtraBytes = DLGWINDOWEXTRA;
}  // namespace

bool Window::registerClass(HINSTANCE instance, HICON icon) {
    WNDCLASSW windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = classProcedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = kDialogExtraBytes;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kClassName;
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

Window::~Window() {
    unbind();
}

HWND Window::create(DWORD exStyle, const wchar_t* title, DWORD style, const RECT& rect, HWND parent, int id) {
    // `rect` holds edges but the API wants a size: left 10 and right 110 give a width of 100. For
    // a child window the menu argument carries the control id.
    return CreateWindowExW(exStyle, kClassName, title, style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), this);
}

void Window::subclass(HWND control) {
    hwnd_ = control;
    subclassed_ =
        SetWindowSubclass(control, subclassProcedure, 0, reinterpret_cast<DWORD_PTR>(this)) != FALSE;
}

LRESULT Window::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return defaultProcessing(message, wParam, lParam);
}

// A control goes on to its own procedure; a window of the program's class to the default dialog
// procedure.
LRESULT Window::defaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) {
    if (subclassed_) return DefSubclassProc(hwnd_, message, wParam, lParam);
    return DefDlgProcW(hwnd_, message, wParam, lParam);
}

// The window may outlive the object: removing the binding here sends its later messages to the
// default processing instead of to a destroyed object.
void Window::unbind() {
    if (hwnd_ && IsWindow(hwnd_)) {
        if (subclassed_)
            RemoveWindowSubclass(hwnd_, subclassProcedure, 0);
        else
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    }
    subclassed_ = false;
    hwnd_ = nullptr;
}

LRESULT CALLBACK Window::classProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* window = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (window) {
            // Set before dispatch because CreateWindowExW has not returned yet, while onMessage
            // already needs hwnd() for the messages sent during creation.
            window->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
        }
    }
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, or after unbinding have
    // no object to go to.
    if (!window) return DefDlgProcW(hwnd, message, wParam, lParam);
    return dispatch(window, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Window::subclassProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR self) {
    return dispatch(reinterpret_cast<Window*>(self), hwnd, message, wParam, lParam);
}

LRESULT Window::dispatch(Window* window, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    try {
        result = window->onMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        // Nothing may cross the window procedure; the message counts as handled.
        OutputDebugStringA(error.what());
    } catch (...) {
        OutputDebugStringA("unknown exception in a window procedure");
    }
    // The last message of a window: unbound only after onMessage has run, so that the handler can
    // still use hwnd().
    if (message == WM_NCDESTROY) {
        if (window->subclassed_)
            RemoveWindowSubclass(hwnd, subclassProcedure, 0);
        else
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        window->subclassed_ = false;
        window->hwnd_ = nullptr;
    }
    return result;
}
