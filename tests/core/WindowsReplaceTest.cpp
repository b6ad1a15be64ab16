// The write path's last step on Windows: one rename through the open handle, which keeps the
// replaced file's access list, and the check Apply makes of every file before it replaces any.
#if defined(_WIN32)
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/platform/FileSystem.h"
#include "core/storage/FileIO.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The file's access list in the system's text form, or empty when it cannot be read.
std::wstring accessListOf(const fs::path& file) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return {};
    wchar_t* text = nullptr;
    std::wstring result;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                             DACL_SECURITY_INFORMATION, &text, nullptr)) {
        result = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return result;
}

// Gives the file a protected list of its own: full access for its owner, reading for everyone.
bool setOwnAccessList(const fs::path& file) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)(A;;FR;;;WD)", SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return false;
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    std::wstring name = file.wstring();
    const DWORD code = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                             DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                             nullptr, nullptr, dacl, nullptr);
    LocalFree(descriptor);
    return code == ERROR_SUCCESS;
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(WindowsReplace, TheReplacedFilesAccessListAndAttributesStay) {
    TempFolder folder;
    folder.write("forms.dat", "old");
    const fs::path file = folder / "forms.dat";
    ASSERT_TRUE(setOwnAccessList(file));
    const std::wstring before = accessListOf(file);
    if (before.find(L"(A;;FR;;;WD)") == std::wstring::npos)
        GTEST_SKIP() << "this file system keeps no access lists: "
                     << std::string(before.begin(), before.end());
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));

    ASSERT_TRUE(writeFileAtomically(file, "new").ok);
    EXPECT_EQ(folder.read("forms.dat"), "new");
    EXPECT_EQ(accessListOf(file), before);
    EXPECT_TRUE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"forms.dat"})
        << "nothing moved aside, nothing left";
}

// What Apply asks of each file before the first is replaced, against what the rename then does.
TEST(WindowsReplace, AFileThatCannotBeReplacedIsToldBeforehand) {
    TempFolder folder;
    folder.write("plain.dat", "old");
    folder.write("read-only.dat", "old");
    folder.write("held.dat", "old");
    fs::create_directory(folder / "folder.dat");
    ASSERT_TRUE(SetFileAttributesW((folder / "read-only.dat").c_str(), FILE_ATTRIBUTE_READONLY));
    // Another program reading the file without letting it be deleted meanwhile.
    const HANDLE held = CreateFileW((folder / "held.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    struct Case {
        const char* name;
        bool replaceable;
    };
    for (const Case& c : {Case{"plain.dat", true}, Case{"missing.dat", true}, Case{"read-only.dat", false},
                          Case{"held.dat", false}, Case{"folder.dat", false}}) {
        platform::SystemError error;
        EXPECT_EQ(platform::canReplace(folder / c.name, error), c.replaceable) << c.name;
        EXPECT_EQ(writeFileAtomically(folder / c.name, "new").ok, c.replaceable) << c.name;
        if (!c.replaceable && fs::is_regular_file(folder / c.name))
            EXPECT_EQ(folder.read(c.name), "old") << c.name;
    }
    CloseHandle(held);
    SetFileAttributesW((folder / "read-only.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif
