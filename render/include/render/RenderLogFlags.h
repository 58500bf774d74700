// The render core's log flags.
#pragma once

namespace Veltra {

// Logs the creation, start-up, binding and shut-down of render devices and threads.
extern int rdStart;

}  // namespace Veltra
