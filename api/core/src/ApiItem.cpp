// ApiItem: identity, naming, position, selection, type tests and casts, ownership and the root graph.
#include "veltra/ApiItem.h"

#include <cstdio>
#include <vector>

#include "ApiItemSupport.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"

namespace Veltra {

// Turns the handle into the model item at its address through itemOrNull, which yields a
// reference, and puts the question to that item. The casts to node and graph handles test the
// item's kind first and give null for the wrong one. The ownership methods all start from the
// item's owner, which is absent, a graph or a pin, and isPin tells the last two apart.
const char* ApiItem::name() const { return itemOrNull(this).name().c_str(); }

void ApiItem::setName(const char* name) {
    // Stopped before the action text, which formats the name with %s and so needs a real string.
    if (name == nullptr) {
        logError("Tried to give %s a null name", describeHandle(this).c_str());
        return;
    }
    VELTRA_API_ACTION("changing name of %s to '%s'", describeHandle(this).c_str(), name);
    itemOrNull(this).setName(name);
}

Vec2<float> ApiItem::position() const { return itemOrNull(this).position(); }

void ApiItem::setPosition(Vec2<float> position) {
    if (apiNodeSystem != 0) {
        // Formatted per call: "%f" of a large float alone takes up to 47 characters.
        char text[128];
        // Two numbers of 47 characters, four for the brackets, comma and space, and the closing
        // zero make 99, which fits in 128.
        std::snprintf(text, sizeof text, "(%f, %f)", static_cast<double>(position.x), static_cast<double>(position.y));
        logPrefixFmt("apiNodeSys", "changing position of %s to %s", describeHandle(this).c_str(), text);
    }
    itemOrNull(this).setPosition(position);
}

float ApiItem::time() const { return itemOrNull(this).attributes().time(); }

uint32_t ApiItem::version() const { return itemOrNull(this).version(); }

NodePinType ApiItem::outType() const {
    NodeItem& item = itemOrNull(this);
    // Whatever is not a node is asked as a graph; a further kind of item would need its own branch
    // here.
    return item.isNode() ? item.asNode().outputType() : item.asGraph().outputType();
}

void ApiItem::select() {
    // The handle goes on as it came, null included: the change manager looks at it through the null item.
    NodeItem* handle = const_cast<NodeItem*>(modelItem(this));
    ChangeManager* changes = AppServices::changeManager();
    // Without a change manager the call only logs, and no selection is set.
    if (changes == nullptr) {
        logError("no change manager to select %s", describeItem(handle).c_str());
        return;
    }
    changes->setSelection({handle}, {}, true, true);
}

bool ApiItem::isNode() const { return itemOrNull(this).isNode(); }

bool ApiItem::isGraph() const { return itemOrNull(this).isGraph(); }

namespace {

// The downcast is valid only after isNode. Null for a graph lets the three linker tests below
// answer false for it.
const Node* asNodeOrNull(const NodeItem& item) { return item.isNode() ? static_cast<const Node*>(&item) : nullptr; }

}  // namespace

bool ApiItem::isLinker() const {
    const Node* node = asNodeOrNull(itemOrNull(this));
    return node != nullptr && node->isLinker();
}

bool ApiItem::isInputLinker() const {
    const Node* node = asNodeOrNull(itemOrNull(this));
    return node != nullptr && node->isInputLinker();
}

bool ApiItem::isOutputLinker() const {
    const Node* node = asNodeOrNull(itemOrNull(this));
    return node != nullptr && node->isOutputLinker();
}

ApiNode* ApiItem::toNode() {
    NodeItem& item = itemOrNull(this);
    // apiHandle converts the node back to its item part, so the new handle has the item's address
    // again.
    return item.isNode() ? apiHandle(static_cast<Node*>(&item)) : nullptr;
}

const ApiNode* ApiItem::toNode() const { return apiHandle(asNodeOrNull(itemOrNull(this))); }

ApiNodeGraph* ApiItem::toGraph() {
    NodeItem& item = itemOrNull(this);
    return item.isGraph() ? apiHandle(static_cast<NodeGraph*>(&item)) : nullptr;
}

const ApiNodeGraph* ApiItem::toGraph() const {
    const NodeItem& item = itemOrNull(this);
    return item.isGraph() ? apiHandle(static_cast<const NodeGraph*>(&item)) : nullptr;
}

bool ApiItem::hasOwner() const { return itemOrNull(this).owner() != nullptr; }

// An item without an owner is neither graph-owned nor pin-owned, so a false here does not mean
// that a pin owns it.
bool ApiItem::graphOwned() const {
    const NodeItemOwner* owner = itemOrNull(this).owner();
    return owner != nullptr && !owner->isPin();
}

bool ApiItem::pinOwned() const {
    const NodeItemOwner* owner = itemOrNull(this).owner();
    return owner != nullptr && owner->isPin();
}

ApiNodeGraph* ApiItem::graphOwner() const {
    NodeItemOwner* owner = itemOrNull(this).owner();
    return owner != nullptr && !owner->isPin() ? apiHandle(owner->asGraph()) : nullptr;
}

// Returns the node whose pin owns this item, and that pin's index among all the node's pins.
// Without an owning pin the result is null and pinIx is left untouched.
ApiNode* ApiItem::pinOwner(uint32_t& pinIx) const {
    NodeItemOwner* owner = itemOrNull(this).owner();
    if (owner == nullptr || !owner->isPin()) return nullptr;
    const NodePin& pin = *owner->asPin();
    Node& node = pin.node();
    if (!pin.isDynamic()) {
        // A static pin's index is its position in the info set. If the lookup finds nothing, pinIx
        // keeps the caller's value although the node is still returned.
        if (auto position = node.staticPins().infoSet().positionOf(pin.id())) pinIx = *position;
    } else {
        // Dynamic pins follow the static ones, numbered by their own name.
        const auto& dynamicPins = node.dynamicPinIndex();
        // With 4 static pins, a dynamic pin stored under its name with 1 gets index 5.
        if (auto it = dynamicPins.find(pin.name()); it != dynamicPins.end()) pinIx = node.staticPinCount() + it->second;
    }
    return apiHandle(&node);
}

ApiRootNodeGraph* ApiItem::rootGraph() { return apiHandle(itemOrNull(this).rootGraph()); }

const ApiRootNodeGraph* ApiItem::rootGraph() const {
    // The cast to const selects the const rootGraph, so that a const handle does not lead to a
    // changeable root.
    return apiHandle(static_cast<const NodeItem&>(itemOrNull(this)).rootGraph());
}

}  // namespace Veltra
