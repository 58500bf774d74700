// The ERROR lines logged before main, from the first static initialiser on.
#pragma once

#include <string>
#include <vector>

namespace Veltra::cataloguetest {

// Stops recording and returns the lines.
std::vector<std::string> staticInitialisationErrors();

}  // namespace Veltra::cataloguetest
