// The compiled volume record, its compiler slot and the cache in the shared volume sources.
#include "geometry/Volume.h"

#include <atomic>

namespace geometry {
namespace {
// Compiles a volume source on first request through a function installed at run time, and hands
// out the cached result afterwards. With no function installed, compiling fails.
std::atomic<VolumeCompiler> installedCompiler{nullptr};
}

Volume::Volume() : leaves("volume_leaves_tex", &version), nodes("volume_nodes_tex", &version) {}

bool Volume::compile(scenetree::SceneVolumeSource& source, const bool* cancelFlag) {
    const VolumeCompiler compiler = installedCompiler.load();
    if (!compiler) return false;
    std::lock_guard<std::recursive_mutex> guard(lock);
    return compiler(*this, source, cancelFlag);
}

VolumeCompiler setVolumeCompiler(VolumeCompiler compiler) { return installedCompiler.exchange(compiler); }

RefPtr<Volume> getOrCompileVolume(const bool* cancelFlag, scenetree::SceneVolumeSource& source) {
    RefPtr<RefCounter>& cached = source.compiledVolume();
    if (cached) return static_cast<Volume*>(cached.get());
    RefPtr<Volume> volume = makeRef<Volume>();
    // The cache entry is set before compiling and removed again on failure, so a failed or
    // canceled attempt is not handed out later and the next request tries again.
    cached = volume;
    if (!volume->compile(source, cancelFlag)) {
        source.compiledVolume().reset();
        return nullptr;
    }
    return volume;
}

}  // namespace geometry
