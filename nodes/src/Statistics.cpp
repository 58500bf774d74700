/*
 * Defines a defaulted destructor and a change handler that ignores its events.
 */
#include "nodes/Statistics.h"

namespace Veltra {

Statistics::~Statistics() = default;

void Statistics::onNodeItemChange(const ChangeEvent&, void*) {}

}  // namespace Veltra
