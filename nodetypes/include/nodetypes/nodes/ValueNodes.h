// Value node classes: floats, integers, booleans, enums, texts, file and directory names and image resolutions.
// Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// Serves NT_FLOAT, _NT_FLOAT2, _NT_FLOAT3.
class FloatNode : public Node {
public:
    using Node::Node;
    ~FloatNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // Put in place of a sun direction node, the float node keeps the direction; nothing else is taken over.
    void copyInputsFrom(const NodeItem* other) override;
};

// Serves NT_INT, _NT_INT2.
class IntNode : public Node {
public:
    using Node::Node;
    ~IntNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_BOOL.
class BoolNode : public Node {
public:
    using Node::Node;
    ~BoolNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_ENUM.
class EnumNode : public Node {
public:
    using Node::Node;
    ~EnumNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_STRING.
class StringNode : public Node {
public:
    using Node::Node;
    ~StringNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_FILE.
class FileNode : public Node {
public:
    using Node::Node;
    ~FileNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_DIRECTORY.
class DirectoryNode : public Node {
public:
    using Node::Node;
    ~DirectoryNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_IMAGE_RESOLUTION.
// With a locked aspect ratio, the side the user did not edit follows the edited one.
class ImageResolutionNode : public Node {
public:
    ImageResolutionNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool createDefault,
                        Vec2<float> position);
    ~ImageResolutionNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    bool onEvaluate() override;
    void copyInternalState(const NodeItem& source) override;

    // Width and height at the end of the last evaluation.
    Vec2<int> lastResolution() const { return lastResolution_; }

private:
    Vec2<int> lastResolution_;
};

}  // namespace Veltra
