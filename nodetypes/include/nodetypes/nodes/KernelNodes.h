// Render kernel node classes; four of them bring the settings of older scene files up to date.
// Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// Serves NT_KERN_DIRECTLIGHTING.
class DirectLightingKernelNode : public Node {
public:
    using Node::Node;
    // The override needs a virtual destructor in Node, so deleting a kernel through a Node pointer
    // still runs this class's destructor first.
    ~DirectLightingKernelNode() override;
    // Being static, it needs no existing node, and its address fits a plain function pointer,
    // which a non-static member's would not.
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // The old attributes are const and serve as input only, while oldPins points to a non-const
    // array whose contents the call may alter.
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_KERN_PATHTRACING.
class PathTracingKernelNode : public Node {
public:
    using Node::Node;
    ~PathTracingKernelNode() override;
    // interactive and configurePins are neighbouring bools, so a call that swaps them still
    // compiles.
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // The parameters must match Node's declaration exactly; override turns a mismatch into a
    // compile error instead of a second function that virtual calls never reach.
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_KERN_PMC.
class PMCKernelNode : public Node {
public:
    using Node::Node;
    ~PMCKernelNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_KERN_INFO.
class InfoChannelKernelNode : public Node {
public:
    using Node::Node;
    ~InfoChannelKernelNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // context is a non-const reference, so whatever is changed through it stays visible to the
    // caller afterwards.
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_KERN_MATPREVIEW.
class MatPreviewKernelNode : public Node {
public:
    using Node::Node;
    ~MatPreviewKernelNode() override;
    // With no upgrade declared in this class, a call on such a node runs the one inherited from
    // Node.
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

}  // namespace Veltra
