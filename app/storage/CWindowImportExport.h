#pragma once

#include "framework/Page.h"
#include "resource.h"

// The Import/Export page.
class CWindowImportExport : public Page {
  public:
    static constexpr int kTemplate = IDD_IMPORT_EXPORT;
    CWindowImportExport() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
