// Node: a NodeItem of a NodeType. It owns its static pins (one per pin description valid for its version, in
// one array) and its dynamic pins, and keeps the set of pins it feeds (its destinations). LinkerNode is the
// class of the input and output linker types through which nested graphs are connected.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nodes/NodeInfo.h"
#include "nodes/NodeItem.h"
#include "nodes/NodePinInfo.h"
#include "nodes/PinInfoTable.h"

namespace juce {
class Image;
}

namespace Veltra {

class DynamicNodePin;
class UpgradeContext;

// Orders pins by their node's id, then by their index in the node.
struct PinOrderLess {
    bool operator()(const NodePin* a, const NodePin* b) const;
};

using PinSet = std::set<NodePin*, PinOrderLess>;
// Items an editor observes, with the ChangeEventType mask to observe them with.
using ObservationList = std::vector<std::pair<NodeItem*, uint32_t>>;

// One entry of a dynamic pin list.
struct DynamicPinDescription {
    const NodePinInfo* info;  // shared, not owned
    std::string name;
    bool createDefault = false;
};

// The static pins of a node: the pin description set of its version and one pin per description, in one
// allocation.
class StaticPinArray {
public:
    explicit StaticPinArray(const NodePinInfoSet& infoSet) : infoSet_(&infoSet) {}
    StaticPinArray(StaticPinArray&& other) noexcept;
    StaticPinArray& operator=(StaticPinArray&& other) noexcept;
    StaticPinArray(const StaticPinArray&) = delete;
    StaticPinArray& operator=(const StaticPinArray&) = delete;
    ~StaticPinArray();

    const NodePinInfoSet& infoSet() const { return *infoSet_; }
    uint32_t count() const { return built_; }
    NodePin& operator[](uint32_t position) const;

    // One static pin per description, each with createDefault.
    void build(Node& node, bool createDefault);
    // Pins of oldPins with the same pin id hand their input over; the others start afresh.
    void rebuild(Node& node, StaticPinArray& oldPins, bool createDefault);

private:
    void destroy();
    NodePin* allocate();

    const NodePinInfoSet* infoSet_;
    NodePin* pins_ = nullptr;
    uint32_t built_ = 0;  // pins constructed so far
};

class Node : public NodeItem {
public:
    static constexpr uint8_t kPinsChanged = 1;

    // createDefault gives every static pin its default input; an empty name is the type's default name.
    Node(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool createDefault,
         Vec2<float> position);
    // Ownerless, version 0, pins without inputs (the fallback node).
    explicit Node(const NodeInfo& info);
    ~Node() override;

    uint32_t colour() const override { return info_->colour; }
    // The image of the type's icon id (see iconImage); null while the application has no icon set.
    const juce::Image* icon() const;
    void copyInputsFrom(const NodeItem* other) override;

    // Gives every pin without source its default input; level 3 evaluates, 4 also notifies.
    virtual void configureEmptyPins(int level);
    // A loaded scene asks for a dynamic pin the node does not have; the base makes none.
    virtual NodePin* addDynamicPinForLoading(NodePinType type, const std::string& name);
    // An unsettled node is evaluated on every change upstream of it.
    virtual bool unsettled() const { return false; }
    // Moves values of an older scene version into the current attributes and pins.
    virtual void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                         UpgradeContext& context);

    const NodeInfo& info() const { return *info_; }
    NodeType type() const { return info_->type; }
    NodePinType outputType() const { return info_->outputType; }
    bool isLinker() const { return info_->isLinker; }
    bool isOutputLinker() const { return info_->isOutputLinker; }
    bool isInputLinker() const { return info_->isLinker && !info_->isOutputLinker; }
    bool pinsChanged() const { return (nodeFlags_ & kPinsChanged) != 0; }
    void markPinsChanged() { nodeFlags_ |= kPinsChanged; }

    Node* copy(NodeItemOwner* newOwner, int level, bool keepIds) const;

    uint32_t staticPinCount() const { return staticPins_.count(); }
    uint32_t dynPinCount() const { return static_cast<uint32_t>(dynamicPins_.size()); }
    uint32_t pinCount() const { return staticPinCount() + dynPinCount(); }
    // Null (reported) for an index out of range.
    NodePin* pinIx(uint32_t index) const;
    // Lookups; a miss reports and gives null.
    NodePin* pin(PinId id) const;
    NodePin* pin(const std::string& name) const;
    const StaticPinArray& staticPins() const { return staticPins_; }
    const std::vector<DynamicNodePin*>& dynamicPins() const { return dynamicPins_; }
    // The position of a dynamic pin name, if there is one.
    const std::map<std::string, uint32_t>& dynamicPinIndex() const { return dynamicPinIndex_; }

    NodePin* addDynamicPin(const NodePinInfo& info, const std::string& name, bool createDefault, bool notifyUpdate);
    void addDynamicPins(const std::vector<DynamicPinDescription>& pins, bool notifyUpdate);
    void setDynamicPins(const std::vector<DynamicPinDescription>& pins, bool notifyUpdate);
    void removeDynamicPins(uint32_t count, bool notifyUpdate);
    void rearrangeDynamicPins(const std::vector<uint32_t>& oldPositions, bool notifyUpdate);
    void setDynamicPinNames(const std::vector<std::string>& names);
    // Enters the wanted name (or the first free "name_N") with the position the next pin will take.
    std::string uniqueDynamicPinName(const std::string& wanted);
    void collectDynamicPinNames(std::set<std::string>& names) const;

    const PinSet& destinations() const { return destinations_; }
    void addDestination(NodePin* pin);
    void removeDestination(NodePin* pin);
    NodePin* firstDestinationPin() const;
    void collectDestinationPins(std::vector<NodePin*>& pins, ObservationList& observations) const;

    void propagateChange();
    void clearPinChangedFlags();

    void mergedFloatPinInfo(FloatPinInfo& result, ObservationList& observations) const;
    void mergedIntPinInfo(IntPinInfo& result, ObservationList& observations) const;
    void mergedEnumPinInfo(EnumPinInfo& result, ObservationList& observations) const;
    void mergedTransformPinInfo(TransformPinInfo& result, ObservationList& observations) const;
    void mergedStringPinInfo(StringPinInfo& result, ObservationList& observations) const;

    int pinGroupState(const std::string& group) const;
    void setPinGroupState(const std::string& group, int state);

    // Rebuilds the static pins for the current version when they differ; returns the old pins (whose inputs
    // moved over) for the caller to destroy, or null when nothing changed.
    std::unique_ptr<StaticPinArray> upgradeStaticPins();

private:
    friend class NodeItem;  // takeOverId

    void takePinDefaultValue();
    std::string uniqueNameAt(const std::string& wanted, uint32_t position);
    // Changes a pin's ordering position while keeping its source's destination set ordered.
    void setPinPosition(NodePin* pin, uint32_t position);
    void reseatPinsForNewId(uint32_t id);
    void deleteDynamicPin(DynamicNodePin* pin);
    template <typename Part>
    void mergePinParts(const Part* NodePinInfoFields::*member, Part& result, ObservationList& observations) const;

    const NodeInfo* info_;
    uint8_t nodeFlags_ = 0;
    StaticPinArray staticPins_;
    std::vector<DynamicNodePin*> dynamicPins_;
    std::map<std::string, uint32_t> dynamicPinIndex_;
    PinSet destinations_;
    std::map<std::string, int> pinGroupStates_;
};

// Every input and output linker type: the label of its P_INPUT pin follows the linker's name.
class LinkerNode : public Node {
public:
    LinkerNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool createDefault,
               Vec2<float> position);
    ~LinkerNode() override = default;
};

}  // namespace Veltra
