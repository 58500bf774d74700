// The service slot of the render job graphs' render target.
#include "nodetypes/services/RenderJobTarget.h"

#include <atomic>

namespace Veltra::RenderJobTargets {
namespace {
std::atomic<RenderJobTarget*> targetSlot{nullptr};
}  // namespace

RenderJobTarget* target() { return targetSlot.load(); }
RenderJobTarget* setTarget(RenderJobTarget* target) { return targetSlot.exchange(target); }

}  // namespace Veltra::RenderJobTargets
