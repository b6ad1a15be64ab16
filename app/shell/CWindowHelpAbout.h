#pragma once

#include "framework/Page.h"

// The About page: the program's picture, name, version and address.
class CWindowHelpAbout : public Page {
public:
    static constexpr int kTemplate = 130;
    CWindowHelpAbout() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
