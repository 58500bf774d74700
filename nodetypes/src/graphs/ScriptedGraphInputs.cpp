// The inputs of a scripted graph as its script edits them: the input node's pins kept in line with the input
// linkers, the script's descriptions of those pins, which inputs changed and the following of time changes.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "nodes/AttributeAnimator.h"
#include "services/AppServices.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/UndoHistory.h"
#include "nodetypes/descriptions/GraphTypes.h"
#include "nodetypes/graphs/ScriptedGraph.h"

namespace Veltra {

namespace {

// Undo recording is off while the input node's pins are rebuilt: the rebuild follows the linkers, whose own
// changes are what undo restores.
class SuspendedUndo {
public:
    // The history is looked up once and kept, so the one resumed at the end is the one suspended
    // here.
    SuspendedUndo() : history_(AppServices::undoHistory()) {
        if (history_ != nullptr) history_->suspendRecording();
    }
    ~SuspendedUndo() {
        if (history_ != nullptr) history_->resumeRecording();
    }
    // A copy would resume the recording a second time.
    SuspendedUndo(const SuspendedUndo&) = delete;
    SuspendedUndo& operator=(const SuspendedUndo&) = delete;

private:
    UndoHistory* history_;
};

std::optional<uint32_t> positionIn(const std::vector<Node*>& linkers, const Node* linker) {
    const auto found = std::find(linkers.begin(), linkers.end(), linker);
    if (found == linkers.end()) return std::nullopt;
    return static_cast<uint32_t>(found - linkers.begin());
}

// The dynamic pin of the node fed by the source, if any.
std::optional<uint32_t> pinFedBy(const Node& node, const Node* source) {
    const std::vector<DynamicNodePin*>& pins = node.dynamicPins();
    for (uint32_t i = 0; i < pins.size(); ++i)
        if (pins[i]->source() == source) return i;
    return std::nullopt;
}

}  // namespace

// With no input node there is nothing to lock, so the linkers count as editable.
bool ScriptedGraph::inputLinkersEditable() const { return inputNode_ == nullptr || !inputNode_->locked; }

const NodePinInfo& ScriptedGraph::inputPinInfoForLinker(const Node& linker) const {
    // The linker's own input pin describes the new pin only when its output type has no standard
    // description.
    if (const NodePinInfo* standard = standardInputPinInfo(linker.outputType())) return *standard;
    return orNull(linker.pin(P_INPUT)).info();
}

void ScriptedGraph::appendInputPin(Node& linker) {
    if (inputNode_ == nullptr) return;
    // Entry i of inputPinInfos_ belongs to dynamic pin i. The list is first brought to the present
    // pin count, then gets an empty entry for the pin added next, which has no description from
    // the script.
    inputPinInfos_.resize(inputNode_->dynPinCount());
    inputPinInfos_.emplace_back();
    NodePin* pin = inputNode_->addDynamicPin(inputPinInfoForLinker(linker), linker.name(), false, false);
    pin->connectTo(&linker, 0);
}

void ScriptedGraph::syncInputPins() {
    if (inputNode_ == nullptr) return;
    inputPinInfos_.resize(inputNode_->dynPinCount());
    const std::vector<Node*> linkers = inputLinkers();
    std::set<Node*> withoutPin(linkers.begin(), linkers.end());
    // order[p] is the present index of the pin for the linker at position p. With linkers A, B, C
    // and pins C, A, the loop sets order[2] = 0 and order[0] = 1; B then gets a new pin with index
    // 2, so order ends as {1, 2, 0}. Pins whose source is no longer a linker of this graph are not
    // entered and so get no place.
    std::vector<uint32_t> order(linkers.size(), 0);
    const std::vector<DynamicNodePin*>& pins = inputNode_->dynamicPins();
    for (uint32_t i = 0; i < pins.size(); ++i) {
        Node* source = pins[i]->source();
        if (source == nullptr || !source->isInputLinker()) continue;
        const std::optional<uint32_t> position = positionIn(linkers, source);
        if (!position) continue;
        order[*position] = i;
        withoutPin.erase(source);
    }
    for (Node* linker : withoutPin) {
        // The index has to be read before appendInputPin, which lengthens the list. The set yields
        // the linkers by address, not by position, but order still puts each new pin where it
        // belongs.
        order[*positionIn(linkers, linker)] = static_cast<uint32_t>(inputPinInfos_.size());
        appendInputPin(*linker);
    }
    {
        SuspendedUndo suspended;
        inputNode_->rearrangeDynamicPins(order, false);
    }
    // A pin made while an old pin still held its linker's name takes that name now.
    std::vector<std::string> names;
    for (const DynamicNodePin* pin : inputNode_->dynamicPins())
        names.emplace_back(pin->source() != nullptr ? pin->source()->name() : std::string(pin->name()));
    inputNode_->setDynamicPinNames(names);
    std::vector<RefPtr<ScriptedPinInfo>> infos;
    infos.reserve(order.size());
    // The descriptions move by the same order as the pins, so that both lists stay parallel.
    for (uint32_t old : order) infos.push_back(old < inputPinInfos_.size() ? inputPinInfos_[old] : nullptr);
    inputPinInfos_.swap(infos);
}

void ScriptedGraph::syncInputPinsAndEvaluate() {
    syncInputPins();
    if (inputNode_ != nullptr) inputNode_->evaluate(false, true);
}

void ScriptedGraph::updateInputLinker(Node* linker, const RefPtr<ScriptedPinInfo>& pinInfo) {
    if (linker == nullptr || linker->owner() != static_cast<NodeItemOwner*>(this) || !linker->isInputLinker()) {
        logError("Not a linker node owned by this graph");
        return;
    }
    // Without a description in pinInfo the pin falls back to the one inputPinInfoForLinker picks.
    const NodePinInfo* given = pinInfo != nullptr ? pinInfo->pinInfo : nullptr;
    if (given != nullptr && given->type != linker->outputType()) {
        logError("Type mismatch");
        return;
    }
    if (inputNode_ == nullptr) return;
    inputPinInfos_.resize(inputNode_->dynPinCount());
    const NodePinInfo& description = given != nullptr ? *given : inputPinInfoForLinker(*linker);
    const std::optional<uint32_t> index = pinFedBy(*inputNode_, linker);
    if (!index) {
        inputPinInfos_.push_back(pinInfo);
        NodePin* pin = inputNode_->addDynamicPin(description, linker->name(), false, false);
        pin->connectTo(linker, 0);
        return;
    }
    // inputWasChanged reads the flag from this pin object, so a pin with a change still pending is
    // not swapped for a new one.
    if (inputNode_->dynamicPins()[*index]->changed()) {
        const std::optional<uint32_t> position = positionIn(inputLinkers(), linker);
        logWarning("Ignoring attempt to update an input pin with a changed value on a scripted graph at index %u",
                   position.value_or(0));
        return;
    }
    replaceInputPinInfo(*inputNode_, *index, description);
    // Stored only after the swap, because the former entry may own the description the old pin was
    // made with and delete it on release.
    inputPinInfos_[*index] = pinInfo;
}

void ScriptedGraph::updateInputLinkerAt(uint32_t index, const RefPtr<ScriptedPinInfo>& pinInfo) {
    const std::vector<Node*>& linkers = inputLinkers();
    if (index >= linkers.size()) {
        logError("No input linker at index %u", index);
        return;
    }
    updateInputLinker(linkers[index], pinInfo);
}

bool ScriptedGraph::inputWasChanged(const Node* linker) const {
    if (linker == nullptr || inputNode_ == nullptr) return false;
    // A linker can feed several pins; the first one found on the input node decides, and a linker
    // not connected to that node counts as unchanged.
    for (const NodePin* pin : linker->destinations())
        if (&pin->node() == inputNode_) return pin->changed();
    return false;
}

bool ScriptedGraph::timeWasChanged() const {
    return inputNode_ != nullptr && inputNode_->attributes().attribute(A_TIME).getBool();
}

void ScriptedGraph::setEvaluateTimeChanges(bool on, Vec2<float> interval) {
    if (inputNode_ == nullptr) return;
    RefPtr<AttributeAnimator> animator;
    // This animator drives the same A_TIME attribute that timeWasChanged reads; switching off
    // passes a null animator instead.
    if (on) animator = RefPtr<AttributeAnimator>(new SetTrueAnimator(interval.x, interval.y));
    inputNode_->setAnimator(A_TIME, animator, 0);
}

void replaceInputPinInfo(Node& node, uint32_t index, const NodePinInfo& description) {
    if (index >= node.dynPinCount()) return;
    NodePin* old = node.dynamicPins()[index];
    Node* source = old->source();
    // Copied now, since the old pin drops out of the node further down.
    const std::string name = source != nullptr ? source->name() : std::string(old->name());
    old->connectTo(nullptr, 0);
    NodePin* replacement = node.addDynamicPin(description, name, false, false);
    if (source != nullptr) replacement->connectTo(source, 0);
    std::vector<uint32_t> order(node.dynPinCount() - 1);
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // The new pin is last and takes the place of the old one, whose index no longer occurs.
    // Replacing pin 1 of 4 makes the count 5 and order {0, 4, 2, 3}.
    order[index] = node.dynPinCount() - 1;
    SuspendedUndo suspended;
    node.rearrangeDynamicPins(order, false);
    // The new pin was named while the old one still held the name.
    std::vector<std::string> names;
    for (const DynamicNodePin* pin : node.dynamicPins()) names.emplace_back(pin->name());
    names[index] = name;
    node.setDynamicPinNames(names);
}

}  // namespace Veltra
