// The toolbar's Save: "All settings have been saved." only when both files were written; a failed
// write is told instead.
#include <gtest/gtest.h>

#include "app/resources/resource.h"
#include "core/storage/FileIO.h"
#include "tests/app/ProgramWindow.h"

namespace {

// Each case starts a program window of its own, saves once with both files writable and expects
// exactly the success message, then makes a write fail and saves again. The second save must show
// at least one box, with the caption Error on each and the success text on none.
constexpr const wchar_t* kSavedMessage = L"All settings have been saved.";

// The file has to go first, as create_directory makes no folder where a file of that name stands.
void replaceByFolder(const std::filesystem::path& file) {
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
}

}  // namespace

TEST(SaveCommand, SaysEverythingWasSavedOnlyWhenItWas) {
    struct Case {
        const char* what;
        const char* unwritable;  // a file turned into a folder; none: a full disk
        const wchar_t* named;    // the file the report names
    };
    const Case cases[] = {
        {"settings.dat is a folder", "settings.dat", L"settings.dat"},
        {"forms.dat is a folder", "forms.dat", L"forms.dat"},
        {"the disk is full", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramWindow program;
        program.prepare([](SavedSettings&, StoredPasswordList& list) {
            list.insert(list.end(), {{"alice", "pw1", ""}});
        });
        program.start();
        program.command(IDM_TOOLBAR_SAVE);
        ASSERT_EQ(program.boxes.texts(), std::vector<std::wstring>{kSavedMessage});

        // Otherwise the first save's success message would still be listed and fail the checks on
        // the second.
        program.boxes.boxes.clear();
        if (c.unwritable) {
            replaceByFolder(program.folder / c.unwritable);
        } else {
            program.disk.write.failAfterBytes = 0;
        }
        program.command(IDM_TOOLBAR_SAVE);
        program.disk.write = {};

        // With no box the loop below would pass unchecked, and boxes[0] would read past the end.
        ASSERT_FALSE(program.boxes.boxes.empty());
        for (const auto& box : program.boxes.boxes) {
            EXPECT_NE(box.text, kSavedMessage);
            EXPECT_EQ(box.caption, L"Error") << box.text;
        }
        if (c.named) {
            EXPECT_NE(program.boxes.boxes[0].text.find(c.named), std::wstring::npos);
        }
        EXPECT_FALSE(program.window->toolbar().isPressed(IDM_TOOLBAR_SAVE));
    }
}
