/*
 * Ties each handle's release to the scope or object that holds it. UniqueHandle is a move-only
 * owner whose stateless deleter names the matching release call, while the device-context classes
 * pair acquiring with giving back. Locals are destroyed in reverse order, so a ScopedSelect
 * declared after its WindowDc and its font puts the old object back while both still exist.
 */
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <utility>

// Owners for the handles the program creates. Window handles are not owned: windows belong to
// their parents and are destroyed through them.

template <typename Handle, typename Deleter>
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        // The source is emptied before this object's old handle is deleted, so the moved handle
        // has one owner throughout.
        if (this != &other) reset(std::exchange(other.handle_, Handle{}));
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }
    // Empty means Handle{}, and nothing is deleted for it. The handle passed in must not be the
    // one already held: that would be deleted and then kept.
    void reset(Handle handle = Handle{}) {
        if (handle_ != Handle{}) Deleter{}(handle_);
        handle_ = handle;
    }
    // Gives up ownership without deleting; the caller must release the result.
    Handle release() { return std::exchange(handle_, Handle{}); }

  private:
    Handle handle_{};
};

struct KernelHandleDeleter {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// A pen, brush, font or bitmap must be selected out of every device context before it is deleted.
struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct MenuDeleter {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct ImageListDeleter {
    void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
};
// Function addresses taken from the module must not be called after its last reference is freed.
struct ModuleDeleter {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};

using KernelHandle = UniqueHandle<HANDLE, KernelHandleDeleter>;
using FontHandle = UniqueHandle<HFONT, GdiObjectDeleter>;
using BrushHandle = UniqueHandle<HBRUSH, GdiObjectDeleter>;
using PenHandle = UniqueHandle<HPEN, GdiObjectDeleter>;
using BitmapHandle = UniqueHandle<HBITMAP, GdiObjectDeleter>;
using MenuHandle = UniqueHandle<HMENU, MenuDeleter>;
using IconHandle = UniqueHandle<HICON, IconDeleter>;
using ImageListHandle = UniqueHandle<HIMAGELIST, ImageListDeleter>;
using ModuleHandle = UniqueHandle<HMODULE, ModuleDeleter>;

// Selects an object into a device context and puts the old one back.
class ScopedSelect {
  public:
    ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~ScopedSelect() { SelectObject(dc_, previous_); }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A window's (or the screen's) device context from GetDC, released on scope exit.
class WindowDc {
  public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    // ReleaseDC needs the window GetDC was given, null for the screen, and must run on the same
    // thread.
    ~WindowDc() { ReleaseDC(window_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HWND window_;
    HDC dc_;
};

// The device context of WM_PAINT.
class PaintDc {
  public:
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    explicit PaintDc(HWND window) : window_(window) { dc_ = BeginPaint(window, &paint_); }
    ~PaintDc() { EndPaint(window_, &paint_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const { return dc_; }
    const RECT& area() const { return paint_.rcPaint; }

  private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};
