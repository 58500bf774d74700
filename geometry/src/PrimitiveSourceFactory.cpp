// The installed primitive source factory.
#include "geometry/PrimitiveSourceFactory.h"

#include <atomic>

namespace geometry {

namespace {
std::atomic<PrimitiveSourceFactory> installedFactory{nullptr};
}

PrimitiveSourceFactory setPrimitiveSourceFactory(PrimitiveSourceFactory factory) {
    // Hands back the replaced factory, null the first time.
    return installedFactory.exchange(factory);
}

std::unique_ptr<PrimitiveSource> createPrimitiveSource(scenetree::SceneMeshSource& source) {
    // Loaded once, so the null test and the call see the same factory even when another thread
    // swaps it meanwhile.
    const PrimitiveSourceFactory factory = installedFactory.load();
    return factory ? factory(source) : nullptr;
}

}  // namespace geometry
