// The owner-drawn popup of the notification-area icon.
#include "tests/app/TrayTestSupport.h"

TEST(TrayMenu, EveryItemIsOwnerDrawnWithARecordReadFromTheMenuResource) {
    ProgramWindow program;
    MainWindow& window = program.start();
    // This marks the row that opens a submenu, whose item id is not compared. Being different from
    // 0, it also keeps the row from counting as a separator and makes the test expect hasPicture.
    constexpr UINT kSubmenu = ~0u;
    struct Expected {
        UINT command;
        const wchar_t* text;
        int picture;
    };
    // The rows are in the order of the popup. Command 0 means the title strip in row 0 and a
    // separator in any other row. Picture 0 means no bitmap, yet hasPicture is still expected for
    // a command: "Default" has hasPicture set and pictureId 0.
    const Expected expected[] = {
        {0, L"", 0},  // the title strip
        {IDM_OPEN_MAIN_WINDOW, L"Open Main Window", IDB_MENU_OPEN},
        {0, L"", 0},
        {IDM_LOCK_UNLOCK, L"Lock/Unlock", IDB_MENU_LOCK},
        {0, L"", 0},
        {IDM_GENERATE_AND_COPY, L"Generate and Copy", IDB_MENU_GENERATE},
        // The program's additions: the presets ("Default" alone here) and the history's submenu.
        {IDM_PRESET_FIRST, L"Default", 0},
        {kSubmenu, L"Recent passwords", 0},
        {0, L"", 0},
        {IDM_ABOUT, L"About", IDB_MENU_ABOUT},
        {IDM_HELP, L"Help", IDB_MENU_HELP},
        {IDM_EXIT, L"Exit", IDB_MENU_EXIT},
    };
    const auto items = popupItems(window.trayMenu().popup());
    ASSERT_EQ(items.size(), std::size(expected));
    const int recentItems = GetMenuItemCount(GetSubMenu(window.trayMenu().popup(), 7));
    EXPECT_EQ(recentItems, 2) << "none yet, and Clear";
    // Twelve items in the popup and two in the submenu make 14 records. This must hold before the
    // loop, which uses the item's position as an index into the records.
    ASSERT_EQ(window.trayMenu().records().size(), items.size() + static_cast<size_t>(recentItems))
        << "one record per item, all in the one list";
    for (size_t i = 0; i < items.size(); ++i) {
        const PopupItem& item = items[i];
        SCOPED_TRACE(i);
        // The pointer kept with the menu item has to be the very record in the list. The popup's
        // own records therefore come first and in order, and those of the submenu follow at 12 and
        // 13.
        ASSERT_EQ(item.record, window.trayMenu().records()[i].get());
        const bool title = i == 0;
        const bool separator = !title && expected[i].command == 0;
        EXPECT_TRUE(item.type & MFT_OWNERDRAW);
        EXPECT_EQ((item.type & MFT_SEPARATOR) != 0, separator);
        if (expected[i].command == kSubmenu)
            EXPECT_NE(GetSubMenu(window.trayMenu().popup(), static_cast<int>(i)), nullptr);
        else
            EXPECT_EQ(item.id, expected[i].command);
        EXPECT_EQ(item.record->isTitle, title);
        EXPECT_EQ(item.record->isSeparator, separator);
        EXPECT_EQ(item.record->text, expected[i].text);
        EXPECT_EQ(item.record->hasPicture, expected[i].command != 0);
        EXPECT_EQ(item.record->pictureId, expected[i].picture);
        if (!title && !separator) {
            EXPECT_EQ(item.state & (MFS_DISABLED | MFS_GRAYED), 0u) << "every command is enabled";
        }
    }
    EXPECT_TRUE(items[0].state & MFS_DISABLED) << "the title strip cannot be chosen";
}

TEST(TrayMenu, ItemsMeasureTwentyFivePixelsForTheTitleTwentyForCommandsSixForSeparators) {
    ProgramWindow program;
    MainWindow& window = program.start();
    const int pictureColumn = GetSystemMetrics(SM_CXMENUCHECK) + 7;
    EXPECT_EQ(window.trayMenu().metrics().pictureColumnWidth, pictureColumn);
    int below = 0;
    // Each item is measured by a message to the window, as Windows does it for an owner-drawn
    // menu.
    for (const PopupItem& item : popupItems(window.trayMenu().popup())) {
        SCOPED_TRACE(item.record->text);
        const MEASUREITEMSTRUCT size = measured(window.hwnd(), item);
        const UINT height = item.record->isTitle ? 25 : item.record->isSeparator ? 6 : 20;
        EXPECT_EQ(size.itemHeight, height);
        // The width is the picture column, 25 pixels for the band, and the text or 100, whichever
        // is larger. A text of 60 pixels still gets 100, and so do the separators, whose text is
        // empty.
        EXPECT_EQ(static_cast<int>(size.itemWidth),
                  pictureColumn + 25 + std::max(100, deviceDefaultTextWidth(item.record->text)));
        // The title is left out because the band starts beneath it: 8 * 20 + 3 * 6 = 178, and with
        // the 25 of the title the band ends at 203.
        if (!item.record->isTitle) below += static_cast<int>(size.itemHeight);
    }
    EXPECT_EQ(below, 178) << "eight commands of 20 and three separators of 6";
    EXPECT_EQ(25 + below, window.trayMenu().metrics().bandBottom)
        << "the band runs to the bottom of the popup";

    // The item data 0x1234 is not the address of a record. The handler has to recognise its own
    // records before it reads through such a pointer, and leave other items unmeasured.
    MEASUREITEMSTRUCT foreign{ODT_MENU, 0, 77, 0, 0, 0x1234};
    EXPECT_FALSE(SendMessageW(window.hwnd(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&foreign)));
    EXPECT_EQ(foreign.itemHeight, 0u) << "an item that is not the popup's is left alone";
}

TEST(TrayMenu, ThePopupDrawsTheTitleStripTheBandSeparatorsAndPictures) {
    ProgramWindow program;
    MainWindow& window = program.start();
    // With a fixed grey for the menu, background pixels can be told from the white and black ones
    // that are counted below, whatever colours the desktop uses.
    window.trayMenu().useSystemColours(colourWithGreyMenu);
    const HMENU popup = window.trayMenu().popup();
    const PopupLayout layout = layOut(window.hwnd(), popup);
    ASSERT_EQ(layout.height, 203) << "the described items and the program's additions";
    Canvas canvas(layout.width, layout.height);
    // All items are drawn on one canvas at their places in the layout, so the band, which runs
    // past many items, can be checked as one picture. The title is drawn as disabled, which is its
    // state in the menu.
    for (size_t i = 0; i < layout.items.size(); ++i)
        drawItem(window.hwnd(), popup, layout, i, canvas.dc(), ODA_DRAWENTIRE, i == 0 ? ODS_DISABLED : 0);
    const int right = layout.width;
    const COLORREF menu = kGreyMenu;

    // Title strip: a dark frame, a gradient from dark at the left to light at the right, the name in white.
    for (const POINT corner : {POINT{0, 0}, POINT{right - 1, 0}, POINT{0, 24}, POINT{right - 1, 24}})
        EXPECT_EQ(canvas.at(corner.x, corner.y), kDarkBlue);
    // The frame is one pixel wide, so the gradient is read just inside it, at column 1 and at
    // right - 2. The tolerance of 4 allows for the first and last steps of the gradient.
    EXPECT_LE(colourDistance(canvas.at(1, 3), kDarkBlue), 4);
    EXPECT_LE(colourDistance(canvas.at(right - 2, 3), kLightBlue), 4);
    EXPECT_GT(canvas.countColour(RECT{1, 1, right / 2, 24}, kWhite), 10);
    EXPECT_GT(canvas.countColour(RECT{right / 2, 1, right - 1, 24}, kWhite), 10) << "the name is centred";

    // Band: from dark at the top of the commands to light at the bottom of the popup.
    EXPECT_LE(colourDistance(canvas.at(24, 25), kDarkBlue), 4);
    EXPECT_LE(colourDistance(canvas.at(24, 202), kLightBlue), 4);
    // Column 24 is the last of the band's 25 columns. Going down, its blue part may stay the same
    // or rise but not fall, so a gradient that started afresh with each item would fail. Row 25 is
    // the first of the band, so comparing starts at 26.
    for (int y = 26; y < 203; ++y)
        EXPECT_GE(GetBValue(canvas.at(24, y)), GetBValue(canvas.at(24, y - 1))) << y;
    // The maker's name, white and turned upright: it is taller than it is wide.
    int top = 203, bottom = 0, leftmost = 25, rightmost = 0;
    for (int y = 25; y < 203; ++y)
        for (int x = 0; x < 25; ++x)
            if (canvas.at(x, y) == kWhite) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                leftmost = std::min(leftmost, x), rightmost = std::max(rightmost, x);
            }
    // The limits start out reversed, top at 203 and bottom at 0. If no white pixel was found they
    // stay so, and the test stops here.
    ASSERT_LT(top, bottom) << "no name on the band";
    EXPECT_GT(bottom - top, 2 * (rightmost - leftmost));

    // Separators: a dark and a light line from 28 to 2 pixels short of the right edge.
    for (size_t i : {2u, 4u, 8u}) {
        const RECT& item = layout.rects[i];
        // A separator is 6 pixels high, so the dark line is 3 below its top and the light one
        // follows. The first separator starts at 25 + 20 = 45, which puts its lines at 48 and 49.
        // The pixels at 27 and right - 2 fix where the lines end.
        const int middle = item.top + (item.bottom - item.top) / 2;
        EXPECT_EQ(canvas.at(28, middle), GetSysColor(COLOR_3DDKSHADOW)) << i;
        EXPECT_EQ(canvas.at(right - 3, middle), GetSysColor(COLOR_3DDKSHADOW)) << i;
        EXPECT_EQ(canvas.at(28, middle + 1), GetSysColor(COLOR_3DHILIGHT)) << i;
        EXPECT_EQ(canvas.at(27, middle), menu) << i;
        EXPECT_EQ(canvas.at(right - 2, middle), menu) << i;
        EXPECT_EQ(canvas.at(40, item.top), menu) << i;
    }

    // Commands: menu colour, the text, the picture with its black background left out.
    const int column = window.trayMenu().metrics().pictureColumnWidth;
    // Items 6 and 7, the preset and the submenu, have no bitmap and are checked on their own
    // below.
    for (size_t i : {1u, 3u, 5u, 9u, 10u, 11u}) {
        const RECT& item = layout.rects[i];
        SCOPED_TRACE(layout.items[i].record->text);
        EXPECT_EQ(canvas.at(right - 2, item.top + 2), menu);
        EXPECT_GT(
            canvas.countColour(RECT{30 + column, item.top, right, item.bottom}, GetSysColor(COLOR_MENUTEXT)),
            5);
        // The picture's area ends at 26 + column and the text is looked for from 30 + column, so
        // black letters cannot be taken for a black background. The two counts belong together:
        // without the second, an empty cell would pass the first.
        const RECT picture{26, item.top, 26 + column, item.top + 20};
        EXPECT_EQ(canvas.countColour(picture, RGB(0, 0, 0)), 0) << "black is transparent";
        EXPECT_GT(canvas.count(picture, [&](COLORREF pixel) { return pixel != menu; }), 20)
            << "a picture is drawn";
    }
    // The active preset ("Default") has a check mark where the commands have their pictures.
    const RECT presetCell{26, layout.rects[6].top, 26 + column, layout.rects[6].bottom};
    EXPECT_GT(canvas.countColour(presetCell, GetSysColor(COLOR_MENUTEXT)), 5) << "checked";
    const RECT recentCell{26, layout.rects[7].top, 26 + column, layout.rects[7].bottom};
    EXPECT_EQ(canvas.countColour(recentCell, GetSysColor(COLOR_MENUTEXT)), 0) << "not checked";
    // The band covers columns 0 to 24 and the items start at 26, so column 25 keeps what the
    // canvas held before the drawing.
    EXPECT_EQ(canvas.at(25, 40), kUntouched) << "nothing is drawn between the band and the items";
}

TEST(TrayMenu, AHoveredCommandIsHighlightedWithARaisedPictureAndRestoredWhenLeft) {
    ProgramWindow program;
    MainWindow& window = program.start();
    window.trayMenu().useSystemColours(colourWithGreyMenu);
    const HMENU popup = window.trayMenu().popup();
    const PopupLayout layout = layOut(window.hwnd(), popup);
    const size_t open = 1;
    const RECT& item = layout.rects[open];
    const int column = window.trayMenu().metrics().pictureColumnWidth;
    const RECT itemArea{26, item.top, layout.width, item.bottom};
    const RECT cell{26, item.top, 25 + column, item.bottom};
    // This counts the pixels along the bottom and right edges of the picture cell that differ from
    // the menu colour. A raised edge adds many of them, so the hovered count is compared with that
    // of the plain item.
    auto cellEdges = [&](const Canvas& canvas) {
        const auto notMenu = [](COLORREF pixel) { return pixel != kGreyMenu; };
        return canvas.count(RECT{cell.left, cell.bottom - 1, cell.right, cell.bottom}, notMenu) +
               canvas.count(RECT{cell.right - 1, cell.top, cell.right, cell.bottom}, notMenu);
    };

    // The plain item is the measure for both later comparisons: the edges of the raised cell, and
    // the item after the selection has left it.
    Canvas plain(layout.width, layout.height);
    drawItem(window.hwnd(), popup, layout, open, plain.dc(), ODA_DRAWENTIRE, 0);

    Canvas hovered(layout.width, layout.height);
    // The item is first drawn whole and then as selected, in the order in which a menu draws it
    // when the pointer arrives. The highlight thus has to cover what is already there.
    drawItem(window.hwnd(), popup, layout, open, hovered.dc(), ODA_DRAWENTIRE, 0);
    drawItem(window.hwnd(), popup, layout, open, hovered.dc(), ODA_SELECT, ODS_SELECTED);
    const RECT textArea{26 + column, item.top, layout.width, item.bottom};
    EXPECT_EQ(hovered.at(textArea.left, item.top + 10), kWhite) << "a white frame right of the picture";
    EXPECT_EQ(hovered.at(textArea.right - 1, item.top), kWhite);
    EXPECT_EQ(hovered.at(textArea.right - 3, item.top + 3), GetSysColor(COLOR_HIGHLIGHT));
    // The counted area stays one pixel inside the item on three sides, and starts right of the
    // frame's left edge. The frame is white, and where the highlight text is white too its pixels
    // would be counted as text.
    EXPECT_GT(hovered.countColour(RECT{30 + column, item.top + 1, layout.width - 1, item.bottom - 1},
                                  GetSysColor(COLOR_HIGHLIGHTTEXT)),
              5);
    EXPECT_GT(cellEdges(hovered), cellEdges(plain) + 10) << "the picture cell stands out";

    // ODA_SELECT without ODS_SELECTED means that the selection has left the item. The whole item
    // right of the band is compared, so a leftover of the frame or of the raised cell fails the
    // test.
    drawItem(window.hwnd(), popup, layout, open, hovered.dc(), ODA_SELECT, 0);
    EXPECT_TRUE(hovered.sameAs(plain, itemArea)) << "moving off restores the item";

    Canvas greyed(layout.width, layout.height);
    drawItem(window.hwnd(), popup, layout, open, greyed.dc(), ODA_DRAWENTIRE, ODS_GRAYED);
    const RECT textBox{30 + column, item.top, layout.width, item.bottom};
    // The two counts together show that the grey text replaces the normal one and is not drawn
    // over it.
    EXPECT_GT(greyed.countColour(textBox, GetSysColor(COLOR_GRAYTEXT)), 5);
    EXPECT_EQ(greyed.countColour(textBox, GetSysColor(COLOR_MENUTEXT)), 0);
}

TEST(TrayMenu, PopupFlagsAndPictures) {
    // Both sets of flags put the popup above the given point. The first also puts it to the left
    // of the point, while the second leaves it to the right and sets the direction of the
    // animation, leftwards and upwards.
    EXPECT_EQ(TrayMenu::popupFlags(true), static_cast<UINT>(TPM_RIGHTALIGN | TPM_BOTTOMALIGN));
    EXPECT_EQ(TrayMenu::popupFlags(false),
              static_cast<UINT>(TPM_BOTTOMALIGN | TPM_HORNEGANIMATION | TPM_VERNEGANIMATION));
    // Each pair is a command and the bitmap expected for it. The last two have none, for which
    // pictureFor returns 0, the same value that the records hold for an item without a bitmap.
    const std::pair<int, int> pictures[] = {{306, 90}, {64, 92},  {102, 104}, {300, 87},
                                            {301, 89}, {303, 88}, {0, 0},     {307, 0}};
    for (const auto& [command, picture] : pictures)
        EXPECT_EQ(TrayMenu::pictureFor(command), picture) << command;
}
