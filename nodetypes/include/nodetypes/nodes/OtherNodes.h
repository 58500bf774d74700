// Node classes of notes, work panes and the version node.
// Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// Serves NT_ANNOTATION.
class AnnotationNode : public Node {
public:
    using Node::Node;
    ~AnnotationNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // ARGB of the note's own colour attribute at display gamma 1/2.2, fully opaque.
    uint32_t colour() const override;
    // Notes stored before 1210000 kept their text base64-encoded in A_TEXT.
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_NUB_VERSION.
class NUBVersionNode : public Node {
public:
    using Node::Node;
    ~NUBVersionNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // A change only for a complete identity: own, parent and root GUID all set.
    bool onEvaluate() override;
};

// Serves NT_WORK_PANE.
class WorkPaneNode : public Node {
public:
    using Node::Node;
    ~WorkPaneNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // A maximized pane is never saved as maximized.
    bool isAttributeSaved(AttributeId id) const override;
};

// Serves NT_SPLIT_PANE.
class SplitPaneNode : public Node {
public:
    using Node::Node;
    ~SplitPaneNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

}  // namespace Veltra
