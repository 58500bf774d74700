// The box of a node: its inputs on top (none for an input linker), its output below (none for an output linker
// or a node without output type).
#pragma once

#include "grapheditor/NodeItemComponent.h"

namespace Veltra {

class Node;

class NodeComponent : public NodeItemComponent {
public:
    NodeComponent(NodeGraphEditorPanel& panel, Node* node);

    void rebuildPins() override;

private:
    void createPins();
};

}  // namespace Veltra
