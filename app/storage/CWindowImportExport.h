#pragma once

#include "framework/Page.h"

// The Import/Export page.
class CWindowImportExport : public Page {
public:
    static constexpr int kTemplate = 70;
    CWindowImportExport() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
