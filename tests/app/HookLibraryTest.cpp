// The hook library: loaded by full path from the program's folder, or skipped.
#include "tests/app/TrayTestSupport.h"

namespace {

// hook.dll as the build puts it beside the program (build/windows/app), seen from the tests' folder.
std::filesystem::path builtHookLibrary() {
    // The tests' executable and the app folder share a parent, so the path goes up one level and
    // down into app.
    return executableFolder().parent_path() / "app" / HookLibrary::kFileName;
}

// A bare name matches a loaded module of that file name whatever folder it came from. The call
// adds no reference, so asking does not keep the library loaded.
bool hookLibraryLoaded() {
    return GetModuleHandleW(HookLibrary::kFileName) != nullptr;
}

}  // namespace

TEST(HookLibrary, IsLoadedByFullPathFromTheGivenFolderWithBothExportsUnderPlainNames) {
    TempFolder folder;
    ASSERT_TRUE(std::filesystem::exists(builtHookLibrary())) << builtHookLibrary();
    std::filesystem::copy_file(builtHookLibrary(), folder / "hook.dll");
    HookLibrary library;
    ASSERT_TRUE(library.load(folder.path()));
    wchar_t loadedFrom[MAX_PATH] = {};
    GetModuleFileNameW(library.module(), loadedFrom, MAX_PATH);
    // Compares the files themselves, not the spelling of the paths, so a short or differently
    // cased path still matches.
    EXPECT_TRUE(std::filesystem::equivalent(loadedFrom, folder / "hook.dll"));
    EXPECT_NE(GetProcAddress(library.module(), "SetHook"), nullptr);
    EXPECT_NE(GetProcAddress(library.module(), "UnHook"), nullptr);
    library.setHook(GetDesktopWindow());
    library.unHook();
    // Released before the check below, and before the temporary folder goes: Windows does not
    // delete a library file that is still loaded.
    library.release();
    EXPECT_FALSE(hookLibraryLoaded());
}

// A genuine hook.dll lies in both the current folder and the extra DLL folder, so a load by bare
// name would succeed here and fail the test.
TEST(HookLibrary, IsNeverTakenFromTheSearchPath) {
    TempFolder planted, programFolder;
    std::filesystem::copy_file(builtHookLibrary(), planted / "hook.dll");
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(planted.path().c_str());
    SetDllDirectoryW(planted.path().c_str());
    HookLibrary library;
    EXPECT_FALSE(library.load(programFolder.path())) << "nothing in the program's folder";
    EXPECT_FALSE(library.load("relative")) << "a folder that is not a full path is not searched for";
    EXPECT_FALSE(hookLibraryLoaded());
    // Both process-wide settings are put back before the folder is deleted, since a current folder
    // cannot be removed. The checks above are EXPECT, not ASSERT, so a failure still gets here.
    SetDllDirectoryW(nullptr);
    SetCurrentDirectoryW(previous);
}

TEST(HookLibrary, ALibraryThatCannotBeLoadedOrLacksTheExportsIsSkipped) {
    TempFolder notALibrary, withoutExports;
    notALibrary.write("hook.dll", "this is not a library");
    HookLibrary library;
    EXPECT_FALSE(library.load(notALibrary.path()));
    library.setHook(GetDesktopWindow());  // nothing to call
    library.unHook();

    // gdi32.dll is a real library without SetHook, so its copy loads but the lookup of the export
    // gives null.
    wchar_t system[MAX_PATH] = {};
    GetModuleFileNameW(GetModuleHandleW(L"gdi32.dll"), system, MAX_PATH);
    std::filesystem::copy_file(system, withoutExports / "hook.dll");
    ASSERT_TRUE(library.load(withoutExports.path()));
    EXPECT_EQ(GetProcAddress(library.module(), "SetHook"), nullptr);
    library.setHook(GetDesktopWindow());  // skipped, not called through a null pointer
    library.unHook();
    library.release();
}

TEST(HookLibrary, TheProgramRunsWithoutOneBesideIt) {
    // A stray hook.dll beside the tests would make the check below meaningless.
    ASSERT_FALSE(std::filesystem::exists(executableFolder() / "hook.dll"));
    ProgramWindow program;
    MainWindow& window = program.start();
    EXPECT_FALSE(window.hookLibrary().isLoaded());
    EXPECT_EQ(window.currentPage(), kPageSettings);
    program.command(IDM_TOOLBAR_EXIT);
    EXPECT_FALSE(IsWindow(program.hwnd()));
}
