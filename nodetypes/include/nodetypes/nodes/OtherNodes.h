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
};

// Serves NT_NUB_VERSION.
class NUBVersionNode : public Node {
public:
    using Node::Node;
    ~NUBVersionNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_WORK_PANE.
class WorkPaneNode : public Node {
public:
    using Node::Node;
    ~WorkPaneNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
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
