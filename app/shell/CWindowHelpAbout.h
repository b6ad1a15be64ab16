#pragma once

#include "app/framework/Page.h"
#include "app/resources/resource.h"

// The About page: the program's picture, name, version and address.
// Not built yet: only its template is shown; none of its controls does anything.
class CWindowHelpAbout : public Page {
  public:
    static constexpr int kTemplate = IDD_ABOUT;
    CWindowHelpAbout() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
