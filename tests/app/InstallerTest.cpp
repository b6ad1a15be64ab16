// The MSI package under Windows Installer: a silent install for the machine, the program started from
// its Start menu shortcut finds its folder and writes its files there, and a silent uninstall removes
// the program and the start-with-Windows value but leaves the user's files.
#include <windows.h>

#include <msi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/shell/Application.h"
#include "tests/app/ProcessSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kRunValue = L"QuillbrookTokenwerk";
constexpr DWORD kInstallerTimeout = 180000;

// The product code of the later release the build makes for these tests.
constexpr const wchar_t* kNextProductCode = L"{5E2A7C14-93B0-4D6F-A1C8-07F3E9B2D456}";

fs::path package(const wchar_t* name = L"QuillbrookTokenwerk.msi") {
    return fs::absolute(fs::path(L"..\\installer") / name);
}

bool installed(const wchar_t* productCode = kProductCode) {
    return MsiQueryProductStateW(productCode) == INSTALLSTATE_DEFAULT;
}

DWORD runInstaller(const std::wstring& arguments) {
    Process installer(L"msiexec.exe " + arguments);
    return installer.exitCodeWithin(kInstallerTimeout);
}

DWORD install(const fs::path& msi) {
    return runInstaller(L"/i \"" + msi.wstring() + L"\" /qn");
}

DWORD uninstall(const wchar_t* productCode = kProductCode) {
    return runInstaller(std::wstring(L"/x ") + productCode + L" /qn");
}

std::optional<fs::path> installLocation() {
    wchar_t location[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (MsiGetProductInfoW(kProductCode, INSTALLPROPERTY_INSTALLLOCATION, location, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return fs::path(location);
}

fs::path knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    fs::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
    CoTaskMemFree(path);
    return folder;
}

// The Start menu shortcut, for all users or (where Windows Installer puts it there) for this one.
std::optional<fs::path> startMenuShortcut() {
    for (REFKNOWNFOLDERID id : {FOLDERID_CommonPrograms, FOLDERID_Programs}) {
        const fs::path link = knownFolder(id) / L"Quillbrook Tokenwerk.lnk";
        if (fs::exists(link)) return link;
    }
    return std::nullopt;
}

struct ShortcutTarget {
    fs::path program;
    fs::path folder;
};

ShortcutTarget readShortcut(const fs::path& link) {
    ShortcutTarget target;
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(link.c_str(), STGM_READ))) {
            wchar_t text[MAX_PATH] = {};
            if (SUCCEEDED(shellLink->GetPath(text, MAX_PATH, nullptr, 0))) target.program = text;
            if (SUCCEEDED(shellLink->GetWorkingDirectory(text, MAX_PATH))) target.folder = text;
        }
        file->Release();
    }
    shellLink->Release();
    return target;
}

bool runValueExists() {
    return RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, RRF_RT_REG_SZ, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

void writeRunValue(const fs::path& program) {
    const std::wstring data = L"\"" + program.wstring() + L"\"";
    RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, REG_SZ, data.c_str(),
                    static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

// Also for a folder written with a closing backslash, as Windows Installer writes it.
bool sameFile(fs::path first, fs::path second) {
    for (fs::path* path : {&first, &second})
        if (!path->has_filename()) *path = path->parent_path();
    std::error_code error;
    return fs::equivalent(first, second, error);
}

// Leaves the machine without the product whatever the test did.
class Installer : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(package())) << package();
        for (const wchar_t* code : {kProductCode, kNextProductCode})
            if (installed(code)) uninstall(code);
        ASSERT_FALSE(installed());
    }
    void TearDown() override {
        for (const wchar_t* code : {kProductCode, kNextProductCode})
            if (installed(code)) uninstall(code);
        if (folder_) {
            std::error_code ignored;
            fs::remove_all(*folder_, ignored);
        }
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue);
    }
    std::optional<fs::path> folder_;
};

}  // namespace

TEST_F(Installer, InstallsRunsAndUninstallsKeepingTheUsersFiles) {
    ASSERT_EQ(install(package()), 0u);
    ASSERT_TRUE(installed());

    // Registered where start-up looks: the installation folder under Program Files.
    folder_ = installLocation();
    ASSERT_TRUE(folder_.has_value());
    EXPECT_TRUE(sameFile(*folder_, knownFolder(FOLDERID_ProgramFiles) / L"Quillbrook Tokenwerk")) << *folder_;
    const wchar_t* const installedFiles[] = {L"QuillbrookTokenwerk.exe", L"hook.dll", L"password.chm",
                                             L"tokenwerk.exe"};
    for (const wchar_t* name : installedFiles) EXPECT_TRUE(fs::exists(*folder_ / name)) << fs::path(name);

    // Started the way a user starts it: the Start menu shortcut's target, from another folder.
    const auto link = startMenuShortcut();
    ASSERT_TRUE(link.has_value()) << "no Start menu shortcut";
    const ShortcutTarget target = readShortcut(*link);
    EXPECT_TRUE(sameFile(target.program, *folder_ / L"QuillbrookTokenwerk.exe")) << target.program;
    {
        Process program(L"\"" + target.program.wstring() + L"\"", knownFolder(FOLDERID_Profile).c_str());
        const HWND window =
            waitForWindow(program.id(), L"Quillbrook Tokenwerk", L"QuillbrookTokenwerk", 30000);
        ASSERT_NE(window, nullptr) << "the installed program did not find its installation";
        PostMessageW(window, WM_COMMAND, 2006, 0);  // the toolbar's Exit
        ASSERT_TRUE(program.endsWithin(30000));
    }
    EXPECT_TRUE(fs::exists(*folder_ / L"settings.dat")) << "the program writes its files in its folder";
    // The user's stored passwords, and the start-with-Windows value as the Settings page writes it.
    std::ofstream(*folder_ / L"forms.dat", std::ios::binary | std::ios::app).flush();
    writeRunValue(*folder_ / L"QuillbrookTokenwerk.exe");
    const auto settingsBefore = fs::file_size(*folder_ / L"settings.dat");

    ASSERT_EQ(uninstall(), 0u);
    EXPECT_FALSE(installed());
    for (const wchar_t* name : installedFiles) EXPECT_FALSE(fs::exists(*folder_ / name)) << fs::path(name);
    EXPECT_FALSE(fs::exists(*link));
    EXPECT_FALSE(runValueExists()) << "the program no longer starts with Windows";
    ASSERT_TRUE(fs::exists(*folder_ / L"settings.dat"));
    EXPECT_EQ(fs::file_size(*folder_ / L"settings.dat"), settingsBefore);
    EXPECT_TRUE(fs::exists(*folder_ / L"forms.dat"));
}

TEST_F(Installer, ALaterPackageReplacesTheEarlierOneButNotTheOtherWayRound) {
    ASSERT_EQ(install(package()), 0u);
    folder_ = installLocation();
    ASSERT_TRUE(folder_.has_value());
    ASSERT_EQ(install(package(L"QuillbrookTokenwerk-next.msi")), 0u);
    EXPECT_TRUE(installed(kNextProductCode));
    EXPECT_FALSE(installed(kProductCode)) << "the earlier release is removed";
    EXPECT_TRUE(fs::exists(*folder_ / L"QuillbrookTokenwerk.exe"));
    ASSERT_EQ(uninstall(kNextProductCode), 0u);

    // On a fresh installation of the later release: Wine forgets the upgrade code of a package that
    // upgraded another.
    ASSERT_EQ(install(package(L"QuillbrookTokenwerk-next.msi")), 0u);
    EXPECT_NE(install(package()), 0u) << "an earlier release does not replace a later one";
    EXPECT_FALSE(installed(kProductCode));
    EXPECT_TRUE(installed(kNextProductCode));
}
