#pragma once

#include <windows.h>

#include <filesystem>

#include "app/framework/Handles.h"

// The link to hook.dll. The library is loaded by its full path from one folder (the program's
// own), never through the search path, so a hook.dll planted in the current or another folder is
// never run. A missing library, or one without SetHook or UnHook, is silently left out.
class HookLibrary {
  public:
    static constexpr const wchar_t* kFileName = L"hook.dll";

    // Loads `folder`\hook.dll. True when the library is loaded.
    bool load(const std::filesystem::path& folder);
    bool isLoaded() const { return static_cast<bool>(module_); }
    HMODULE module() const { return module_.get(); }

    // Hands the main window to the library; nothing without the library or the export.
    void setHook(HWND window) const;
    // Takes it back; nothing without the library or the export.
    void unHook() const;
    // Unloads the library.
    void release();

  private:
    using SetHookFunction = BOOL (*)(HWND);
    using UnHookFunction = BOOL (*)();

    ModuleHandle module_;
    SetHookFunction setHook_ = nullptr;
    UnHookFunction unHook_ = nullptr;
};
