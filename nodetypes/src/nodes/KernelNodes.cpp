// Creators of the render kernel node classes and the conversions of kernels stored by older scene versions.
#include "nodetypes/nodes/KernelNodes.h"

#include "NodeAccess.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

using nodeaccess::kSilent;

using nodeaccess::pinOf;

// The single path depth of old files becomes the diffuse and the specular depth.
void splitPathDepth(Node& kernel, const StaticPinArray* oldPins) {
    // Works on the old file's pins, because the value sits in a pin of the stored kernel while the
    // results go to pins of the new one.
    const NodePin* depth = nodeaccess::findOldPin(oldPins, P_MAX_DEPTH);
    // Without a stored depth both new depths keep the values they already have.
    if (depth == nullptr) return;
    const int32_t value = depth->getInt();
    // Both depths get the same number: a stored depth of 16 gives a diffuse depth of 16 and a
    // specular depth of 16.
    pinOf(kernel, P_MAX_DIFFUSEDEPTH).setInt(value, kSilent, false);
    pinOf(kernel, P_MAX_GLOSSYDEPTH).setInt(value, kSilent, false);
}

// The coherent mode switch of old files becomes a coherent ratio.
void convertCoherentMode(Node& kernel, const StaticPinArray* oldPins) {
    const NodePin* mode = nodeaccess::findOldPin(oldPins, P_COHERENT_MODE);
    // A switch that was stored as off is treated like a missing one: the ratio pin is left as it
    // is and no 0 is written to it.
    if (mode != nullptr && mode->getBool()) pinOf(kernel, P_COHERENT_RATIO).setFloat(0.35f, kSilent, false);
}

// Files of these versions could leave the keep-environment pin without an input.
void restoreKeepEnvironment(Node& kernel, uint32_t oldVersion) {
    // Both ends belong to the range: 2200002 and 2229999 are handled, 2200001 and 2230000 are not.
    if (oldVersion < 2200002 || oldVersion > 2229999) return;
    NodePin& pin = pinOf(kernel, P_KEEP_ENVIRONMENT);
    // The pin counts as empty when it has neither a linked source nor an item of its own. An input
    // that the scene did store is therefore kept, and the default input does not replace it.
    if (pin.source() == nullptr && pin.ownedItem() == nullptr) pin.createDefaultInput(kSilent);
}

}  // namespace

DirectLightingKernelNode::~DirectLightingKernelNode() = default;

// The interactive flag is ignored by the kernel creators: they build the node at once and ask the
// user nothing.
NodeItem* DirectLightingKernelNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                           bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<DirectLightingKernelNode>(info, owner, name, configurePins, position);
}

// No path depth is split for this kernel. The two steps touch different pins, so their order does
// not matter.
void DirectLightingKernelNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/,
                                       StaticPinArray* oldPins, UpgradeContext& /*context*/) {
    convertCoherentMode(*this, oldPins);
    restoreKeepEnvironment(*this, oldVersion);
}

PathTracingKernelNode::~PathTracingKernelNode() = default;

NodeItem* PathTracingKernelNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                        bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<PathTracingKernelNode>(info, owner, name, configurePins, position);
}

void PathTracingKernelNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/,
                                    StaticPinArray* oldPins, UpgradeContext& /*context*/) {
    // Leaves before the three steps, so without old pins the keep-environment pin is not looked at
    // either, whatever the version.
    if (oldPins == nullptr) return;
    splitPathDepth(*this, oldPins);
    convertCoherentMode(*this, oldPins);
    restoreKeepEnvironment(*this, oldVersion);
}

PMCKernelNode::~PMCKernelNode() = default;

NodeItem* PMCKernelNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                bool configurePins, Vec2<float> position) {
    return constructNode<PMCKernelNode>(info, owner, name, configurePins, position);
}

// Shares the depth split with the path tracing kernel but has no coherent mode step, so a change
// to splitPathDepth affects both kernels.
void PMCKernelNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* oldPins,
                            UpgradeContext& /*context*/) {
    splitPathDepth(*this, oldPins);
    restoreKeepEnvironment(*this, oldVersion);
}

InfoChannelKernelNode::~InfoChannelKernelNode() = default;

NodeItem* InfoChannelKernelNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                        bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<InfoChannelKernelNode>(info, owner, name, configurePins, position);
}

void InfoChannelKernelNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/,
                                    StaticPinArray* oldPins, UpgradeContext& /*context*/) {
    // Version 3000000 itself is still converted; 3000001 is the first that is left alone.
    if (oldVersion > 3000000) return;
    const NodePin* alphaShadows = nodeaccess::findOldPin(oldPins, P_ALPHA_SHADOWS);
    // Carries the stored value over whether it is true or false, unlike the coherent mode switch,
    // where false changes nothing. A missing old pin leaves the new one untouched.
    if (alphaShadows != nullptr)
        pinOf(*this, P_AO_ALPHA_SHADOWS).setBool(alphaShadows->getBool(), kSilent, false);
}

MatPreviewKernelNode::~MatPreviewKernelNode() = default;

NodeItem* MatPreviewKernelNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                       bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<MatPreviewKernelNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
