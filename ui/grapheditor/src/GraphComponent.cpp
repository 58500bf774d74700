// The box of a nested graph, kept in step with the graph's linkers.
#include "grapheditor/GraphComponent.h"

#include <algorithm>

#include "grapheditor/NodeGraphEditorPanel.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodeSize.h"

namespace Veltra {

namespace {

// Mirrors a nested graph as one box whose pins stand for the graph's input and output linkers. The
// constructor observes the graph and adds a pin per linker, and each linker that gets a pin is
// observed as well. Change events then arrive in onNodeItemChange(), which adds, removes or moves
// single pins and has the box resized or the connectors updated. The pin lists follow the order of
// the graph's linker lists. Without a change manager the box is still built but receives no
// events.
ChangeManager* graphChanges() { return AppServices::changeManager(); }

// A linker that is not in the list gives the list's size, which callers clamp to the end of their
// pin list.
size_t linkerIndex(const std::vector<Node*>& linkers, const Node* linker) {
    const auto found = std::find(linkers.begin(), linkers.end(), linker);
    return static_cast<size_t>(found - linkers.begin());
}

}  // namespace

GraphComponent::GraphComponent(NodeGraphEditorPanel& panel, NodeGraph* graph) : NodeItemComponent(panel, graph) {
    if (ChangeManager* manager = graphChanges())
        manager->observeItem(graph, this, graph->type() == GT_SCRIPTED ? kScriptedGraphMask : kGraphMask, nullptr);
    // The linkers are walked in list order, so appending each pin already gives the right order.
    for (Node* linker : graph->inputLinkers()) addLinkerPin(linker, false);
    for (Node* linker : graph->outputLinkers()) addLinkerPin(linker, false);
    const Vec2<float> fitted = nodeItemDefaultSize(*graph);
    resize({fitted.x, fitted.y});
}

GraphComponent::~GraphComponent() {
    // Given only the observer, so the linkers need not be walked one by one.
    if (ChangeManager* manager = graphChanges()) manager->stopObserving(this);
}

NodeGraph& GraphComponent::graph() const { return item->asGraph(); }

// An output linker's pin is built on the linker itself, an input linker's on the linker's first
// pin. A linker that already has a pin here, or an input linker without pins, leaves the box
// unchanged.
void GraphComponent::addLinkerPin(Node* linker, bool insertAtIndex) {
    ChangeManager* manager = graphChanges();
    if (linker->isOutputLinker()) {
        if (findOutputPin(linker) != nullptr) return;
        auto pin = std::make_unique<PinComponent>(panel, *this, static_cast<NodeItem*>(linker));
        // With pins A and C and the linkers now A, B, C, linker B has index 1 and lands between
        // them. The clamp covers a box that holds fewer pins than the graph has linkers.
        const size_t at = insertAtIndex ? std::min(linkerIndex(graph().outputLinkers(), linker), outputPins.size())
                                        : outputPins.size();
        outputPins.insert(outputPins.begin() + static_cast<std::ptrdiff_t>(at), std::move(pin));
        if (manager != nullptr) manager->observeItem(linker, this, kOutputLinkerMask, nullptr);
    } else {
        NodePin* input = linker->pinCount() > 0 ? linker->pinIx(0) : nullptr;
        if (input == nullptr || findInputPin(input) != nullptr) return;
        auto pin = std::make_unique<PinComponent>(panel, *this, input);
        const size_t at = insertAtIndex ? std::min(linkerIndex(graph().inputLinkers(), linker), inputPins.size())
                                        : inputPins.size();
        inputPins.insert(inputPins.begin() + static_cast<std::ptrdiff_t>(at), std::move(pin));
        if (manager != nullptr) manager->observeItem(linker, this, kInputLinkerMask, nullptr);
    }
}

void GraphComponent::removeLinkerPin(Node* linker) {
    PinList& list = linker->isOutputLinker() ? outputPins : inputPins;
    PinComponent* pin = linker->isOutputLinker()
                            ? findOutputPin(linker)
                            : (linker->pinCount() > 0 ? findInputPin(linker->pinIx(0)) : nullptr);
    if (pin == nullptr) return;
    // Must come before the erase, which destroys the pin component that the connections are looked
    // up by.
    panel.removeConnectionsOfPin(*pin);
    repaint();
    list.erase(std::find_if(list.begin(), list.end(), [pin](const auto& p) { return p.get() == pin; }));
    if (ChangeManager* manager = graphChanges()) manager->stopObservingItem(linker, this);
}

void GraphComponent::moveLinkerPin(Node* linker) {
    const bool output = linker->isOutputLinker();
    PinList& list = output ? outputPins : inputPins;
    if (list.size() < 2) return;
    PinComponent* pin = output ? findOutputPin(linker) : (linker->pinCount() > 0 ? findInputPin(linker->pinIx(0)) : nullptr);
    if (pin == nullptr) return;
    const auto from = std::find_if(list.begin(), list.end(), [pin](const auto& p) { return p.get() == pin; });
    // The pin is taken out and reinserted as the same object, so pointers to it stay valid.
    std::unique_ptr<PinComponent> moved = std::move(*from);
    list.erase(from);
    // The index is applied to the list without the moved pin. When A of A, B, C goes last, the
    // list is B, C and A's new index 2 is its end.
    const size_t to =
        std::min(linkerIndex(output ? graph().outputLinkers() : graph().inputLinkers(), linker), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    // The number of pins is unchanged, so the box keeps its size and only the pins are placed
    // anew.
    placePins();
    repaint();
    panel.updateConnectorsOfItem(item);
}

void GraphComponent::linkerPinsChanged() {
    const Vec2<float> fitted = nodeItemDefaultSize(*item);
    resize({fitted.x, fitted.y});
    // Connectors are updated after the resize so that they follow the box's new shape.
    panel.updateConnectorsOfItem(item);
}

void GraphComponent::onNodeItemChange(const ChangeEvent& event, void*) {
    NodeItem* subject = event.item;
    // An event without an item, or about something other than a linker, makes this false, and only
    // connection and value changes are then acted on.
    const bool linker = subject != nullptr && subject->isNode() && subject->asNode().isLinker();
    switch (event.type) {
        case ITEM_ADDED:
            // Linkers added to some other graph are ignored. The cast makes both sides owner
            // pointers before they are compared.
            if (!linker || subject->owner() != static_cast<NodeItemOwner*>(&graph())) return;
            addLinkerPin(&subject->asNode(), true);
            linkerPinsChanged();
            break;
        case ITEM_DELETE:
            if (!linker) return;
            removeLinkerPin(&subject->asNode());
            linkerPinsChanged();
            break;
        case CONNECTION_CHANGED:
            panel.onNodeItemChange(event, nullptr);
            break;
        case ITEM_VALUE_CHANGED:
            repaint();
            break;
        case LINKER_ORDER_CHANGED:
            if (linker) moveLinkerPin(&subject->asNode());
            break;
        default:
            break;
    }
}

}  // namespace Veltra
