/*
 * Implements nodes: their static and dynamic pins, copying, and the record of which pins each node
 * feeds. Static pins are built from a versioned info set into one raw block of memory, while
 * dynamic pins are single heap objects with a name index beside them. A connection is held on both
 * sides, as the pin's source and as an entry in the source node's destination set. That set is
 * sorted by node id and pin position, so a pin has to leave it before either value changes.
 * Changes travel along the destinations, and merged pin infos are gathered by following them
 * through linkers.
 */
#include "nodes/Node.h"

#include <algorithm>
#include <new>

#include "ModelServices.h"
#include "nodes/IconSet.h"
#include "foundation/Log.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

// ChangeEventType masks of the observation lists.
constexpr uint32_t kObserveDestinations = 8;  // DESTINATION_ADDED
// This is kObserveNode plus DESTINATION_ADDED (7 + 8 = 15). A linker needs the extra bit because a
// pin newly attached behind it changes what the observed node feeds.
constexpr uint32_t kObserveLinker = 15;       // ITEM_ADDED, ITEM_DELETE, CONNECTION_CHANGED, DESTINATION_ADDED
constexpr uint32_t kObserveNode = 7;          // ITEM_ADDED, ITEM_DELETE, CONNECTION_CHANGED

}  // namespace

// Orders by node id, then static before dynamic pins, then position, with the address as the last
// tie-break so that two distinct pins never compare equal. None of these keys may change while a
// pin sits in a set with this order; setPinPosition and reseatPinsForNewId take the pin out first.
bool PinOrderLess::operator()(const NodePin* a, const NodePin* b) const {
    const uint32_t idA = a->node().id(), idB = b->node().id();
    if (idA != idB) return idA < idB;
    if (a->isDynamic() != b->isDynamic()) return b->isDynamic();
    if (a->orderPosition() != b->orderPosition()) return a->orderPosition() < b->orderPosition();
    return std::less<const NodePin*>()(a, b);
}

// ---- StaticPinArray

StaticPinArray::StaticPinArray(StaticPinArray&& other) noexcept
    : infoSet_(other.infoSet_), pins_(std::exchange(other.pins_, nullptr)), built_(std::exchange(other.built_, 0)) {}

// The current pins are destroyed before the other array's storage is taken over. The
// self-assignment test matters because destroy() would otherwise free the very pins being moved.
// The source keeps its info set but ends with no pins.
StaticPinArray& StaticPinArray::operator=(StaticPinArray&& other) noexcept {
    if (this != &other) {
        destroy();
        infoSet_ = other.infoSet_;
        pins_ = std::exchange(other.pins_, nullptr);
        built_ = std::exchange(other.built_, 0);
    }
    return *this;
}

StaticPinArray::~StaticPinArray() { destroy(); }

// Not range-checked: the position must be below the number of built pins.
NodePin& StaticPinArray::operator[](uint32_t position) const { return pins_[position]; }

// Returns raw memory for the whole info set. No constructor has run yet, so the pins have to be
// created with placement new and destroyed by hand.
NodePin* StaticPinArray::allocate() {
    return static_cast<NodePin*>(::operator new(sizeof(NodePin) * infoSet_->count()));
}

// Destroys just the first built_ pins, as memory beyond them holds no objects. If constructing the
// third pin throws, built_ is 2 and two destructors run.
void StaticPinArray::destroy() {
    if (pins_ == nullptr) return;
    for (uint32_t i = 0; i < built_; ++i) pins_[i].~NodePin();
    ::operator delete(pins_);
    // Resetting both members makes a second call a no-op, which the destructor relies on after an
    // explicit destroy or a move.
    pins_ = nullptr;
    built_ = 0;
}

void StaticPinArray::build(Node& node, bool createDefault) {
    destroy();
    if (infoSet_->count() == 0) return;
    pins_ = allocate();
    for (uint32_t i = 0; i < infoSet_->count(); ++i) {
        new (&pins_[i]) NodePin(infoSet_->info(i), node, createDefault);
        // Raised after each construction, not once after the loop, so built_ matches the pins that
        // exist even if a later constructor throws.
        built_ = i + 1;
    }
}

// Builds the pins of this array's info set, taking over old pins by id. With old ids 1, 2 and new
// ids 2, 3, pin 2 is constructed from the old pin 2, pin 3 is made fresh with createDefault, and
// old pin 1 stays behind in oldPins.
void StaticPinArray::rebuild(Node& node, StaticPinArray& oldPins, bool createDefault) {
    destroy();
    if (infoSet_->count() == 0) return;
    pins_ = allocate();
    for (uint32_t i = 0; i < infoSet_->count(); ++i) {
        const NodePinInfo& info = infoSet_->info(i);
        const auto old = oldPins.built_ > 0 ? oldPins.infoSet_->positionOf(info.id) : std::nullopt;
        // The old info set may list a pin that was not built, so the found position is also
        // checked against the built count.
        if (old && *old < oldPins.built_)
            new (&pins_[i]) NodePin(info, oldPins.pins_[*old]);
        else
            new (&pins_[i]) NodePin(info, node, createDefault);
        built_ = i + 1;
    }
}

// ---- Node

Node::Node(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool createDefault,
           Vec2<float> position)
    : NodeItem(true, owner, name.empty() ? std::string(info.defaultName) : name, info.attributeInfos, 0, position),
      info_(&info),
      staticPins_(info.pinInfos.setForVersion(version())) {
    // Done in the body because the pins are given a reference to this node, whose base and members
    // are complete by now.
    staticPins_.build(*this, createDefault);
    takePinDefaultValue();
}

// Makes a node without an owner: its pins come from the set for version 0, get no default inputs,
// and no pin default is taken over.
Node::Node(const NodeInfo& info)
    : NodeItem(true, info.attributeInfos, "", 0, 0), info_(&info), staticPins_(info.pinInfos.setForVersion(0)) {
    staticPins_.build(*this, false);
}

Node::~Node() {
    std::vector<DynamicNodePin*> pins;
    // The list is emptied before the pins are deleted, so code reached from a pin's destructor
    // does not find half-deleted pins in this node.
    pins.swap(dynamicPins_);
    for (DynamicNodePin* pin : pins) delete pin;
    pinGroupStates_.clear();
    destinations_.clear();
    dynamicPinIndex_.clear();
    // Assigning an empty array destroys the static pins here, while the other members still exist,
    // rather than later during member destruction.
    staticPins_ = StaticPinArray(staticPins_.infoSet());
}

// A node created as a pin's own input starts with that pin's default value. It applies only if the
// owner is a pin and the node info asks for it.
void Node::takePinDefaultValue() {
    if (owner() == nullptr || !owner()->isPin() || !info_->takesPinDefaultValues) return;
    const NodePin* pin = owner()->asPin();
    // A linker's pin is looked through: the first non-linker pin the linker feeds supplies the
    // default. If it feeds none, the value stays untouched.
    if (pin->node().isLinker()) pin = pin->node().firstDestinationPin();
    if (pin == nullptr) return;
    const NodePinInfo& pinInfo = pin->info();
    Attribute* value = nullptr;
    // A node without an A_VALUE attribute yields the shared nullAttribute; it is turned into
    // nullptr so that the shared object is never written.
    const auto target = [&]() -> Attribute* {
        Attribute& a = attributes().attribute(A_VALUE);
        return &a == &nullAttribute ? nullptr : &a;
    };
    // The node's output type picks the info, not the pin's type. A PT_FLOAT node on a pin that has
    // no floatInfo keeps its value, and value stays null.
    switch (info_->outputType) {
        case PT_BOOL:
            if (pinInfo.boolInfo != nullptr && (value = target())) value->setBool(pinInfo.boolInfo->defaultValue);
            break;
        case PT_FLOAT:
            if (pinInfo.floatInfo != nullptr && (value = target())) {
                const float* d = pinInfo.floatInfo->defaultValue;
                value->setFloat3({d[0], d[1], d[2]});
            }
            break;
        case PT_INT:
            if (pinInfo.intInfo != nullptr && (value = target())) {
                const int32_t* d = pinInfo.intInfo->defaultValue;
                value->setInt3({d[0], d[1], d[2]});
            }
            break;
        case PT_TEXTURE:
            if (pinInfo.textureInfo != nullptr && (value = target())) {
                const float* d = pinInfo.textureInfo->defaultValue;
                value->setFloat3({d[0], d[1], d[2]});
            }
            break;
        case PT_ENUM:
            if (pinInfo.enumInfo != nullptr && (value = target())) value->setInt(pinInfo.enumInfo->defaultValue);
            break;
        case PT_STRING:
            if (pinInfo.stringInfo != nullptr && (value = target()))
                value->setString(pinInfo.stringInfo->defaultValue != nullptr ? pinInfo.stringInfo->defaultValue : "");
            break;
        default:
            break;
    }
    // Reached with null when no case found both a pin info and an attribute, and then nothing is
    // marked dirty.
    if (value != nullptr) attributes().markDirty(value->changed());
}

NodePin* Node::addDynamicPinForLoading(NodePinType, const std::string&) { return nullptr; }

void Node::upgrade(uint32_t, const AttributeSet&, StaticPinArray*, UpgradeContext&) {}

// Builds a node of the same type under newOwner and copies attributes, dynamic pins, owned inputs,
// file data and internal state into it. Connections to nodes the pins don't own are not copied;
// NodeGraph::copyItemSet makes those once all copies exist. Returns nullptr if the creator is
// missing or gives no node.
Node* Node::copy(NodeItemOwner* newOwner, int level, bool keepIds) const {
    NodeItem* made = info_->creator != nullptr
                         ? info_->creator(*info_, newOwner, name().c_str(), false, false, position())
                         : nullptr;
    if (made == nullptr || !made->isNode()) {
        // Nothing is copied into the fallback node.
        nullNodeFallback();
        return nullptr;
    }
    Node& copy = static_cast<Node&>(*made);
    // The id is taken over before the rest is copied, and the undo entry is then updated for the
    // copy that now carries it.
    if (keepIds) {
        copy.takeOverId(id());
        undo::updateItemEntry(copy);
    }
    copy.copyAttributeStateFrom(this);
    // Dynamic pins have to exist before the next loop, which pairs the pins of both nodes by
    // index.
    for (const DynamicNodePin* pin : dynamicPins_) copy.addDynamicPin(pin->info(), pin->name(), false, false);
    for (uint32_t i = 0; i < pinCount(); ++i) {
        const NodePin* pin = pinIx(i);
        if (pin->ownedItem() != nullptr)
            orNull(copy.pinIx(i)).copyItem(pin->ownedItem(), level != 0 ? 2 : 0, nullptr, keepIds);
    }
    // The file data is shared, not duplicated. A copy that observes file data is also added to the
    // resource's owners.
    if (FileDataRef<> resource = fileData()) {
        copy.setFileData(resource);
        if (auto* observer = dynamic_cast<FileDataObserver*>(&copy)) resource->addOwner(observer);
    }
    copy.copyInternalState(*this);
    return &copy;
}

// ---- pins

NodePin* Node::pinIx(uint32_t index) const {
    // Static pins come first, then the dynamic ones. With 3 static and 2 dynamic pins, index 3 is
    // dynamicPins_[0], while index 5 is reported and gives nullptr.
    if (index < staticPinCount()) return &staticPins_[index];
    if (index < pinCount()) return dynamicPins_[index - staticPinCount()];
    reportInvalidPinIndex(index);
    return nullptr;
}

// Finds static pins only, since dynamic pins are looked up by index or name. An unknown id is
// reported and gives nullptr.
NodePin* Node::pin(PinId id) const {
    if (auto position = staticPins_.infoSet().positionOf(id); position && *position < staticPinCount())
        return &staticPins_[*position];
    reportInvalidPinId(id);
    return nullptr;
}

NodePin* Node::pin(const std::string& name) const {
    // Static names are tried first, so they win over a dynamic pin of the same name.
    if (auto position = staticPins_.infoSet().positionOf(std::string_view(name));
        position && *position < staticPinCount())
        return &staticPins_[*position];
    if (auto it = dynamicPinIndex_.find(name); it != dynamicPinIndex_.end() && it->second < dynPinCount())
        return dynamicPins_[it->second];
    reportInvalidPinName(name);
    return nullptr;
}

// Finds a free name and claims it in the index in the same step, because emplace fails when the
// name is present. If "in" is taken the result is "in_2", and after that "in_3".
std::string Node::uniqueNameAt(const std::string& wanted, uint32_t position) {
    if (dynamicPinIndex_.emplace(wanted, position).second) return wanted;
    for (uint32_t n = 2;; ++n) {
        std::string candidate = wanted + "_" + std::to_string(n);
        if (dynamicPinIndex_.emplace(candidate, position).second) return candidate;
    }
}

// Claims the name for the next free position, so the caller must append the new pin before asking
// for another name.
std::string Node::uniqueDynamicPinName(const std::string& wanted) { return uniqueNameAt(wanted, dynPinCount()); }

void Node::setPinPosition(NodePin* pin, uint32_t position) {
    if (pin->position_ == position) return;
    Node* source = pin->source_;
    // The source's set is ordered by position. Changing it in place would leave the pin where
    // later lookups miss it, so it is erased under the old key and inserted under the new one.
    if (source != nullptr) source->destinations_.erase(pin);
    pin->position_ = position;
    if (source != nullptr) source->destinations_.insert(pin);
}

void Node::deleteDynamicPin(DynamicNodePin* pin) {
    // Must precede the delete, since the undo history is handed the live pin.
    undo::recordReplayConnectionChange(*pin);
    delete pin;
}

NodePin* Node::addDynamicPin(const NodePinInfo& info, const std::string& name, bool createDefault,
                             bool notifyUpdate) {
    const std::string unique = uniqueDynamicPinName(name);
    auto* pin = new DynamicNodePin(info, unique, *this, createDefault);
    dynamicPins_.push_back(pin);
    events::pinsChanged(*this);
    if (notifyUpdate) events::notifyUpdate();
    return pin;
}

// Adds the whole batch with a single pinsChanged event, and sends none for an empty list.
void Node::addDynamicPins(const std::vector<DynamicPinDescription>& pins, bool notifyUpdate) {
    if (pins.empty()) return;
    dynamicPins_.reserve(dynamicPins_.size() + pins.size());
    for (const DynamicPinDescription& entry : pins) {
        const std::string unique = uniqueDynamicPinName(entry.name);
        dynamicPins_.push_back(new DynamicNodePin(*entry.info, unique, *this, entry.createDefault));
    }
    events::pinsChanged(*this);
    if (notifyUpdate) events::notifyUpdate();
}

// Replaces the dynamic pins but reuses old ones by name. With old pins a, b and wanted b, c, where
// b has the same info, b moves from position 1 to 0, c is created and a is deleted.
void Node::setDynamicPins(const std::vector<DynamicPinDescription>& pins, bool notifyUpdate) {
    if (pins.empty() && dynamicPins_.empty()) return;
    std::vector<DynamicNodePin*> oldPins;
    oldPins.swap(dynamicPins_);
    std::map<std::string, uint32_t> oldIndex;
    // The index starts empty so that names are made unique among the new pins alone; otherwise a
    // kept "b" would clash with itself and become "b_2".
    oldIndex.swap(dynamicPinIndex_);
    std::vector<bool> kept(oldPins.size(), false);
    dynamicPins_.reserve(pins.size());
    for (const DynamicPinDescription& entry : pins) {
        const std::string name = uniqueDynamicPinName(entry.name);
        DynamicNodePin* old = nullptr;
        if (auto it = oldIndex.find(name); it != oldIndex.end() && it->second < oldPins.size() && !kept[it->second])
            old = oldPins[it->second];
        // The same info object means the pin can stay, with its input and connection. It is marked
        // as kept, which spares it from the deletion below.
        if (old != nullptr && &old->info() == entry.info) {
            kept[oldIndex[name]] = true;
            setPinPosition(old, dynPinCount());
            dynamicPins_.push_back(old);
        } else if (old != nullptr && old->ownedItem() == nullptr && old->type() == entry.info->type) {
            auto* pin = new DynamicNodePin(*entry.info, name, *this, false);
            dynamicPins_.push_back(pin);
            // The info changed but the type did not, so a new pin takes over the old pin's source.
            // Pins with an owned input don't come here, as their item belongs to the old pin.
            pin->connectTo(old->source(), 3);
        } else {
            dynamicPins_.push_back(new DynamicNodePin(*entry.info, name, *this, entry.createDefault));
        }
    }
    // Old pins are deleted last because the loop above still reads their info, source and type.
    for (size_t i = 0; i < oldPins.size(); ++i)
        if (!kept[i]) deleteDynamicPin(oldPins[i]);
    events::pinsChanged(*this);
    if (notifyUpdate) events::notifyUpdate();
}

// Removes pins from the end, and all of them when count exceeds their number.
void Node::removeDynamicPins(uint32_t count, bool notifyUpdate) {
    if (count == 0 || dynamicPins_.empty()) return;
    const uint32_t n = std::min(count, dynPinCount());
    for (uint32_t i = 0; i < n; ++i) {
        DynamicNodePin* pin = dynamicPins_.back();
        const auto position = static_cast<uint32_t>(dynamicPins_.size() - 1);
        // The entry is erased only if it refers to this position, so a name now held by another
        // pin stays findable.
        if (auto it = dynamicPinIndex_.find(pin->name()); it != dynamicPinIndex_.end() && it->second == position)
            dynamicPinIndex_.erase(it);
        dynamicPins_.pop_back();
        deleteDynamicPin(pin);
    }
    events::pinsChanged(*this);
    if (notifyUpdate) events::notifyUpdate();
}

// Reorders the pins to the listed old positions and deletes those not listed. For three pins and
// {2, 0}, old pin 2 becomes 0, old pin 0 becomes 1, and old pin 1 is deleted.
void Node::rearrangeDynamicPins(const std::vector<uint32_t>& oldPositions, bool notifyUpdate) {
    std::vector<DynamicNodePin*> oldPins;
    oldPins.swap(dynamicPins_);
    dynamicPinIndex_.clear();
    std::vector<bool> kept(oldPins.size(), false);
    for (uint32_t position : oldPositions) {
        // Positions out of range or listed twice are skipped.
        if (position >= oldPins.size() || kept[position]) continue;
        kept[position] = true;
        DynamicNodePin* pin = oldPins[position];
        setPinPosition(pin, dynPinCount());
        dynamicPinIndex_[pin->name()] = dynPinCount();
        dynamicPins_.push_back(pin);
    }
    for (size_t i = 0; i < oldPins.size(); ++i)
        if (!kept[i]) deleteDynamicPin(oldPins[i]);
    events::pinsChanged(*this);
    if (notifyUpdate) events::notifyUpdate();
}

void Node::setDynamicPinNames(const std::vector<std::string>& names) {
    dynamicPinIndex_.clear();
    // Names beyond the number of pins are ignored. Repeated names get a suffix: {"a", "a"} gives
    // "a" and "a_2".
    const size_t n = std::min(names.size(), dynamicPins_.size());
    for (size_t i = 0; i < n; ++i)
        dynamicPins_[i]->rename(uniqueNameAt(names[i], static_cast<uint32_t>(i)));
    events::pinsChanged(*this);
}

void Node::collectDynamicPinNames(std::set<std::string>& names) const {
    names.clear();
    for (const DynamicNodePin* pin : dynamicPins_) names.insert(pin->name());
}

// Gives each pin without a source its default input, created at level 0. Levels above 2 then
// evaluate the node once after the last pin is filled, not once per pin.
void Node::configureEmptyPins(int level) {
    for (uint32_t i = 0; i < pinCount(); ++i) {
        NodePin* pin = pinIx(i);
        if (pin->source() == nullptr) pin->createDefaultInput(0);
    }
    if (level > 2) evaluate(level == 4, true);
}

// Copies inputs from a node of possibly another type by matching static pin ids. Pins that already
// have an input are left alone, and the types must agree, so an id reused for another type copies
// nothing.
void Node::copyInputsFrom(const NodeItem* other) {
    const NodeItem& item = orNull(other);
    if (!item.isNode()) return;
    const Node& from = static_cast<const Node&>(item);
    for (uint32_t i = 0; i < staticPinCount(); ++i) {
        NodePin& pin = staticPins_[i];
        if (pin.source() != nullptr || pin.ownedItem() != nullptr) continue;
        const auto position = from.staticPins_.infoSet().positionOf(pin.id());
        if (!position || *position >= from.staticPinCount()) continue;
        const NodePin& counterpart = from.staticPins_[*position];
        if (counterpart.type() == pin.type()) pin.copyInputFrom(&counterpart, 0);
    }
}

// ---- destinations

void Node::addDestination(NodePin* pin) { destinations_.insert(pin); }

// Changes this side only; the pin still names this node as its source until the caller clears that
// too.
void Node::removeDestination(NodePin* pin) { destinations_.erase(pin); }

// Searches depth first, in set order, for a pin of a node that is not a linker. A linker that
// leads nowhere is passed over and the search goes on.
NodePin* Node::firstDestinationPin() const {
    for (NodePin* pin : destinations_) {
        if (!pin->node().isLinker()) return pin;
        if (NodePin* found = pin->node().firstDestinationPin()) return found;
    }
    return nullptr;
}

// Appends the real pins this node feeds, looking through linkers, and adds an observation for each
// node on the way. Linkers are observed as well, since their own destinations decide the result.
void Node::collectDestinationPins(std::vector<NodePin*>& pins, ObservationList& observations) const {
    for (NodePin* pin : destinations_) {
        Node& node = pin->node();
        if (node.isLinker()) {
            observations.emplace_back(&node, kObserveLinker);
            node.collectDestinationPins(pins, observations);
        } else {
            observations.emplace_back(&node, kObserveNode);
            pins.push_back(pin);
        }
    }
}

void Node::propagateChange() {
    // Evaluation may change connections: walk a copy.
    const std::vector<NodePin*> pins(destinations_.begin(), destinations_.end());
    std::set<const Node*, ItemIdLess> seen;
    for (NodePin* pin : pins) {
        Node& node = pin->node();
        // A node fed through two of its pins is handled once, at its first pin in set order.
        if (!seen.insert(&node).second) continue;
        // An unsettled node is evaluated with its pin marked as changed; a settled one just passes
        // the change on to what it feeds.
        if (node.unsettled()) {
            pin->markChanged();
            node.evaluate(false, true);
        } else {
            node.propagateChange();
        }
    }
}

void Node::clearPinChangedFlags() {
    // The node's flag sums up its pins, so an unset flag saves the loop, and it is cleared only
    // after the pins are.
    if (!pinsChanged()) return;
    for (uint32_t i = 0; i < pinCount(); ++i) pinIx(i)->flags_ &= static_cast<uint8_t>(~NodePin::kChanged);
    nodeFlags_ &= static_cast<uint8_t>(~kPinsChanged);
}

// Combines one kind of pin info over all the pins this node feeds, skipping pins without that
// part. The member pointer selects the part. The observations start with this node itself, so that
// a newly attached destination is noticed even when there were none before.
template <typename Part>
void Node::mergePinParts(const Part* NodePinInfoFields::*member, Part& result, ObservationList& observations) const {
    observations.clear();
    observations.emplace_back(const_cast<Node*>(this), kObserveDestinations);
    std::vector<NodePin*> pins;
    collectDestinationPins(pins, observations);
    std::vector<const Part*> parts;
    for (const NodePin* pin : pins)
        if (const Part* part = pin->info().*member) parts.push_back(part);
    result = Part::combine(parts);
}

// The member is declared in NodePinInfoFields, so the pointer has the type mergePinParts expects
// and Part is deduced as FloatPinInfo. The four methods below work the same way.
void Node::mergedFloatPinInfo(FloatPinInfo& result, ObservationList& observations) const {
    mergePinParts(&NodePinInfo::floatInfo, result, observations);
}

void Node::mergedIntPinInfo(IntPinInfo& result, ObservationList& observations) const {
    mergePinParts(&NodePinInfo::intInfo, result, observations);
}

void Node::mergedEnumPinInfo(EnumPinInfo& result, ObservationList& observations) const {
    mergePinParts(&NodePinInfo::enumInfo, result, observations);
}

void Node::mergedTransformPinInfo(TransformPinInfo& result, ObservationList& observations) const {
    mergePinParts(&NodePinInfo::transformInfo, result, observations);
}

void Node::mergedStringPinInfo(StringPinInfo& result, ObservationList& observations) const {
    mergePinParts(&NodePinInfo::stringInfo, result, observations);
}

// An unknown group reads as 0, and the lookup adds no entry.
int Node::pinGroupState(const std::string& group) const {
    const auto it = pinGroupStates_.find(group);
    return it == pinGroupStates_.end() ? 0 : it->second;
}

void Node::setPinGroupState(const std::string& group, int state) { pinGroupStates_[group] = state; }

// Moves the static pins to the current version's info set, or returns nullptr when the set is
// already the current one. The caller receives the old array, including pins that have no
// successor.
std::unique_ptr<StaticPinArray> Node::upgradeStaticPins() {
    if (!staticPins_.infoSet().differsFromCurrent()) return nullptr;
    // The move leaves staticPins_ empty, so the assignment below it destroys nothing and the old
    // pins live on for the rebuild.
    auto old = std::make_unique<StaticPinArray>(std::move(staticPins_));
    staticPins_ = StaticPinArray(info_->pinInfos.setForVersion(kCurrentSceneVersion));
    staticPins_.rebuild(*this, *old, true);
    return old;
}

// Changes the node's id while its pins are registered with other nodes. Their sets sort by that
// id, so each connected pin is erased under the old id and inserted again under the new one.
void Node::reseatPinsForNewId(uint32_t id) {
    std::vector<NodePin*> connected;
    for (uint32_t i = 0; i < pinCount(); ++i) {
        NodePin* pin = pinIx(i);
        if (pin->source_ != nullptr) {
            pin->source_->destinations_.erase(pin);
            connected.push_back(pin);
        }
    }
    assignId(id);
    for (NodePin* pin : connected) pin->source_->destinations_.insert(pin);
}

// ---- LinkerNode

LinkerNode::LinkerNode(const NodeInfo& info, NodeItemOwner* owner, const std::string& name, bool createDefault,
                       Vec2<float> position)
    : Node(info, owner, name, createDefault, position) {
    // The input pin takes its label from the linker's name. The info set may lack P_INPUT, so the
    // position is checked first.
    if (auto position = staticPins().infoSet().positionOf(P_INPUT); position && *position < staticPinCount())
        staticPins()[*position].useNodeNameAsLabel();
}

const juce::Image* Node::icon() const { return iconImage(info_->iconId); }

}  // namespace Veltra
