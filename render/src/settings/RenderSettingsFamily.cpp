// The render pass and render layer rows of the render target's settings family.
#include "render/settings/RenderSettingsFamily.h"

#include <iterator>

#include "nodes/Node.h"
#include "nodes/NodePin.h"

namespace Veltra {

namespace {

const RenderSettingsFamilyRow kRows[] = {
    {"RenderPassBeautySetter", NT_RENDER_PASSES, P_RENDER_PASSES},
    {"RenderPassInfoSetter", NT_RENDER_PASSES, P_RENDER_PASSES},
    {"RenderPassTargetSetter", NT_RENDER_PASSES, P_RENDER_PASSES},
    {"RenderPassTonemapSetter", NT_RENDER_PASSES, P_RENDER_PASSES},
    {"RenderLayerSettings", NT_RENDER_LAYER, P_RENDER_LAYER},
};

// The item feeding the pin: the item it owns or the source it is connected to.
NodeItem* inputOfPin(Node* node, PinId id) {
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
    : objects_{&renderPassBeauty, &renderPassInfo, &renderPassTarget, &renderPassTonemap, &renderLayer} {}

void RenderSettingsFamily::followAndRefresh(Node* renderTargetNode, int64_t stamp) {
    for (size_t row = 0; row < std::size(kRows); ++row) {
        objects_[row]->setSourceItem(inputOfPin(renderTargetNode, kRows[row].followedPin));
        objects_[row]->refresh(stamp);
    }
}

}  // namespace Veltra
