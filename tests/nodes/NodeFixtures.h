// Fixture node types (registered for the whole test program) and a scene with the change manager, a project
// manager and an undo history in the service slots.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ServiceDoubles.h"
#include "nodes/ChangeManager.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"

// Inside the model's namespace: the change manager's and the file resources' handles of the same names live
// outside it.
namespace Veltra::fixtures {

// Counts its evaluation passes; onEvaluate answers `answer`.
class ValueNode : public Node {
public:
    using Node::Node;
    // The count goes up before the answer is given, so a pass that answers false is counted as
    // well.
    bool onEvaluate() override {
        ++passes;
        return answer;
    }
    // Nothing resets this total, so passes made during a test's set-up are part of later
    // comparisons.
    int passes = 0;
    // Tests set this to false to make a pass report that nothing came of it; no value event is
    // sent then.
    bool answer = true;
};

// Differs from its base in unsettled() alone. As it still is a ValueNode, value() and the pass
// counter work on it too.
class UnsettledNode : public ValueNode {
public:
    using ValueNode::ValueNode;
    bool unsettled() const override { return true; }
};

// Creation function given to NodeInfo as a plain function pointer, one instance per node class. A
// null name is turned into an empty one because a std::string can't be built from null. The result
// of new is handed to the caller.
template <typename T>
NodeItem* make(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool, bool configurePins,
               Vec2<float> position) {
    return new T(info, owner, name != nullptr ? name : "", configurePins, position);
}

// Three floats starting at 0, which is why touch() writes the attribute with setFloat3().
inline const AttributeInfo kValueAttributes[] = {
    {A_VALUE, "The value", Vec3<float>{0, 0, 0}, 0, kEndVersionNever},
};

// The length of this array is repeated as the 5 in kMixInfo, so adding or removing a pin means
// changing both.
inline const NodePinInfo kMixPins[] = {
    {P_AMOUNT, "Amount", "", "", FloatPinInfo::initFloat(0, 0.5f, 0, 1, 0, 1, 0.01f), NT_FLOAT},
    {P_BUMP, "Bump", "", "", FloatPinInfo::initFloat(0, 0.25f, 0, 1, 0, 1, 0.01f), NT_FLOAT},
    {P_DIFFUSE, "Diffuse", "", "", FloatPinInfo::initFloat(0, 0, 0, 1, 0, 1, 0.01f), NT_FLOAT},
    {P_OPACITY, "Opacity", "", "", FloatPinInfo::initFloat(0, 1, 0, 1, 0, 1, 0.01f), NT_FLOAT},
    {P_ROUGHNESS, "Roughness", "", "", FloatPinInfo::initFloat(0, 0, 0, 1, 0, 1, 0.01f), NT_FLOAT},
};
inline const NodePinInfo kUnsettledPins[] = {
    {P_AMOUNT, "Amount", "", "", FloatPinInfo::initFloat(0, 0, 0, 1, 0, 1, 0.01f), NT_UNKNOWN},
};
// Shared by the input and the output linker, so tests reach the pin of either through P_INPUT.
inline const NodePinInfo kLinkerPins[] = {
    {P_INPUT, PT_FLOAT, "Input", "The linked value", "", NT_UNKNOWN},
};
// A float pin whose default type feeds integers; the type neither evaluates pins nor is unsettled.
inline const NodePinInfo kBadDefaultPins[] = {
    {P_AMOUNT, "Amount", "", "", FloatPinInfo::initFloat(0, 0, 0, 1, 0, 1, 0.01f), NT_INT},
};
// Pins of an older and of the current version: Bump was dropped, Opacity added in 3040000.
inline const NodePinInfo kVersionedPins[] = {
    {P_BUMP, "Bump", "", "", FloatPinInfo::initFloat(0, 0, 0, 1, 0, 1, 0.01f), NT_FLOAT, 0, 3040000},
    {P_AMOUNT, "Amount", "", "", FloatPinInfo::initFloat(0, 0, 0, 1, 0, 1, 0.01f), NT_FLOAT},
    {P_OPACITY, "Opacity", "", "", FloatPinInfo::initFloat(0, 0, 0, 1, 0, 1, 0.01f), NT_FLOAT, 3040000},
};

// The arrays stand above the infos that use them because inline variables defined in this order
// are also initialised in it. The number after each array is its length.
inline const NodeInfo kFloatInfo(NT_FLOAT, PT_FLOAT, "|Fixtures|Float", "Float", 1, NODE_TAKES_PIN_DEFAULT,
                                 make<ValueNode>, nullptr, 0, kValueAttributes, 1);
inline const NodeInfo kIntInfo(NT_INT, PT_INT, "|Fixtures|Int", "Int", 1, 0, make<ValueNode>, nullptr, 0,
                               kValueAttributes, 1);
inline const NodeInfo kMixInfo(NT_MAT_MIX, PT_FLOAT, "|Fixtures|Mix", "Mix", 1, NODE_EVALUATES_PINS,
                               make<ValueNode>, kMixPins, 5, kValueAttributes, 1);
inline const NodeInfo kUnsettledInfo(NT_MAT_DIFFUSE, PT_FLOAT, "|Fixtures|Unsettled", "Unsettled", 1,
                                     NODE_EVALUATES_PINS,
                                     make<UnsettledNode>, kUnsettledPins, 1, kValueAttributes, 1);
// Has no attributes, so touch() is not for nodes of this type; they receive changes through their
// pin.
inline const NodeInfo kBadDefaultInfo(NT_STRING, PT_FLOAT, "|Fixtures|Bad default", "Bad default", 1, 0,
                                      make<ValueNode>, kBadDefaultPins, 1, nullptr, 0);
// The three pins describe the older and the current version together, which is why the count
// covers pins that don't exist side by side.
inline const NodeInfo kVersionedInfo(NT_ENUM, PT_FLOAT, "|Fixtures|Versioned", "Versioned", 1, 0, make<ValueNode>,
                                     kVersionedPins, 3, nullptr, 0);
// Makes a LinkerNode and not a ValueNode, so linkers have no pass counter to read.
inline const NodeInfo kInFloatInfo(NT_IN_FLOAT, PT_FLOAT, "|Fixtures|Float input", "Float input", 1,
                                   NODE_INPUT_LINKER, make<LinkerNode>, kLinkerPins, 1, nullptr, 0);
inline const NodeInfo kOutFloatInfo(NT_OUT_FLOAT, PT_FLOAT, "|Fixtures|Float output", "Float output", 1,
                                    NODE_OUTPUT_LINKER, make<LinkerNode>, kLinkerPins, 1, nullptr, 0);

// The item must not be null. For an item that is no ValueNode, such as a linker or a graph, the
// cast to a reference throws std::bad_cast.
inline ValueNode& value(NodeItem* item) { return dynamic_cast<ValueNode&>(*item); }

// Records the events of the items it watches.
class EventLog : public NodeItemObserver {
public:
    // Holds plain pointers that may outlast the items. count() only compares them, so it can still
    // be asked about an item after its deletion; following them then is not allowed.
    struct Entry {
        ChangeEventType type;
        NodeItem* item;
        NodePin* pin;
    };

    explicit EventLog(ChangeManager& changes) : changes_(changes) {}
    // Deregisters through the reference, so the change manager must outlive the log.
    ~EventLog() { changes_.stopObserving(this); }

    // The mask chooses the event types to receive; the default sets the low nine bits. The context
    // is null because onNodeItemChange() ignores it.
    void watch(NodeItem* item, uint32_t mask = 0x1FF) { changes_.observeItem(item, this, mask, nullptr); }
    void onNodeItemChange(const ChangeEvent& event, void*) override {
        // Stored before the callback runs, so the callback finds its own event in entries, and
        // events it causes come after it.
        entries.push_back({event.type, event.item, event.pin});
        if (onEvent) onEvent(event);
    }
    // A null item counts the events of that type for all watched items together.
    int count(ChangeEventType type, const NodeItem* item = nullptr) const {
        int n = 0;
        for (const Entry& e : entries)
            if (e.type == type && (item == nullptr || e.item == item)) ++n;
        return n;
    }

    std::vector<Entry> entries;
    // Optional: calling an empty std::function would throw, hence the check before the call.
    std::function<void(const ChangeEvent&)> onEvent;

private:
    ChangeManager& changes_;
};

class UpdateCounter : public UpdateObserver {
public:
    void update() override { ++count; }
    int count = 0;
};

class SceneTest : public ::testing::Test {
protected:
    // The order of these members matters. The services take pointers to the three above them, the
    // root graph is built with the service slots filled, and destruction runs backwards, so the
    // log can still deregister from the change manager.
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    EventLog events{changes};

    // A null graph means the root. The node is created at level 0 with y at 0, so x alone sets its
    // place among linkers.
    Node* add(NodeType type, const std::string& name = "", bool configurePins = false, NodeGraph* graph = nullptr,
              float x = 0) {
        return (graph != nullptr ? graph : &root)->createNode(type, 0, name, false, configurePins, {x, 0});
    }
    // Marks the value attribute changed.
    static void touch(Node* node, float v) {
        // Needs a node type that has A_VALUE. The attribute's own flag is read after the write and
        // passed on to the node's attributes, whose dirty state is what evaluate() goes by.
        Attribute& a = node->attributes().attribute(A_VALUE);
        a.setFloat3({v, v, v});
        node->attributes().markDirty(a.changed());
    }
};

}  // namespace Veltra::fixtures
