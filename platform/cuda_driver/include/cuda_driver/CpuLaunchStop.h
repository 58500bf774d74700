// Cutting launches short: a thread that launches kernels may name a stop flag; once the flag is set, its
// running and later launches hand out no further blocks and return as soon as the blocks under way are done.
// Such a launch still answers success: the thread that set the flag knows that its results are incomplete and
// drops them. A GPU needs no such thing, since its launches are short; a CPU launch can take seconds.
#pragma once

#include <atomic>

// Names the calling thread's stop flag (null: none); the flag must outlive the thread's launches.
void setCpuDriverLaunchStop(const std::atomic<bool>* stop);
