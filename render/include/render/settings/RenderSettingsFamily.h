// The settings objects a render target owns, the node type that gives each its defaults and the pin of the
// render target node whose input each follows, in the order the render target refreshes them. The camera
// tonemap object follows the node the camera settings read.
#pragma once

#include <cstdint>

#include "nodes/ModelTypes.h"
#include "render/settings/AnimationSettings.h"
#include "render/settings/CameraSettings.h"
#include "render/settings/CameraTonemapSettings.h"
#include "render/settings/EnvironmentSettings.h"
#include "render/settings/FilmSettings.h"
#include "render/settings/ImagerSettings.h"
#include "render/settings/KernelSettings.h"
#include "render/settings/PostProcSettings.h"
#include "render/settings/RenderLayerSettings.h"
#include "render/settings/RenderPassSettings.h"

namespace Veltra {

class Node;

struct RenderSettingsFamilyRow {
    const char* settingsClass;
    NodeType defaultsNodeType;  // NT_UNKNOWN: the record's default constructor gives the defaults
    PinId followedPin;          // of the render target node; P_UNKNOWN: the node the camera settings read
};

// The rows this family holds, in refresh order; stores their number.
const RenderSettingsFamilyRow* renderSettingsFamilyRows(uint32_t& count);

class RenderSettingsFamily {
public:
    RenderSettingsFamily();

    // Has every object follow the input of its pin of the render target node (null without a node) and
    // refreshes them in order with the stamp.
    void followAndRefresh(Node* renderTargetNode, int64_t stamp);

    AnimationSetter animation;
    CameraSettings camera;
    EnvironmentSettings environment{false};
    EnvironmentSettings visibleEnvironment{true};
    FilmSettings film;
    ImagerSettings imager;
    PostProcSettings postProcessing;
    CameraTonemapSetter cameraTonemap;
    KernelSettings kernel;
    RenderPassBeautySetter renderPassBeauty;
    RenderPassInfoSetter renderPassInfo;
    RenderPassTargetSetter renderPassTarget;
    RenderPassTonemapSetter renderPassTonemap;
    RenderLayerSettings renderLayer;

private:
    // The object of each row, in row order.
    RenderSettingsBase* objects_[14];
};

}  // namespace Veltra
