// The MSI package under Windows Installer: a silent install for the user who runs it, without
// elevation, into a folder of that user's; the program started from its Start menu shortcut finds
// its folder and saves its files there; a later package replaces it; a silent uninstall removes the
// program and the start-with-Windows value but leaves the user's files.
#include <windows.h>

#include <msi.h>
#include <msidefs.h>
#include <msiquery.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/system/InstallationFolder.h"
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

// The installed product's location as Windows Installer keeps it for `context`.
std::optional<fs::path> installLocationIn(MSIINSTALLCONTEXT context) {
    wchar_t location[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (MsiGetProductInfoExW(kProductCode, nullptr, context, INSTALLPROPERTY_INSTALLLOCATION, location,
                             &size) != ERROR_SUCCESS)
        return std::nullopt;
    return fs::path(location);
}

// The package's own word on its installation: the property ALLUSERS (nothing when unset) and
// whether its summary says it needs elevated privileges.
struct PackageScope {
    std::optional<std::wstring> allUsers;
    bool needsElevation = true;
};

PackageScope packageScope(const fs::path& msi) {
    PackageScope scope;
    MSIHANDLE summary = 0;
    if (MsiGetSummaryInformationW(0, msi.c_str(), 0, &summary) == ERROR_SUCCESS) {
        UINT type = 0;
        INT words = 0;
        FILETIME unused{};
        DWORD size = 0;
        if (MsiSummaryInfoGetPropertyW(summary, PID_WORDCOUNT, &type, &words, &unused, nullptr, &size) ==
            ERROR_SUCCESS)
            scope.needsElevation = (words & 8) == 0;  // 8: elevated privileges are not required
        MsiCloseHandle(summary);
    }
    MSIHANDLE database = 0;
    if (MsiOpenDatabaseW(msi.c_str(), MSIDBOPEN_READONLY, &database) != ERROR_SUCCESS) return scope;
    MSIHANDLE view = 0;
    if (MsiDatabaseOpenViewW(database, L"SELECT `Value` FROM `Property` WHERE `Property` = 'ALLUSERS'",
                             &view) == ERROR_SUCCESS &&
        MsiViewExecute(view, 0) == ERROR_SUCCESS) {
        MSIHANDLE record = 0;
        if (MsiViewFetch(view, &record) == ERROR_SUCCESS) {
            wchar_t value[64] = {};
            DWORD length = 64;
            MsiRecordGetStringW(record, 1, value, &length);
            scope.allUsers = value;
            MsiCloseHandle(record);
        }
        MsiViewClose(view);
    }
    MsiCloseHandle(view);
    MsiCloseHandle(database);
    return scope;
}

bool registryValueExists(HKEY root, const wchar_t* name) {
    return RegGetValueW(root, L"Software\\Quillbrook\\Tokenwerk", name, RRF_RT_REG_DWORD, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
}

fs::path knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    fs::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
    CoTaskMemFree(path);
    return folder;
}

// The Start menu shortcut in the given Start menu programs folder, when there is one.
std::optional<fs::path> startMenuShortcut(REFKNOWNFOLDERID programs) {
    const fs::path link = knownFolder(programs) / L"Quillbrook Tokenwerk.lnk";
    if (fs::exists(link)) return link;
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

TEST_F(Installer, ThePackageIsForOneUserAndNeedsNoElevation) {
    for (const wchar_t* name : {L"QuillbrookTokenwerk.msi", L"QuillbrookTokenwerk-next.msi"}) {
        SCOPED_TRACE(testing::Message() << fs::path(name));
        const PackageScope scope = packageScope(package(name));
        EXPECT_FALSE(scope.allUsers.has_value()) << "ALLUSERS " << fs::path(scope.allUsers.value_or(L""));
        EXPECT_FALSE(scope.needsElevation);
    }
}

TEST_F(Installer, InstallsForTheUserRunsSavesAndUninstallsKeepingTheUsersFiles) {
    ASSERT_EQ(install(package()), 0u);
    ASSERT_TRUE(installed());

    // Registered for this user, where start-up looks: a folder of the user's own.
    folder_ = installLocation();
    ASSERT_TRUE(folder_.has_value());
    EXPECT_TRUE(
        sameFile(*folder_, knownFolder(FOLDERID_LocalAppData) / L"Programs" / L"Quillbrook Tokenwerk"))
        << *folder_;
    EXPECT_TRUE(installLocationIn(MSIINSTALLCONTEXT_USERUNMANAGED).has_value()) << "installed for this user";
    EXPECT_FALSE(installLocationIn(MSIINSTALLCONTEXT_MACHINE).has_value()) << "not for the machine";
    EXPECT_TRUE(registryValueExists(HKEY_CURRENT_USER, L"Installed"));
    EXPECT_TRUE(registryValueExists(HKEY_CURRENT_USER, L"StartMenuShortcut"));
    EXPECT_FALSE(registryValueExists(HKEY_LOCAL_MACHINE, L"Installed")) << "nothing in the machine's hive";
    EXPECT_FALSE(startMenuShortcut(FOLDERID_CommonPrograms).has_value()) << "no shortcut for all users";
    const wchar_t* const installedFiles[] = {L"QuillbrookTokenwerk.exe", L"hook.dll", L"password.chm",
                                             L"tokenwerk.exe"};
    for (const wchar_t* name : installedFiles) EXPECT_TRUE(fs::exists(*folder_ / name)) << fs::path(name);

    // Started the way a user starts it: the Start menu shortcut's target, from another folder.
    const auto link = startMenuShortcut(FOLDERID_Programs);
    ASSERT_TRUE(link.has_value()) << "no Start menu shortcut for the user";
    const ShortcutTarget target = readShortcut(*link);
    EXPECT_TRUE(sameFile(target.program, *folder_ / L"QuillbrookTokenwerk.exe")) << target.program;
    {
        Process program(L"\"" + target.program.wstring() + L"\"", knownFolder(FOLDERID_Profile).c_str());
        const HWND window =
            waitForWindow(program.id(), L"Quillbrook Tokenwerk", L"QuillbrookTokenwerk", 30000);
        ASSERT_NE(window, nullptr) << "the installed program did not find its installation";
        PostMessageW(window, WM_COMMAND, 2004, 0);  // the toolbar's Save
        const HWND saved = waitForWindow(program.id(), L"Quillbrook Tokenwerk", L"#32770", 30000);
        ASSERT_NE(saved, nullptr) << "Save says nothing";
        EXPECT_EQ(windowText(GetDlgItem(saved, 151)), L"All settings have been saved.");
        for (const wchar_t* name : {L"settings.dat", L"forms.dat"})
            EXPECT_TRUE(fs::exists(*folder_ / name)) << "Save writes " << fs::path(name) << " in the folder";
        PostMessageW(saved, WM_COMMAND, IDOK, 0);
        pumpMessages(300);
        PostMessageW(window, WM_COMMAND, 2006, 0);  // the toolbar's Exit
        ASSERT_TRUE(program.endsWithin(30000));
    }
    // The start-with-Windows value as the Settings page writes it.
    writeRunValue(*folder_ / L"QuillbrookTokenwerk.exe");
    const auto settingsBefore = fs::file_size(*folder_ / L"settings.dat");

    ASSERT_EQ(uninstall(), 0u);
    EXPECT_FALSE(installed());
    for (const wchar_t* name : installedFiles) EXPECT_FALSE(fs::exists(*folder_ / name)) << fs::path(name);
    EXPECT_FALSE(fs::exists(*link));
    EXPECT_FALSE(runValueExists()) << "the program no longer starts with Windows";
    EXPECT_FALSE(registryValueExists(HKEY_CURRENT_USER, L"Installed"));
    ASSERT_TRUE(fs::exists(*folder_ / L"settings.dat"));
    EXPECT_EQ(fs::file_size(*folder_ / L"settings.dat"), settingsBefore);
    EXPECT_TRUE(fs::exists(*folder_ / L"forms.dat"));
}

TEST_F(Installer, ALaterPackageReplacesTheEarlierOneButNotTheOtherWayRound) {
    ASSERT_EQ(install(package()), 0u);
    folder_ = installLocation();
    ASSERT_TRUE(folder_.has_value());
    // The user's files, as the program left them.
    for (const wchar_t* name : {L"settings.dat", L"forms.dat"})
        std::ofstream(*folder_ / name, std::ios::binary) << "the user's " << fs::path(name).string();
    ASSERT_EQ(install(package(L"QuillbrookTokenwerk-next.msi")), 0u);
    EXPECT_TRUE(installed(kNextProductCode));
    EXPECT_FALSE(installed(kProductCode)) << "the earlier release is removed";
    EXPECT_TRUE(fs::exists(*folder_ / L"QuillbrookTokenwerk.exe"));
    for (const wchar_t* name : {L"settings.dat", L"forms.dat"}) {
        std::ifstream in(*folder_ / name, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, "the user's " + fs::path(name).string()) << "the upgrade keeps the user's files";
    }
    ASSERT_EQ(uninstall(kNextProductCode), 0u);

    // On a fresh installation of the later release: Wine forgets the upgrade code of a package that
    // upgraded another.
    ASSERT_EQ(install(package(L"QuillbrookTokenwerk-next.msi")), 0u);
    EXPECT_NE(install(package()), 0u) << "an earlier release does not replace a later one";
    EXPECT_FALSE(installed(kProductCode));
    EXPECT_TRUE(installed(kNextProductCode));
}
