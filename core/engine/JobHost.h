#pragma once

#include <cstdint>

#include "core/UserPrompt.h"

// What a generation job needs from whoever runs it: a progress bar, a stop flag, and the
// program's message boxes. The program's worker thread, the command line tool and tests each
// implement it.
class JobHost : public UserPrompt {
  public:
    virtual void setProgressRange(std::int32_t total) = 0;
    virtual void setProgressPosition(std::int32_t position) = 0;
    // The job's pause point as well: a paused job waits in here until it may go on. True when
    // the job must stop.
    virtual bool stopRequested() = 0;
};
