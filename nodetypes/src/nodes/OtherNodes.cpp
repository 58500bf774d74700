// Creators and destructors of the node classes of notes, work panes and the version node.
#include "nodetypes/nodes/OtherNodes.h"

namespace Veltra {

AnnotationNode::~AnnotationNode() = default;

NodeItem* AnnotationNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                 bool configurePins, Vec2<float> position) {
    return constructNode<AnnotationNode>(info, owner, name, configurePins, position);
}

NUBVersionNode::~NUBVersionNode() = default;

NodeItem* NUBVersionNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                 bool configurePins, Vec2<float> position) {
    return constructNode<NUBVersionNode>(info, owner, name, configurePins, position);
}

WorkPaneNode::~WorkPaneNode() = default;

NodeItem* WorkPaneNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                               bool configurePins, Vec2<float> position) {
    return constructNode<WorkPaneNode>(info, owner, name, configurePins, position);
}

SplitPaneNode::~SplitPaneNode() = default;

NodeItem* SplitPaneNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                bool configurePins, Vec2<float> position) {
    return constructNode<SplitPaneNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
