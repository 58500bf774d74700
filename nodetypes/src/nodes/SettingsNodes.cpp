// Creators and destructors of the preference and settings node classes.
#include "nodetypes/nodes/SettingsNodes.h"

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

}  // namespace Veltra
