// Creators of the node classes of notes, work panes and the version node, and what each adds: the note's
// colour and text conversion, the version node's complete identity, the work pane's unsaved maximized state.
#include "nodetypes/nodes/OtherNodes.h"

#include <array>
#include <string>

#include "NodeAccess.h"
#include "foundation/Color.h"
#include "nodes/ArrayText.h"

namespace Veltra {

AnnotationNode::~AnnotationNode() = default;

NodeItem* AnnotationNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                 bool configurePins, Vec2<float> position) {
    return constructNode<AnnotationNode>(info, owner, name, configurePins, position);
}

uint32_t AnnotationNode::colour() const {
    const Vec3<float> rgb = attributes().attribute(A_COLOR).getFloat3();
    const std::array<int, 4> c = ColorF::fromRgb(rgb.x, rgb.y, rgb.z).toInt4(0.4545455f);
    return (uint32_t(c[3]) << 24) | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | uint32_t(c[2]);
}

void AnnotationNode::upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* /*oldPins*/,
                             UpgradeContext& /*context*/) {
    if (oldVersion > 1209999) return;
    const Attribute* encoded = nodeaccess::findAttribute(oldAttributes, A_TEXT);
    const char* text = encoded != nullptr ? encoded->getString() : nullptr;
    std::string decoded;
    if (text == nullptr || !base64Decode(std::string(text), decoded, false)) decoded.clear();
    Attribute& value = attributes().attribute(A_VALUE);
    value.setString(decoded.c_str());
    attributes().markDirty(value.changed());
}

NUBVersionNode::~NUBVersionNode() = default;

NodeItem* NUBVersionNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                 bool configurePins, Vec2<float> position) {
    return constructNode<NUBVersionNode>(info, owner, name, configurePins, position);
}

bool NUBVersionNode::onEvaluate() {
    for (AttributeId id : {A_NUB_GUID, A_NUB_PARENT_GUID, A_NUB_ROOT_GUID}) {
        const char* text = attributes().attribute(id).getString();
        if (text == nullptr || *text == 0) return false;
    }
    return true;
}

WorkPaneNode::~WorkPaneNode() = default;

NodeItem* WorkPaneNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                               bool configurePins, Vec2<float> position) {
    return constructNode<WorkPaneNode>(info, owner, name, configurePins, position);
}

bool WorkPaneNode::isAttributeSaved(AttributeId id) const { return id != A_MAXIMIZED; }

SplitPaneNode::~SplitPaneNode() = default;

NodeItem* SplitPaneNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                bool configurePins, Vec2<float> position) {
    return constructNode<SplitPaneNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
