#pragma once

#include <windows.h>

// The pages, by the id the navigation items carry and the page switch names.
enum PageId : int {
    kPageNone = 0,
    kPageSettings = 354,
    kPageHelp = 385,
    kPageAbout = 388,
    kPageStoredPasswords = 392,
    kPageRules = 393,
    kPagePasswordGenerator = 394,
    kPageImportExport = 395,
    kPageNumberGenerator = 396,
};

// The two item sets of the navigation tree: the tools (the toolbar's Tools, the start and the
// stored passwords' sets) and help.
enum class NavigationTree { Tools, Help };

// What the main window, the navigation panel and the tests know of a page, in one place: each page
// class holds its own.
struct PageDescriptor {
    PageId id;
    const wchar_t* title;       // the navigation item's text
    const wchar_t* startTitle;  // the item's text in the start set where it differs, else null
    NavigationTree tree;        // the item set that lists the page,
    int position;               // and its place there, from 0 at the top
    SIZE size;                  // the room in pixels the page is described to need
};
