#pragma once

#include "framework/Page.h"
#include "resource.h"

// The About page: the program's picture, name, version and address.
class CWindowHelpAbout : public Page {
  public:
    static constexpr int kTemplate = IDD_ABOUT;
    CWindowHelpAbout() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
