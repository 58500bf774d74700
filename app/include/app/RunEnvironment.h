// The two settings that tests and benchmarks give through the environment, outside the command line: the
// CPU driver's worker count (VELTRA_CPU_THREADS) and the render seed (VELTRA_RENDER_SEED).
#pragma once

namespace Veltra {

// Reads both once and logs what holds; a value that is refused is logged as an error and the default kept.
// Start-up calls it before the first driver call.
void applyRunEnvironment();

}  // namespace Veltra
