// The base of the inspector's entry data: observations, the row callbacks, the animation state, and the
// factory that decides the kind of an entry.
#include "inspector/NodeStackData.h"

#include "inspector/NodeStackItemComponent.h"
#include "inspector/NsGraphData.h"
#include "inspector/NsNodeData.h"
#include "inspector/NsPinData.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"

namespace Veltra {

// Links an inspector row with the node item or pin it shows: scene events come in through
// onNodeItemChange(), and the row callbacks pass their effect on to the row. createNodeStackData()
// picks the concrete kind and records the input the pin had at that time. The data is reference
// counted and can outlive its row; detachRow() cuts the link and stops the observations, after
// which the callbacks find no row.
NodeStackData::NodeStackData(NodeStackItemComponent* row, int depth) : row_(row), depth_(depth) {}

NodeStackData::~NodeStackData() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void NodeStackData::detachRow() {
    row_ = nullptr;
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void NodeStackData::onNodeItemChange(const ChangeEvent& event, void*) {
    // The event can end in rebuildRow(), which deletes the row and with it the row's reference to
    // this data; the local reference keeps the object alive until onItemEvent() returns.
    const RefPtr<NodeStackData> keepAlive(this);
    onItemEvent(event);
}

void NodeStackData::observe(NodeItem* item, uint32_t mask) {
    ChangeManager* changes = AppServices::changeManager();
    if (changes == nullptr || item == nullptr) return;
    // One entry per item: a second observation of the same item widens the first.
    changes->observeItem(item, this, mask | changes->observedEventMask(item, this), nullptr);
}

void NodeStackData::rebuildRow() {
    if (row_ != nullptr) row_->rebuildRow();
}

// A connection event that leaves the pin with the same source as when this data was created needs
// new texts alone; a different source, or no pin, rebuilds the row, since the kind of entry may
// have changed.
void NodeStackData::rebuildRowForConnection() {
    if (pin() != nullptr && pinInput(pin()) == shownInput_)
        refreshTexts();
    else
        rebuildRow();
}

void NodeStackData::syncChildren(NodePin* pin) {
    if (row_ != nullptr) row_->syncChildren(pin);
}

void NodeStackData::refreshTexts() {
    if (row_ != nullptr)
        row_->refreshTexts();
    else
        updateTexts();
}

void NodeStackData::showAnimationState(int state) {
    if (row_ != nullptr) row_->setAnimationState(state);
}

void NodeStackData::repaintIcon() {
    if (row_ != nullptr) row_->repaintIcon();
}

int NodeStackData::animationState() const {
    const NodeItem* shown = item();
    if (shown == nullptr) return 0;
    int state = 0;
    const AttributeSet& attributes = shown->attributes();
    for (uint32_t i = 0; i < attributes.count(); ++i) {
        const Attribute& attribute = attributes.attributeIx(i);
        if (!attribute.animator()) continue;
        // One attribute with an animator but not animated settles the state as 2, whatever
        // follows; 1 means that each attribute with an animator is animated.
        if (!attribute.animated()) return 2;
        state = 1;
    }
    return state;
}

juce::String NodeStackData::animationTooltipPrefix() const {
    switch (animationState()) {
    case 2:
        return "Animated, with different value\n";
    case 1:
        return "Animated\n";
    default:
        return {};
    }
}

NodeItem* pinInput(const NodePin* pin) {
    if (pin == nullptr) return nullptr;
    return pin->source();
}

namespace {

RefPtr<NodeStackData> makeNodeStackData(NodeStackItemComponent* row, NodePin* pin, NodeItem* item, int depth) {
    // The pin wins over the item: child rows pass both, and the input is read again from the pin.
    if (pin != nullptr) {
        if (NodeItem* input = pinInput(pin)) {
            Node& node = input->asNode();
            NodeItemOwner* owner = node.owner();
            // An output linker owned by a graph stands for that graph, so the entry shows the
            // owning graph and not the linker node.
            if (node.isOutputLinker() && owner != nullptr && !owner->isPin())
                return RefPtr<NodeStackData>(new NsGraphData(row, pin, owner->asGraph(), depth));
            return RefPtr<NodeStackData>(new NsNodeData(row, pin, &node, depth));
        }
        if (NodeItem* owned = pin->ownedItem())
            return RefPtr<NodeStackData>(new NsGraphData(row, pin, owned->isGraph() ? &owned->asGraph() : nullptr,
                                                         depth));
        return RefPtr<NodeStackData>(new NsPinData(row, pin, depth));
    }
    if (item != nullptr && item->isNode()) return RefPtr<NodeStackData>(new NsNodeData(row, nullptr, &item->asNode(), depth));
    return RefPtr<NodeStackData>(new NsGraphData(row, nullptr, item != nullptr ? &item->asGraph() : nullptr, depth));
}

}  // namespace

RefPtr<NodeStackData> createNodeStackData(NodeStackItemComponent* row, NodePin* pin, NodeItem* item, int depth) {
    RefPtr<NodeStackData> data = makeNodeStackData(row, pin, item, depth);
    data->shownInput_ = pinInput(pin);
    return data;
}

}  // namespace Veltra
