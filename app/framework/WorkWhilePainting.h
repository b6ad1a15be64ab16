#pragma once

#include <functional>

// Runs `work` on a thread of its own and waits for it on the window's thread, which meanwhile paints
// its windows and answers messages other threads send them: the window stays drawn and is never
// taken for hung, while the user's input waits in the queue until the work is done (a key
// derivation of about half a second, which the user asked for and waits for). The busy cursor shows
// meanwhile. False when the work threw (no exception crosses the thread) or no thread could start;
// then it ran here, or not to its end.
bool runWhilePainting(const std::function<void()>& work);
