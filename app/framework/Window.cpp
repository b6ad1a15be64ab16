#include "app/framework/Window.h"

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
    defaultProcedure_ = DefDlgProcW;
    return CreateWindowExW(exStyle, kClassName, title, style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), this);
}

void Window::subclass(HWND control) {
    hwnd_ = control;
    subclassed_ = true;
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    defaultProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProcedure)));
}

LRESULT Window::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return defaultProcessing(message, wParam, lParam);
}

LRESULT Window::defaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(defaultProcedure_ ? defaultProcedure_ : DefDlgProcW, hwnd_, message, wParam,
                           lParam);
}

void Window::unbind() {
    if (hwnd_ && IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        if (subclassed_)
            SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(defaultProcedure_));
    }
    hwnd_ = nullptr;
}

LRESULT CALLBACK Window::classProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* window = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (window) {
            window->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
        }
    }
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window) return DefDlgProcW(hwnd, message, wParam, lParam);
    return dispatch(window, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Window::subclassProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
    return dispatch(window, hwnd, message, wParam, lParam);
}

LRESULT Window::dispatch(Window* window, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    try {
        result = window->onMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        // Nothing may cross the window procedure; the message counts as handled.
        OutputDebugStringA(error.what());
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        if (window->subclassed_)
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(window->defaultProcedure_));
        window->hwnd_ = nullptr;
    }
    return result;
}
