#pragma once

#include "app/framework/Page.h"
#include "app/resources/resource.h"

// The Import/Export page.
// Not built yet: only its template is shown; none of its controls does anything.
class CWindowImportExport : public Page {
  public:
    static constexpr int kTemplate = IDD_IMPORT_EXPORT;
    CWindowImportExport() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
