// Preference and settings node classes: local preferences, the import preferences and the project settings node.
// Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// Serves NT_LOCAL_APP_PREFS.
class LocalAppPreferencesNode : public Node {
public:
    using Node::Node;
    ~LocalAppPreferencesNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_IMPORT_ALEMBIC_PREFS.
class ImportAlembicPreferencesNode : public Node {
public:
    using Node::Node;
    ~ImportAlembicPreferencesNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_IMPORT_OBJ_PREFS.
class ImportObjPreferencesNode : public Node {
public:
    using Node::Node;
    ~ImportObjPreferencesNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_IMPORT_VDB_PREFS.
class ImportVdbPreferencesNode : public Node {
public:
    using Node::Node;
    ~ImportVdbPreferencesNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_PROJECT_SETTINGS.
class ProjectSettingsNode : public Node {
public:
    using Node::Node;
    ~ProjectSettingsNode() override;
    // Subsampling other than 2 or 4 becomes 1, clay mode other than 1 or 2 becomes 0.
    bool onEvaluate() override;
    // Scenes up to 3000006 keep the project shutter for the loader (legacyShutter).
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

}  // namespace Veltra
