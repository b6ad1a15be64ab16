#pragma once

#include "framework/Page.h"

// The Help page: shows the help file inside the page.
class CWindowHelp : public Page {
public:
    static constexpr int kTemplate = 135;
    CWindowHelp() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
