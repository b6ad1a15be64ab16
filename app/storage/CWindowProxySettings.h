#pragma once

#include "app/framework/Page.h"
#include "app/resources/resource.h"

// The Settings page. Its options take effect only at Apply; until then the main window asks before
// anything else happens.
// Not built yet: only its template is shown, and the flag of unapplied changes is all it keeps.
class CWindowProxySettings : public Page {
  public:
    static constexpr int kTemplate = IDD_SETTINGS;
    CWindowProxySettings() : Page(kTemplate, kPageWidth, kPageHeight) {}

    bool hasUnappliedChanges() const override { return unappliedChanges_; }
    // Puts the stored values back into the controls.
    void discardChanges() override { unappliedChanges_ = false; }
    // Set by every edit of an option, cleared by Apply and by discardChanges.
    void setUnappliedChanges(bool changed) { unappliedChanges_ = changed; }

  private:
    bool unappliedChanges_ = false;
};
