#pragma once

#include <cstddef>
#include <string>

// Reserves the whole text of a job up front. A large job's text is written once, front to back, so
// where the system allows it the memory is backed by large pages: 100 MB in 4 KB pages costs some
// 25,000 page faults, a fifth of the biggest password job.
void reserveJobOutput(std::string& text, std::size_t bytes);
