// The generate hot key: registered from settings.dat, pressed through the main window.
#include "tests/app/TrayTestSupport.h"

TEST(HotKey, TheControlsModifierFlagsBecomeTheSystemsOnes) {
    struct Case {
        std::uint32_t control;
        UINT system;
    };
    const Case cases[] = {
        {0, 0},
        {HOTKEYF_SHIFT, MOD_SHIFT},
        {HOTKEYF_CONTROL, MOD_CONTROL},
        {HOTKEYF_ALT, MOD_ALT},
        {HOTKEYF_EXT, MOD_WIN},
        {HOTKEYF_CONTROL | HOTKEYF_ALT, MOD_CONTROL | MOD_ALT},
        {HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_EXT,
         MOD_SHIFT | MOD_CONTROL | MOD_ALT | MOD_WIN},
        {0xF0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(systemModifiers(c.control), c.system) << c.control;
        // Registered without repeats: a key held down starts one job.
        EXPECT_EQ(registrationModifiers({VK_F12, c.system}), c.system | MOD_NOREPEAT) << c.control;
    }

    const HotKeyCombination combination = hotKeyCombination(kStoredHotKey);
    EXPECT_EQ(combination.virtualKey, static_cast<UINT>(VK_F12));
    EXPECT_EQ(combination.modifiers, static_cast<UINT>(MOD_SHIFT | MOD_CONTROL | MOD_ALT));
    EXPECT_EQ(hotKeyCombination(0).virtualKey, 0u);
}

TEST(HotKey, ANonZeroKeyIsRegisteredAsId162AndAZeroKeyRegistersNothing) {
    // The second value holds a modifier and no key. It is not zero as a whole, so testing the
    // stored number instead of its key part would register it.
    for (const std::int32_t stored : {kStoredHotKey, std::int32_t{HOTKEYF_CONTROL}}) {
        SCOPED_TRACE(stored);
        ProgramWindow program;
        program.prepare([stored](SavedSettings& s) { s.generateHotKey = stored; });
        MainWindow& window = program.start();
        const bool withKey = stored == kStoredHotKey;
        // UnregisterHotKey succeeds only for an id this window has registered from this thread, so
        // its result tells whether start-up registered one.
        EXPECT_EQ(UnregisterHotKey(window.hwnd(), 162) != 0, withKey);
    }
}

TEST(HotKey, Id162GeneratesAndCopiesWithoutShowingTheWindowOtherIdsDoNothing) {
    ProgramWindow program;
    MainWindow& window = program.start();
    ShowWindow(window.hwnd(), SW_HIDE);
    program.setPasswordCount(4);
    program.settings().passwordLength = 12;
    emptyClipboard();

    for (const WPARAM other : {WPARAM{163}, WPARAM{165}, WPARAM{1}}) {
        EXPECT_EQ(SendMessageW(window.hwnd(), WM_HOTKEY, other, MAKELPARAM(MOD_CONTROL, 'G')), 0);
        // Lets posted work run, so a job wrongly started by another id would show.
        pumpMessages(50);
        EXPECT_TRUE(noJob(program)) << other;
    }
    EXPECT_EQ(clipboardText(), "<none>");
    EXPECT_TRUE(program.passwordResult().empty());

    EXPECT_EQ(SendMessageW(window.hwnd(), WM_HOTKEY, 162, MAKELPARAM(MOD_CONTROL, 'G')), 0);
    waitForJob(program);
    const std::string copied = clipboardText();
    EXPECT_EQ(copied, program.passwordResult());
    // Four passwords give four line breaks, so the last one ends with a break too. With 12
    // characters each, the first break stands at index 12.
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 4);
    EXPECT_EQ(copied.find("\r\n"), 12u);
    EXPECT_FALSE(IsWindowVisible(window.hwnd())) << "the main window stays hidden";
}
