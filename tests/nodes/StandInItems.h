// Stand-in items for the change manager: plain records that play nodes, graphs, linkers and pins through a
// ChangeItemModel, so that deliveries and the selection can be tested without the item classes.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "nodes/ChangeManager.h"

using namespace Veltra;

namespace standin {

// Models nodes, graphs, linkers and pins as plain linked records and answers the change manager's
// questions about them. A NodeItem or NodePin pointer here is really the address of an Item or
// Pin: handle() casts it one way, item() and pin() cast it back, and nothing may use it as the
// real class. World owns the records, which refer to each other by raw pointer, so handles are
// valid only while the world lives. A test creates parents before children, then joins pins with
// connect().
struct Item;
struct Pin;

// An owner: the owning pin, or the owning graph.
struct Owner {
    // World sets at most one of the two: the graph for ordinary items, the pin for internal nodes.
    // Both null means no owner, which owner() replaces with nullOwner_.
    Item* graph = nullptr;
    Pin* pin = nullptr;
};

struct Item {
    uint32_t id = 0;
    // Stays true for linkers, which are nodes with an extra flag; graph() is what clears it.
    bool node = true;
    bool linker = false;
    bool outputLinker = false;
    Owner owner;
    std::vector<Pin*> pins;          // a node's pins
    std::vector<Pin*> destinations;  // the pins a node feeds
    // A graph's output linkers, in creation order. Input linkers are not listed anywhere.
    std::vector<Item*> outputLinkers;
};

struct Pin {
    Item* node = nullptr;
    // The node feeding this pin, null when unconnected; it must agree with that node's
    // destinations, so change it through connect() and disconnect().
    Item* source = nullptr;
};

inline NodeItem* handle(Item* item) { return reinterpret_cast<NodeItem*>(item); }
inline NodeItem* handle(Item& item) { return handle(&item); }
inline NodePin* handle(Pin* pin) { return reinterpret_cast<NodePin*>(pin); }
inline NodePin* handle(Pin& pin) { return handle(&pin); }
inline Item* item(NodeItem* handle) { return reinterpret_cast<Item*>(handle); }
inline Pin* pin(NodePin* handle) { return reinterpret_cast<Pin*>(handle); }

// A small world of stand-in items; records keep their addresses for the world's lifetime.
class World : public ChangeItemModel {
public:
    World() {
        nullNode_.id = 0;
        nullGraph_.id = 1;
        nullGraph_.node = false;
        // Points into this same object, so a World must not be copied: the copy would still refer
        // to the first one's null graph.
        nullOwner_.graph = &nullGraph_;
    }

    Item& graph(uint32_t id, Item* parent = nullptr) {
        Item& g = items_.emplace_back();
        g.id = id;
        g.node = false;
        g.owner.graph = parent;
        return g;
    }

    Item& node(uint32_t id, Item* parent = nullptr, int pinCount = 0) {
        Item& n = items_.emplace_back();
        n.id = id;
        n.owner.graph = parent;
        for (int i = 0; i < pinCount; ++i) {
            Pin& p = pins_.emplace_back();
            p.node = &n;
            n.pins.push_back(&p);
        }
        return n;
    }

    // A node owned by a pin.
    Item& internalNode(uint32_t id, Pin& owningPin) {
        Item& n = node(id);
        n.owner = Owner{nullptr, &owningPin};
        return n;
    }

    Item& outputLinker(uint32_t id, Item& parent) {
        // A linker gets exactly one pin, the one that firstPin() returns.
        Item& l = node(id, &parent, 1);
        l.linker = true;
        l.outputLinker = true;
        parent.outputLinkers.push_back(&l);
        return l;
    }

    Item& inputLinker(uint32_t id, Item& parent) {
        Item& l = node(id, &parent, 1);
        l.linker = true;
        return l;
    }

    // Feeds the pin from the source, keeping the source's destinations.
    static void connect(Item& source, Pin& target) {
        // The pin should be unconnected, since an earlier source would keep it among its
        // destinations; call disconnect() first when rewiring.
        target.source = &source;
        source.destinations.push_back(&target);
    }
    static void disconnect(Pin& target) {
        if (target.source == nullptr) return;
        auto& list = target.source->destinations;
        std::erase(list, &target);
        target.source = nullptr;
    }

    Item& nullNode() { return nullNode_; }
    Item& nullGraph() { return nullGraph_; }

    // ChangeItemModel
    uint32_t itemId(NodeItem* h) const override { return item(h)->id; }
    NodeItemOwner* owner(NodeItem* h) const override {
        Item* i = item(h);
        const Owner* o = (i->owner.graph || i->owner.pin) ? &i->owner : &nullOwner_;
        return reinterpret_cast<NodeItemOwner*>(const_cast<Owner*>(o));
    }
    NodePin* ownerPin(NodeItemOwner* o) const override { return handle(reinterpret_cast<Owner*>(o)->pin); }
    NodeItem* ownerItem(NodeItemOwner* o) const override {
        Owner* owner = reinterpret_cast<Owner*>(o);
        // The pin takes precedence: an item owned by a pin of node 7 yields node 7. An item
        // without owner arrives here with nullOwner_ and yields the null graph.
        return owner->pin ? handle(owner->pin->node) : handle(owner->graph);
    }
    NodeItem* linkerGraph(NodeItem* h) const override {
        // Looks at the graph alone, so an item owned by a pin gets the null graph.
        Item* graph = item(h)->owner.graph;
        return handle(graph ? graph : const_cast<Item*>(&nullGraph_));
    }
    NodeItem* asNode(NodeItem* h) const override {
        // Accepts null, unlike the queries that read the record directly. Null and graphs both
        // become the null node.
        return h && item(h)->node ? h : handle(const_cast<Item*>(&nullNode_));
    }
    NodeItem* nullItem() const override { return handle(const_cast<Item*>(&nullNode_)); }
    bool isNode(NodeItem* h) const override { return item(h)->node; }
    bool isLinker(NodeItem* h) const override { return item(h)->linker; }
    bool isOutputLinker(NodeItem* h) const override { return item(h)->outputLinker; }
    void destinations(NodeItem* h, std::vector<NodePin*>& out) const override {
        out.clear();
        for (Pin* p : item(h)->destinations) out.push_back(handle(p));
    }
    void outputLinkers(NodeItem* h, std::vector<NodeItem*>& out) const override {
        out.clear();
        for (Item* l : item(h)->outputLinkers) out.push_back(handle(l));
    }
    void pins(NodeItem* h, std::vector<NodePin*>& out) const override {
        out.clear();
        for (Pin* p : item(h)->pins) out.push_back(handle(p));
    }
    NodePin* firstPin(NodeItem* h) const override {
        Item* i = item(h);
        return i->pins.empty() ? nullptr : handle(i->pins.front());
    }
    NodeItem* pinNode(NodePin* p) const override { return handle(pin(p)->node); }
    NodeItem* pinSource(NodePin* p) const override { return pin(p)->source ? handle(pin(p)->source) : nullptr; }
    uint32_t pinIndex(NodePin* p) const override {
        const auto& list = pin(p)->node->pins;
        for (uint32_t i = 0; i < list.size(); ++i)
            if (list[i] == pin(p)) return i;
        // Also the index of the first pin, so a pin missing from its node's list looks the same;
        // node() lists each pin it makes.
        return 0;
    }

private:
    // A deque leaves existing elements in place when it grows at the end. A vector would move them
    // and break every reference, link and handle given out so far.
    std::deque<Item> items_;
    std::deque<Pin> pins_;
    Item nullNode_;
    Item nullGraph_;
    Owner nullOwner_;
};

}  // namespace standin
