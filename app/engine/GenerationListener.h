#pragma once

#include <string>

// What a progress dialog tells the pages about its job: every listener's generation controls are
// disabled while the job runs, and the page that asked for the job is handed its end. A listener
// overrides what concerns it; the defaults ignore the event.
class GenerationListener {
  public:
    virtual void enableGenerationControls(bool enabled) { (void)enabled; }
    // On the interface thread, once the job has ended: its whole text, handed over, not copied.
    virtual void onGenerationFinished(std::string output) { (void)output; }

  protected:
    ~GenerationListener() = default;
};
