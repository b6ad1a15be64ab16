#pragma once

#include <windows.h>

#include <string>

#include "core/UserPrompt.h"

// Messages to a progress dialog (ProgressDialog) about its job. The first four carry no
// parameters and are answered with 0.
inline constexpr UINT WM_GENERATION_FINISHED = 10036;  // posted by the worker at the end of every job
inline constexpr UINT WM_GENERATION_STOP = 10037;      // sent: the job stops at its next check
inline constexpr UINT WM_GENERATION_SUSPEND = 10038;   // sent: the job waits at its next check
inline constexpr UINT WM_GENERATION_RESUME = 10039;    // sent: a waiting job goes on
// Sent by the worker: lParam points at a JobBox, which the dialog shows on the interface thread.
inline constexpr UINT WM_GENERATION_BOX = 10040;

// A notice or a question of a running job, and the answer to it.
struct JobBox {
    std::string caption;
    std::string frameTitle;
    std::string text;
    PromptIcon icon = kNoticeIcon;
    bool question = false;
    bool answer = false;  // Yes
};
