#pragma once

#include "framework/Page.h"
#include "resource.h"

// The Help page: shows the help file inside the page.
class CWindowHelp : public Page {
  public:
    static constexpr int kTemplate = IDD_HELP;
    CWindowHelp() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
