// The rows of the render target's settings family.
#include "render/settings/RenderSettingsFamily.h"

#include <iterator>

#include "nodes/Node.h"
#include "nodes/NodePin.h"

namespace Veltra {

namespace {

// Drives a whole family of settings objects from one render target node. A table names the pin
// each object follows, and a parallel array holds the objects, so row and object are matched by
// index alone. On each refresh every object gets its source item and is then refreshed, in table
// order. That order matters, because the camera tonemap row has no pin and takes the node that the
// camera object has reached.
const RenderSettingsFamilyRow kRows[] = {
    {"AnimationSetter", NT_ANIMATION_SETTINGS, P_ANIMATION},
    {"CameraSettings", NT_CAM_THINLENS, P_CAMERA},
    {"EnvironmentSettings", NT_UNKNOWN, P_ENVIRONMENT},
    {"EnvironmentSettings", NT_UNKNOWN, P_VISIBLE_ENVIRONMENT},
    {"FilmSettings", NT_FILM_SETTINGS, P_FILM_SETTINGS},
    {"ImagerSettings", NT_IMAGER_CAMERA, P_IMAGER},
    {"PostProcSettings", NT_UNKNOWN, P_POST_PROCESSING},
    {"CameraTonemapSetter", NT_UNKNOWN, P_UNKNOWN},
    {"KernelSettings", NT_KERN_INFO, P_KERNEL},
    {"RenderPassBeautySetter", NT_RENDER_PASSES, P_RENDER_PASSES},
    {"RenderPassInfoSetter", NT_RENDER_PASSES, P_RENDER_PASSES},
    {"RenderPassTargetSetter", NT_RENDER_PASSES, P_RENDER_PASSES},
    {"RenderPassTonemapSetter", NT_RENDER_PASSES, P_RENDER_PASSES},
    {"RenderLayerSettings", NT_RENDER_LAYER, P_RENDER_LAYER},
};

// The item feeding the pin: the item it owns or the source it is connected to.
NodeItem* inputOfPin(Node* node, PinId id) {
    // Without a render target node each row with a pin follows null, which still gets passed on to
    // its object.
    if (node == nullptr) return nullptr;
    NodePin* pin = node->pin(id);
    if (pin == nullptr) return nullptr;
    return pin->ownedItem() != nullptr ? pin->ownedItem() : static_cast<NodeItem*>(pin->source());
}

}  // namespace

const RenderSettingsFamilyRow* renderSettingsFamilyRows(uint32_t& count) {
    count = static_cast<uint32_t>(std::size(kRows));
    return kRows;
}

RenderSettingsFamily::RenderSettingsFamily()
    : objects_{&animation,        &camera,         &environment,      &visibleEnvironment, &film,
               &imager,           &postProcessing, &cameraTonemap,    &kernel,             &renderPassBeauty,
               &renderPassInfo,   &renderPassTarget, &renderPassTonemap, &renderLayer} {
    // Stops the build when a row is added without its object or the reverse. It compares only the
    // counts, so a swapped order would go unnoticed.
    static_assert(std::size(kRows) == std::size(decltype(objects_){}));
}

void RenderSettingsFamily::followAndRefresh(Node* renderTargetNode, int64_t stamp) {
    for (size_t row = 0; row < std::size(kRows); ++row) {
        // P_UNKNOWN marks the row that follows the camera's node. The camera is at index 1 and the
        // camera tonemap at index 7, so the camera has been refreshed with the same stamp before
        // its node is asked for. The four render pass rows share one pin and so get the same item.
        NodeItem* followed = kRows[row].followedPin != P_UNKNOWN ? inputOfPin(renderTargetNode, kRows[row].followedPin)
                                                                 : static_cast<NodeItem*>(camera.node());
        objects_[row]->setSourceItem(followed);
        objects_[row]->refresh(stamp);
    }
}

}  // namespace Veltra
