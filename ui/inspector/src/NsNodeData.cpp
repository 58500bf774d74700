// The inspector entry of a node.
#include "inspector/NsNodeData.h"

#include "EditorFactory.h"
#include "TypeChoice.h"
#include "inspector/TypeChooser.h"
#include "inspector/ValueEditorChoice.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"

namespace Veltra {

namespace {

// Ties a node, and the pin it feeds if there is one, to an inspector row. The constructor
// subscribes to the node, to whatever its merged value description depends on, and to the pin's
// node; onItemEvent turns the resulting events into text refreshes, child syncs or row rebuilds.
// The editors are chosen from the pin and this entry's data, and childPins supplies the pins for
// the child rows. The node must not be null, as the constructor reads it at once, but the pin may
// be.
constexpr uint32_t kNodeMask = ITEM_ADDED | ITEM_DELETE | PINS_CHANGED | ITEM_VALUE_CHANGED | ITEM_NAME_CHANGED;

}  // namespace

NsNodeData::NsNodeData(NodeStackItemComponent* row, NodePin* pin, Node* node, int depth)
    : NodeStackData(row, depth), pin_(pin), node_(node) {
    iconId_ = node->info().iconId;
    colour_ = juce::Colour(pin != nullptr ? pin->info().colour : node->colour());
    ownedInput_ = pin != nullptr && pin->ownedItem() != nullptr;
    observe(node, kNodeMask);
    mergeDescriptions();
    if (pin != nullptr) observe(&pin->node(), CONNECTION_CHANGED);
    updateTexts();
}

NodeItem* NsNodeData::item() const { return node_; }

// A node shown without a pin, or on a linker's pin, uses the description merged by the node
// itself; on other pins nothing is merged.
bool NsNodeData::usesMergedDescription() const { return pin_ == nullptr || pin_->node().isLinker(); }

void NsNodeData::mergeDescriptions() {
    if (!usesMergedDescription()) return;
    ObservationList observations;
    // The output type selects which one of the info fields is filled. Other types return early, so
    // they add no further subscriptions.
    switch (node_->outputType()) {
    case PT_FLOAT: node_->mergedFloatPinInfo(floatInfo_, observations); break;
    case PT_INT: node_->mergedIntPinInfo(intInfo_, observations); break;
    case PT_TRANSFORM: node_->mergedTransformPinInfo(transformInfo_, observations); break;
    case PT_ENUM: node_->mergedEnumPinInfo(enumInfo_, observations); break;
    case PT_STRING: node_->mergedStringPinInfo(stringInfo_, observations); break;
    default: return;
    }
    // The node's own entry widens its mask; the linkers and nodes it feeds are observed for their own changes.
    for (const auto& [observed, mask] : observations) observe(observed, mask);
}

void NsNodeData::onItemEvent(const ChangeEvent& event) {
    switch (event.type) {
    case ITEM_ADDED:
        // When the new item was made inside a pin, that pin is passed on to the sync; otherwise
        // null is passed.
        syncChildren(event.owner != nullptr && event.owner->isPin() ? event.owner->asPin() : nullptr);
        break;
    case CONNECTION_CHANGED:
        // The pin's whole node is observed, so changes on its other pins arrive here and are
        // dropped. Without a pin, each connection change that arrives rebuilds the row.
        if (pin_ != nullptr && event.pin != pin_) break;
        rebuildRowForConnection();
        break;
    case PINS_CHANGED:
        syncChildren(nullptr);
        break;
    case ITEM_VALUE_CHANGED:
        showAnimationState(animationState());
        break;
    case ITEM_NAME_CHANGED:
        refreshTexts();
        break;
    default:
        // ITEM_DELETE has no case of its own and lands here, as do other events that the merged
        // observations let through.
        rebuildRow();
        break;
    }
}

juce::String NsNodeData::tooltip() const {
    return animationTooltipPrefix() + (pin_ != nullptr ? juce::String::fromUTF8(pin_->info().description) : name_);
}

std::unique_ptr<juce::ComboBox> NsNodeData::createTypeComboBox() const {
    auto box = std::make_unique<juce::ComboBox>("Node Type");
    fillTypeComboBox(node_->outputType(), node_->type(), GT_UNKNOWN, *box);
    if (pin_ != nullptr) {
        box->addSeparator();
        // An input owned by the pin can be deleted from here, while one that lives elsewhere is
        // only disconnected.
        if (ownedInput_)
            box->addItem("Delete node", kDeleteItemId);
        else
            box->addItem("Disconnect", kDisconnectId);
    }
    return box;
}

juce::PopupMenu NsNodeData::createTypeMenu() const {
    juce::PopupMenu menu;
    fillTypeMenu(node_->outputType(), node_->type(), GT_UNKNOWN, menu);
    return menu;
}

bool NsNodeData::applyTypeChoice(int id) { return applyItemTypeChoice(id, pin_, node_); }

std::unique_ptr<juce::Component> NsNodeData::createEditor() {
    return createValueEditorComponent(chooseValueEditor(pin_, *node_), *this);
}

std::unique_ptr<juce::Component> NsNodeData::createCompactEditor() {
    return createCompactEditorComponent(chooseCompactEditor(*this), *this);
}

std::vector<NodePin*> NsNodeData::childPins() const {
    std::vector<NodePin*> pins;
    pins.reserve(node_->pinCount());
    // Static pins come first and dynamic ones after: three static and two dynamic pins give static
    // 0 to 2, then the two dynamic ones. The pointers refer to pins held by the node, so the list
    // must not outlive them.
    for (uint32_t i = 0; i < node_->staticPinCount(); ++i) pins.push_back(&node_->staticPins()[i]);
    for (NodePin* pin : node_->dynamicPins()) pins.push_back(pin);
    return pins;
}

bool NsNodeData::hasPreview() const {
    return node_->outputType() == PT_TEXTURE || node_->outputType() == PT_MATERIAL;
}

void NsNodeData::rename(const juce::String& name) { node_->setName(name.toStdString()); }

void NsNodeData::updateTexts() {
    const juce::String itemName = juce::String::fromUTF8(node_->name().c_str());
    if (pin_ != nullptr) {
        label_ = juce::String::fromUTF8(pin_->label());
        // An owned node on a static pin shows only the pin's label; on a dynamic pin, or when
        // merely connected, its name appears as well.
        name_ = ownedInput_ && !pin_->isDynamic() ? juce::String() : itemName;
        groupName_ = juce::String::fromUTF8(pin_->info().groupName);
    } else {
        label_ = {};
        name_ = itemName;
        groupName_ = {};
    }
}

}  // namespace Veltra
