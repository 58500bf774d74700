// What ApiChangeManager holds, for diagnostics: the plug-in Observer records that have an adapter (one each,
// however many items they observe) and the time registrations.
#pragma once

#include <cstddef>

namespace Veltra {

size_t apiItemObserverAdapterCount();
size_t apiTimeObserverAdapterCount();

}  // namespace Veltra
