#pragma once

#include "app/framework/Page.h"
#include "app/resources/resource.h"

// The Help page: shows the help file inside the page.
class CWindowHelp : public Page {
  public:
    static constexpr int kTemplate = IDD_HELP;
    CWindowHelp() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
