#include "app/shell/HookLibrary.h"

namespace {

// Keeps the system from asking the user about a library it cannot open or map.
class QuietLoadErrors {
  public:
    QuietLoadErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_); }
    ~QuietLoadErrors() { SetThreadErrorMode(previous_, nullptr); }
    QuietLoadErrors(const QuietLoadErrors&) = delete;
    QuietLoadErrors& operator=(const QuietLoadErrors&) = delete;

  private:
    DWORD previous_ = 0;
};

template <typename Function>
Function lookUp(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

bool HookLibrary::load(const std::filesystem::path& folder) {
    release();
    const std::filesystem::path path = folder / kFileName;
    if (!path.is_absolute()) return false;  // a relative name would be looked for along the search path
    {
        QuietLoadErrors quiet;
        // With a full path the library is taken from there or not at all; the altered search path
        // makes the libraries it needs in turn come from its own folder first.
        module_.reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    }
    if (!module_) return false;
    setHook_ = lookUp<SetHookFunction>(module_.get(), "SetHook");
    unHook_ = lookUp<UnHookFunction>(module_.get(), "UnHook");
    return true;
}

void HookLibrary::setHook(HWND window) const {
    if (setHook_) setHook_(window);
}

void HookLibrary::unHook() const {
    if (unHook_) unHook_();
}

void HookLibrary::release() {
    setHook_ = nullptr;
    unHook_ = nullptr;
    module_.reset();
}
