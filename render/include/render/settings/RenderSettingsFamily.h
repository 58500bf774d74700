// The settings objects a render target owns, the node type that gives each its defaults and the pin of the
// render target node whose input each follows, in the order the render target refreshes them. Holds the render
// pass and render layer objects; the camera, film, imager, kernel and environment objects join it later.
#pragma once

#include <cstdint>

#include "nodes/ModelTypes.h"
#include "render/settings/RenderLayerSettings.h"
#include "render/settings/RenderPassSettings.h"

namespace Veltra {

class Node;

struct RenderSettingsFamilyRow {
    const char* settingsClass;
    NodeType defaultsNodeType;  // NT_UNKNOWN: the record's default constructor gives the defaults
    PinId followedPin;          // of the render target node
};

// The rows this family holds, in refresh order; stores their number.
const RenderSettingsFamilyRow* renderSettingsFamilyRows(uint32_t& count);

class RenderSettingsFamily {
public:
    RenderSettingsFamily();

    // Has every object follow the input of its pin of the render target node (null without a node) and
    // refreshes them in order with the stamp.
    void followAndRefresh(Node* renderTargetNode, int64_t stamp);

    RenderPassBeautySetter renderPassBeauty;
    RenderPassInfoSetter renderPassInfo;
    RenderPassTargetSetter renderPassTarget;
    RenderPassTonemapSetter renderPassTonemap;
    RenderLayerSettings renderLayer;

private:
    // The object of each row, in row order.
    RenderSettingsBase* objects_[5];
};

}  // namespace Veltra
