#pragma once

#include "app/framework/Page.h"
#include "app/resources/resource.h"

// The Help page: shows the help file inside the page.
// Not built yet: only its template is shown; none of its controls does anything.
class CWindowHelp : public Page {
  public:
    static constexpr int kTemplate = IDD_HELP;
    CWindowHelp() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
