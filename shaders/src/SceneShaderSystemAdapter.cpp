// The scene graph's shader system over ShaderSystem, and its factory installed at load time.
#include "shaders/SceneShaderSystemAdapter.h"

namespace Veltra {

SceneShaderSystemAdapter::SceneShaderSystemAdapter() : system_(std::make_unique<ShaderSystem>()) {
    // Registers the adapter so that changed geometry records come back through onMaterialChanged.
    system_->setObserver(this);
}

// The destructor body runs before the members are destroyed, so the system loses its pointer to
// the adapter while both still exist.
SceneShaderSystemAdapter::~SceneShaderSystemAdapter() { system_->setObserver(nullptr); }

void SceneShaderSystemAdapter::compile(uint64_t changeLevel) {
    system_->compile(changeLevel);
    // A full compile forgets the root items; the owner hands them over again.
    roots_[0] = roots_[1] = roots_[2] = nullptr;
}

void SceneShaderSystemAdapter::setRootItem(RootItem root, NodeItem* item) {
    roots_[root] = item;
    if (root == ROOT_KERNEL_TEXTURE)
        system_->setKernelTextureItem(item);
    else
        system_->setRootItem(item, root == ROOT_VISIBLE_ENVIRONMENT);
}

// The system stores the root and requests a rebuild without compiling, so rootEntries keeps
// returning the previous indices until the next update.
void SceneShaderSystemAdapter::setRootItemDeferred(RootItem root, NodeItem* item) {
    roots_[root] = item;
    if (root == ROOT_KERNEL_TEXTURE)
        system_->setKernelTextureItemDeferred(item);
    else
        system_->setRootItemDeferred(item, root == ROOT_VISIBLE_ENVIRONMENT);
}

// A false result means the index lies past the end of its list. True can still come with a null
// pin, because a previewed material is listed without one.
bool SceneShaderSystemAdapter::materialPin(uint32_t index, bool volume, NodePin*& pin) const {
    pin = nullptr;
    if (volume) {
        if (index >= system_->mediumPins().size()) return false;
        pin = system_->mediumPins()[index];
        return true;
    }
    if (index >= system_->materials().size()) return false;
    pin = system_->materials()[index].pin;
    return true;
}

// The caller gets a copy without the user positions, and a default record when the position has
// none.
MaterialGeometryRecord SceneShaderSystemAdapter::materialInfo(uint32_t materialIndex) const {
    const MaterialGeometryRecord* record = system_->materialInfo(materialIndex);
    return record != nullptr ? record->copyWithoutUsers() : MaterialGeometryRecord();
}

SceneGraphRootEntries SceneShaderSystemAdapter::rootEntries() const {
    SceneGraphRootEntries entries;
    entries.environmentEntry = static_cast<int16_t>(system_->environmentEntry());
    // The tag fields carry the medium indices of the two environments.
    entries.environmentTag = static_cast<int16_t>(system_->environmentMedium());
    entries.visibleEnvironmentEntry = static_cast<int16_t>(system_->visibleEnvironmentEntry());
    entries.visibleEnvironmentTag = static_cast<int16_t>(system_->visibleEnvironmentMedium());
    entries.kernelTextureEntry = static_cast<int16_t>(system_->kernelTextureEntry());
    return entries;
}

void SceneShaderSystemAdapter::onMaterialChanged(uint64_t position, const MaterialGeometryRecord& record) {
    if (observer_ != nullptr) observer_->onMaterialChanged(static_cast<uint32_t>(position), record);
}

namespace {

std::unique_ptr<SceneShaderSystem> makeSceneShaderSystem() { return std::make_unique<SceneShaderSystemAdapter>(); }

// The comma expression installs the factory during static initialisation and then yields true as
// the flag's value.
[[maybe_unused]] const bool sceneFactoryRegistered = (setSceneShaderSystemFactory(&makeSceneShaderSystem), true);

}  // namespace

}  // namespace Veltra
