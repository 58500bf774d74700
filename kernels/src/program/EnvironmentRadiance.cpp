// The environment radiance source slot, one for both builds of the kernels (the default, empty, is each build's
// own evaluation).
#include "kernels/EnvironmentRadiance.h"

#include <mutex>

namespace Veltra::kernels {
namespace {

struct SourceSlot {
    std::mutex mutex;
    EnvironmentRadianceSource source;
};

SourceSlot& slot() {
    static SourceSlot instance;
    return instance;
}

}  // namespace

void setEnvironmentRadianceSource(EnvironmentRadianceSource source) {
    std::lock_guard lock(slot().mutex);
    slot().source = std::move(source);
}

EnvironmentRadianceSource environmentRadianceSource() {
    std::lock_guard lock(slot().mutex);
    return slot().source;
}

}  // namespace Veltra::kernels
