// Creators of the texture node classes, and the conversions of colour corrections and procedural textures of
// old scenes. The image, gradient and constant colour textures have files of their own.
#include "nodetypes/nodes/TextureNodes.h"

#include "nodes/Attribute.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/Upgrade.h"
#include "NodeAccess.h"

namespace Veltra {

namespace {

// Scales the greyscale colour behind a texture's power pin, when that colour feeds nothing else.
void scalePowerValue(const Node& texture, float scale) {
    NodePin* power = nodeaccess::findPin(texture, P_POWER);
    Node* value = power != nullptr ? singleUseSource(*power) : nullptr;
    if (value == nullptr || value->type() != NT_TEX_FLOAT) return;
    Attribute& attribute = value->attributes().attribute(A_VALUE);
    attribute.setFloat(attribute.getFloat() * scale);
    attribute.setChanged(true);
}

}  // namespace


ChecksTextureNode::~ChecksTextureNode() = default;

void ChecksTextureNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* /*oldPins*/,
                 UpgradeContext& /*context*/) {
    upgradeProceduralTextureTransform(*this, oldVersion);
}

NodeItem* ChecksTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                    bool configurePins, Vec2<float> position) {
    return constructNode<ChecksTextureNode>(info, owner, name, configurePins, position);
}

ColorCorrectTextureNode::~ColorCorrectTextureNode() = default;

void ColorCorrectTextureNode::upgrade(uint32_t /*oldVersion*/, const AttributeSet& /*oldAttributes*/,
                                      StaticPinArray* oldPins, UpgradeContext& /*context*/) {
    const NodePin* scalePin = nodeaccess::findOldPin(oldPins, P_BRIGHTNESS_SCALE);
    if (scalePin == nullptr) return;
    const float scale = scalePin->getFloat();
    if (scale == 1.0f) return;
    NodePin* brightness = nodeaccess::findPin(*this, P_BRIGHTNESS);
    Node* value = brightness != nullptr ? singleUseSource(*brightness) : nullptr;
    if (value == nullptr) return;
    switch (value->type()) {
        case NT_TEX_FLOAT: {
            Attribute& attribute = value->attributes().attribute(A_VALUE);
            attribute.setFloat(attribute.getFloat() * scale);
            attribute.setChanged(true);
            break;
        }
        case NT_TEX_RGB: {
            // Brightening a colour could leave its range, so only darkening scales are folded in.
            if (scale >= 1.0f) break;
            Attribute& attribute = value->attributes().attribute(A_VALUE);
            const Vec3<float> rgb = attribute.getFloat3();
            attribute.setFloat3({rgb.x * scale, rgb.y * scale, rgb.z * scale});
            attribute.setChanged(true);
            break;
        }
        case NT_TEX_GAUSSIANSPECTRUM:
        case NT_TEX_IMAGE:
        case NT_TEX_ALPHAIMAGE:
        case NT_TEX_FLOATIMAGE:
            scalePowerValue(*value, scale);
            break;
        default:
            break;
    }
}

NodeItem* ColorCorrectTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                          bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<ColorCorrectTextureNode>(info, owner, name, configurePins, position);
}

MarbleTextureNode::~MarbleTextureNode() = default;

void MarbleTextureNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* /*oldPins*/,
                 UpgradeContext& /*context*/) {
    upgradeProceduralTextureTransform(*this, oldVersion);
}

NodeItem* MarbleTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                    bool configurePins, Vec2<float> position) {
    return constructNode<MarbleTextureNode>(info, owner, name, configurePins, position);
}

NoiseTextureNode::~NoiseTextureNode() = default;

void NoiseTextureNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* /*oldPins*/,
                 UpgradeContext& /*context*/) {
    upgradeProceduralTextureTransform(*this, oldVersion);
}

NodeItem* NoiseTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<NoiseTextureNode>(info, owner, name, configurePins, position);
}

RidgedFractalTextureNode::~RidgedFractalTextureNode() = default;

void RidgedFractalTextureNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* /*oldPins*/,
                 UpgradeContext& /*context*/) {
    upgradeProceduralTextureTransform(*this, oldVersion);
}

NodeItem* RidgedFractalTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                           bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<RidgedFractalTextureNode>(info, owner, name, configurePins, position);
}

SawWaveTextureNode::~SawWaveTextureNode() = default;

void SawWaveTextureNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* oldPins,
                 UpgradeContext& /*context*/) {
    upgradeWaveTextureTransform(*this, oldVersion, oldPins);
}

NodeItem* SawWaveTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                     bool configurePins, Vec2<float> position) {
    return constructNode<SawWaveTextureNode>(info, owner, name, configurePins, position);
}

SineWaveTextureNode::~SineWaveTextureNode() = default;

void SineWaveTextureNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* oldPins,
                 UpgradeContext& /*context*/) {
    upgradeWaveTextureTransform(*this, oldVersion, oldPins);
}

NodeItem* SineWaveTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<SineWaveTextureNode>(info, owner, name, configurePins, position);
}

TriangleWaveTextureNode::~TriangleWaveTextureNode() = default;

void TriangleWaveTextureNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* oldPins,
                 UpgradeContext& /*context*/) {
    upgradeWaveTextureTransform(*this, oldVersion, oldPins);
}

NodeItem* TriangleWaveTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                          bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<TriangleWaveTextureNode>(info, owner, name, configurePins, position);
}

TurbulenceTextureNode::~TurbulenceTextureNode() = default;

void TurbulenceTextureNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* /*oldPins*/,
                 UpgradeContext& /*context*/) {
    upgradeProceduralTextureTransform(*this, oldVersion);
}

NodeItem* TurbulenceTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                        bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<TurbulenceTextureNode>(info, owner, name, configurePins, position);
}

ClampTextureNode::~ClampTextureNode() = default;

NodeItem* ClampTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<ClampTextureNode>(info, owner, name, configurePins, position);
}

CosineMixTextureNode::~CosineMixTextureNode() = default;

NodeItem* CosineMixTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                       bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<CosineMixTextureNode>(info, owner, name, configurePins, position);
}

DirtTextureNode::~DirtTextureNode() = default;

NodeItem* DirtTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                  bool configurePins, Vec2<float> position) {
    return constructNode<DirtTextureNode>(info, owner, name, configurePins, position);
}

FallofTextureNode::~FallofTextureNode() = default;

NodeItem* FallofTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                    bool configurePins, Vec2<float> position) {
    return constructNode<FallofTextureNode>(info, owner, name, configurePins, position);
}

GaussianSpectrumTextureNode::~GaussianSpectrumTextureNode() = default;

NodeItem* GaussianSpectrumTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                              bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<GaussianSpectrumTextureNode>(info, owner, name, configurePins, position);
}

InvertTextureNode::~InvertTextureNode() = default;

NodeItem* InvertTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                    bool configurePins, Vec2<float> position) {
    return constructNode<InvertTextureNode>(info, owner, name, configurePins, position);
}

MixTextureNode::~MixTextureNode() = default;

NodeItem* MixTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                 bool configurePins, Vec2<float> position) {
    return constructNode<MixTextureNode>(info, owner, name, configurePins, position);
}

MultiplyTextureNode::~MultiplyTextureNode() = default;

NodeItem* MultiplyTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<MultiplyTextureNode>(info, owner, name, configurePins, position);
}

RandomColorTextureNode::~RandomColorTextureNode() = default;

NodeItem* RandomColorTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                         bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<RandomColorTextureNode>(info, owner, name, configurePins, position);
}

SideTextureNode::~SideTextureNode() = default;

NodeItem* SideTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                  bool configurePins, Vec2<float> position) {
    return constructNode<SideTextureNode>(info, owner, name, configurePins, position);
}

WTextureNode::~WTextureNode() = default;

NodeItem* WTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                               bool configurePins, Vec2<float> position) {
    return constructNode<WTextureNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
