// Comparing the scene graph's inputs, so that the change handler hands it only inputs that changed.
#include "render/target/SceneGraphSeam.h"

namespace Veltra {

bool SceneGraphInputs::sameAs(const SceneGraphInputs& other) const {
    const bool sameAnimation = animation == other.animation ||
                               (animation != nullptr && other.animation != nullptr && *animation == *other.animation);
    return sameAnimation && geometry == other.geometry && material == other.material &&
           environment == other.environment && visibleEnvironment == other.visibleEnvironment &&
           bakingGroupId == other.bakingGroupId && uvSet == other.uvSet &&
           kernelTextureRoot == other.kernelTextureRoot;
}

}  // namespace Veltra
