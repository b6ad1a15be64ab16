#pragma once

#include "app/framework/Page.h"
#include "app/resources/resource.h"

// The Settings page. Its options take effect only at Apply; until then the main window asks before
// anything else happens.
class CWindowProxySettings : public Page {
  public:
    static constexpr int kTemplate = IDD_SETTINGS;
    CWindowProxySettings() : Page(kTemplate, kPageWidth, kPageHeight) {}

    bool hasUnappliedChanges = false;

    // Puts the stored values back into the controls; clears hasUnappliedChanges.
    virtual void resetToStoredValues() { hasUnappliedChanges = false; }
    // Shows or hides the "Unlock" controls after a lock or an unlock.
    virtual void updateUnlockControls() {}
};
