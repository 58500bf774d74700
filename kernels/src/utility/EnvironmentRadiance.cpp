// The environment radiance source and its default, the render kernels' environment evaluation.
#include "kernels/EnvironmentRadiance.h"

#include <mutex>

#include "render/SceneBinding.h"

namespace Veltra::kernels {
namespace {

struct SourceSlot {
    std::mutex mutex;
    EnvironmentRadianceSource source = evaluateEnvironmentRows;
};

SourceSlot& slot() {
    static SourceSlot instance;
    return instance;
}

}  // namespace

void setEnvironmentRadianceSource(EnvironmentRadianceSource source) {
    std::lock_guard lock(slot().mutex);
    slot().source = source ? std::move(source) : EnvironmentRadianceSource(evaluateEnvironmentRows);
}

EnvironmentRadianceSource environmentRadianceSource() {
    std::lock_guard lock(slot().mutex);
    return slot().source;
}

}  // namespace Veltra::kernels
