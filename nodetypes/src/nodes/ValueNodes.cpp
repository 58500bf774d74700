// Creators and destructors of the value node classes.
#include "nodetypes/nodes/ValueNodes.h"

#include "nodes/ItemRegistry.h"

namespace Veltra {

FloatNode::~FloatNode() = default;

// Every float type is made as NT_FLOAT.
NodeItem* FloatNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                            bool configurePins, Vec2<float> position) {
    const NodeInfo* own = ItemRegistry::instance().nodeInfo(NT_FLOAT);
    return constructNode<FloatNode>(own != nullptr ? *own : info, owner, name, configurePins, position);
}

IntNode::~IntNode() = default;

// Every int type is made as NT_INT.
NodeItem* IntNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                          bool configurePins, Vec2<float> position) {
    const NodeInfo* own = ItemRegistry::instance().nodeInfo(NT_INT);
    return constructNode<IntNode>(own != nullptr ? *own : info, owner, name, configurePins, position);
}

BoolNode::~BoolNode() = default;

NodeItem* BoolNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                           bool configurePins, Vec2<float> position) {
    return constructNode<BoolNode>(info, owner, name, configurePins, position);
}

EnumNode::~EnumNode() = default;

NodeItem* EnumNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                           bool configurePins, Vec2<float> position) {
    return constructNode<EnumNode>(info, owner, name, configurePins, position);
}

StringNode::~StringNode() = default;

NodeItem* StringNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                             bool configurePins, Vec2<float> position) {
    return constructNode<StringNode>(info, owner, name, configurePins, position);
}

FileNode::~FileNode() = default;

NodeItem* FileNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                           bool configurePins, Vec2<float> position) {
    return constructNode<FileNode>(info, owner, name, configurePins, position);
}

DirectoryNode::~DirectoryNode() = default;

NodeItem* DirectoryNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                bool configurePins, Vec2<float> position) {
    return constructNode<DirectoryNode>(info, owner, name, configurePins, position);
}

ImageResolutionNode::~ImageResolutionNode() = default;

NodeItem* ImageResolutionNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<ImageResolutionNode>(info, owner, name, configurePins, position);
}

}  // namespace Veltra
