// The icon set maker slot.
#include "app/IconSetMaker.h"

#include <atomic>

namespace Veltra {

namespace {
std::atomic<IconSetMaker> makerSlot{nullptr};
}

IconSetMaker setIconSetMaker(IconSetMaker maker) { return makerSlot.exchange(maker); }

IconSetMaker iconSetMaker() { return makerSlot.load(); }

}  // namespace Veltra
