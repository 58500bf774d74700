// Creators and destructors of the preference and settings node classes.
#include "nodetypes/nodes/SettingsNodes.h"

#include "nodetypes/graphs/ProjectSettingsGraph.h"

namespace Veltra {

LocalAppPreferencesNode::~LocalAppPreferencesNode() = default;

NodeItem* LocalAppPreferencesNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                          bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<LocalAppPreferencesNode>(info, owner, name, configurePins, position);
}

ImportAlembicPreferencesNode::~ImportAlembicPreferencesNode() = default;

NodeItem* ImportAlembicPreferencesNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                               bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<ImportAlembicPreferencesNode>(info, owner, name, configurePins, position);
}

ImportObjPreferencesNode::~ImportObjPreferencesNode() = default;

NodeItem* ImportObjPreferencesNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                           bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<ImportObjPreferencesNode>(info, owner, name, configurePins, position);
}

ImportVdbPreferencesNode::~ImportVdbPreferencesNode() = default;

NodeItem* ImportVdbPreferencesNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                           bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<ImportVdbPreferencesNode>(info, owner, name, configurePins, position);
}

ProjectSettingsNode::~ProjectSettingsNode() = default;

NodeItem* ProjectSettingsNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<ProjectSettingsNode>(info, owner, name, configurePins, position);
}

bool ProjectSettingsNode::onEvaluate() {
    Attribute& subsampling = attributes().attribute(A_SUBSAMPLING);
    if (subsampling.getInt() != 2 && subsampling.getInt() != 4) subsampling.setInt(1);
    Attribute& clay = attributes().attribute(A_CLAY_MODE);
    if (clay.getInt() != 1 && clay.getInt() != 2) clay.setInt(0);
    return true;
}

void ProjectSettingsNode::upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* /*oldPins*/,
                                  UpgradeContext& /*context*/) {
    constexpr uint32_t kLastVersionWithProjectShutter = 3000006;
    if (oldVersion > kLastVersionWithProjectShutter) return;
    setLegacyShutter(oldAttributes.attribute(A_SHUTTER_TIME).getFloat(),
                     oldAttributes.attribute(A_SHUTTER_ALIGNMENT).getInt());
}

}  // namespace Veltra
