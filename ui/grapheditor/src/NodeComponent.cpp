// The box of a node and its pins.
#include "grapheditor/NodeComponent.h"

#include "nodes/Node.h"

namespace Veltra {

// Gives a node one input component per pin and at most one output, which stands for the node
// itself. Input linkers get no inputs; output linkers and nodes of unknown output type get no
// output.
NodeComponent::NodeComponent(NodeGraphEditorPanel& panel, Node* node) : NodeItemComponent(panel, node) {
    createPins();
    placePins();
}

void NodeComponent::createPins() {
    Node& node = item->asNode();
    if (!node.isInputLinker())
        for (uint32_t i = 0; i < node.pinCount(); ++i)
            if (NodePin* pin = node.pinIx(i)) inputPins.push_back(std::make_unique<PinComponent>(panel, *this, pin));
    if (!node.isOutputLinker() && node.outputType() != PT_UNKNOWN)
        outputPins.push_back(std::make_unique<PinComponent>(panel, *this, static_cast<NodeItem*>(&node)));
}

void NodeComponent::rebuildPins() {
    // Marks the old area before the pins are destroyed; the second repaint covers the new ones.
    repaint();
    inputPins.clear();
    outputPins.clear();
    createPins();
    placePins();
    repaint();
}

}  // namespace Veltra
