// The factory slot of the scene graph's shader system and the stand-in used without one.
#include "render/scenegraph/SceneShaderSystem.h"

#include <atomic>

namespace Veltra {

namespace {
std::atomic<SceneShaderSystemFactory> installedShaderSystemFactory{nullptr};
}

// Returns the factory that was installed before, so a caller can put it back later.
SceneShaderSystemFactory setSceneShaderSystemFactory(SceneShaderSystemFactory factory) {
    return installedShaderSystemFactory.exchange(factory);
}

std::unique_ptr<SceneShaderSystem> createSceneShaderSystem() {
    // Loaded once into a local, so the pointer tested is the one called even if another thread
    // swaps the slot in between.
    if (SceneShaderSystemFactory factory = installedShaderSystemFactory.load()) return factory();
    return std::make_unique<NullSceneShaderSystem>();
}

void NullSceneShaderSystem::compile(uint64_t changeLevel) {
    changeLevel_ = changeLevel;
    materials_ = 0;
    media_ = 0;
    rebuildPending_ = false;
}

// The change level moves on only if a deferred root change is pending.
void NullSceneShaderSystem::update(uint64_t changeLevel) {
    if (!rebuildPending_) return;
    rebuildPending_ = false;
    changeLevel_ = changeLevel;
}

void NullSceneShaderSystem::setRootItem(RootItem root, NodeItem* item) { roots_[root] = item; }

// Unlike setRootItem, this requests a rebuild, and setting the same item again does not.
void NullSceneShaderSystem::setRootItemDeferred(RootItem root, NodeItem* item) {
    if (roots_[root] == item) return;
    roots_[root] = item;
    rebuildPending_ = true;
}

}  // namespace Veltra
