#pragma once

#include <windows.h>

// Base of every window the program drives that is not a dialog: the main window, its panels and
// the splitter bar. Binds `this` to the window at WM_NCCREATE (or, for a control, through
// SetWindowSubclass),
// unbinds before destruction, and hands messages to onMessage. It does not own the window: the
// window is destroyed by its parent or by the program's exit sequence.
class Window {
  public:
    // The program's own window class. It is driven like a dialog: default processing is the
    // system's default dialog procedure, with the extra bytes that procedure needs.
    static constexpr const wchar_t* kClassName = L"QuillbrookTokenwerk";
    static bool registerClass(HINSTANCE instance, HICON icon);

    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND hwnd() const { return hwnd_; }
    bool exists() const { return hwnd_ != nullptr && IsWindow(hwnd_); }

    // Creates a window of the program's class bound to this object.
    HWND create(DWORD exStyle, const wchar_t* title, DWORD style, const RECT& rect, HWND parent, int id);
    // Binds this object to an existing control; unhandled messages go to the control's own procedure.
    void subclass(HWND control);

  protected:
    virtual LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT defaultProcessing(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    static LRESULT CALLBACK classProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK subclassProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR id, DWORD_PTR self);
    static LRESULT dispatch(Window* window, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void unbind();

    HWND hwnd_ = nullptr;
    bool subclassed_ = false;
};
