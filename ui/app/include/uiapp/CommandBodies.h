// The bodies of the built-in commands for runs with a window: installed into the command body table with the
// desktop services (and removed with them). Tests that run without the desktop service factory call the pair
// themselves.
#pragma once

namespace Veltra {

void installCommandBodies();
void removeCommandBodies();

}  // namespace Veltra
