// The inspector entry of a node graph.
#include "inspector/NsGraphData.h"

#include "EditorFactory.h"
#include "TypeChoice.h"
#include "inspector/TypeChooser.h"
#include "inspector/ValueEditorChoice.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "widgets/MiniIconButton.h"
#include "widgets/RecordImage.h"

namespace Veltra {

namespace {

// Ties a graph, and the pin it feeds if there is one, to an inspector row. The constructor settles
// which side of the graph is shown and subscribes to the graph, its linkers and the pin's node;
// onItemEvent then answers changes by refreshing texts, syncing the child rows or rebuilding the
// row. The shown side is stored in the graph rather than here, and childPins, the switch button
// and its text all read it from there. The graph may be null, in which case there is no editor,
// switch button or child pin.
constexpr uint32_t kGraphMask = ITEM_ADDED | ITEM_DELETE | ITEM_VALUE_CHANGED | ITEM_NAME_CHANGED |
                                LINKER_ORDER_CHANGED;  // 355
constexpr uint32_t kInputLinkerMask = ITEM_DELETE | DESTINATION_ADDED;  // 10
constexpr uint32_t kOutputLinkerMask = ITEM_DELETE;                     // 2

constexpr int kSwitchImage = 55;
constexpr int kSwitchOnThroughPinImage = 56;
constexpr int kSwitchOnImage = 57;

bool hasScriptEditor(const NodeGraph& graph) { return graph.type() == GT_SCRIPTED || graph.type() == GT_RENDER_JOB; }

// The first pin of a linker (pin index 0); null, reported by the node, when it has none.
NodePin* firstPin(const Node& linker) { return linker.pinIx(0); }

}  // namespace

NsGraphData::NsGraphData(NodeStackItemComponent* row, NodePin* pin, NodeGraph* graph, int depth)
    : NodeStackData(row, depth), pin_(pin), graph_(graph) {
    // Only scripted and render job graphs show an icon of their own.
    iconId_ = graph != nullptr && hasScriptEditor(*graph) ? graph->info().iconId : kNoIconId;
    // The pin's colour wins over the graph's, and the constant serves when both are null.
    colour_ = juce::Colour(pin != nullptr ? pin->info().colour : graph != nullptr ? graph->colour()
                                                                                   : NodeGraphInfo::kGraphColour);
    // True when the pin owns its input. It decides between the delete and disconnect entries in
    // the type box and whether updateTexts leaves the name blank.
    ownedInput_ = pin != nullptr && pin->ownedItem() != nullptr;
    if (graph != nullptr) {
        // Side 1 shows inputs, side 2 outputs, and 0 means not chosen yet. A graph with no input
        // linkers but two output linkers starts at 2, one with neither starts at 1, and a side
        // already chosen is kept. A graph that can't be inspected is always put back to 1.
        if (!graph->isInspectable())
            graph->setInspectorSide(1);
        else if (graph->inspectorSide() == 0)
            graph->setInspectorSide(!graph->inputLinkers().empty() ? 1 : !graph->outputLinkers().empty() ? 2 : 1);
        observe(graph, kGraphMask);
        for (Node* linker : graph->inputLinkers()) observe(linker, kInputLinkerMask);
        for (Node* linker : graph->outputLinkers()) observe(linker, kOutputLinkerMask);
    }
    // The subscription is to the pin's whole node, so onItemEvent has to compare the pin before it
    // reacts.
    if (pin != nullptr && pinInput(pin) != nullptr) observe(&pin->node(), CONNECTION_CHANGED);
    updateTexts();
}

NodeItem* NsGraphData::item() const { return graph_; }

void NsGraphData::onItemEvent(const ChangeEvent& event) {
    switch (event.type) {
    case ITEM_ADDED:
        if (event.item != nullptr && event.item->isNode() && event.item->asNode().isLinker()) {
            observe(event.item, ITEM_DELETE);
            syncChildren(nullptr);
        }
        break;
    case ITEM_DELETE:
        // Losing the graph itself invalidates the whole row, while losing a node such as a linker
        // only alters the child rows.
        if (event.item == graph_)
            rebuildRow();
        else if (event.item != nullptr && event.item->isNode())
            syncChildren(nullptr);
        break;
    case CONNECTION_CHANGED:
        if (pin_ != nullptr && event.pin == pin_) rebuildRowForConnection();
        break;
    case DESTINATION_ADDED:
        if (event.item != nullptr && event.item->isNode() && event.item->asNode().isLinker())
            syncChildren(firstPin(event.item->asNode()));
        break;
    case ITEM_VALUE_CHANGED:
        showAnimationState(animationState());
        repaintIcon();
        break;
    case ITEM_NAME_CHANGED:
        refreshTexts();
        break;
    case LINKER_ORDER_CHANGED:
        syncChildren(nullptr);
        break;
    default:
        break;
    }
}

juce::String NsGraphData::tooltip() const {
    return animationTooltipPrefix() + (pin_ != nullptr ? juce::String::fromUTF8(pin_->info().description) : name_);
}

std::unique_ptr<juce::ComboBox> NsGraphData::createTypeComboBox() const {
    auto box = std::make_unique<juce::ComboBox>("Graph Type");
    // Without a graph the unknown types are passed, so the box can still be filled.
    fillTypeComboBox(graph_ != nullptr ? graph_->outputType() : PT_UNKNOWN, NT_UNKNOWN,
                     graph_ != nullptr ? graph_->type() : GT_UNKNOWN, *box);
    if (pin_ != nullptr) {
        box->addSeparator();
        if (ownedInput_)
            box->addItem("Delete Graph", kDeleteItemId);
        else
            box->addItem("Disconnect", kDisconnectId);
    }
    return box;
}

juce::PopupMenu NsGraphData::createTypeMenu() const {
    juce::PopupMenu menu;
    fillTypeMenu(graph_ != nullptr ? graph_->outputType() : PT_UNKNOWN, NT_UNKNOWN,
                 graph_ != nullptr ? graph_->type() : GT_UNKNOWN, menu);
    return menu;
}

bool NsGraphData::applyTypeChoice(int id) { return applyItemTypeChoice(id, pin_, graph_); }

std::unique_ptr<juce::Component> NsGraphData::createEditor() {
    if (graph_ == nullptr) return nullptr;
    return createGraphEditorComponent(chooseGraphEditor(*graph_), *graph_);
}

std::unique_ptr<MiniIconButton> NsGraphData::createSwitchButton() const {
    if (graph_ == nullptr || !graph_->isInspectable() || hasScriptEditor(*graph_)) return nullptr;
    // The second image is the switched-on one, and it differs when the graph is reached through a
    // connected pin, where childPins shows one output instead of all.
    auto button = std::make_unique<MiniIconButton>(
        recordImage(kSwitchImage),
        recordImage(pin_ != nullptr && pinInput(pin_) != nullptr ? kSwitchOnThroughPinImage : kSwitchOnImage));
    button->setClickingTogglesState(true);
    button->setTooltip(switchButtonText());
    // The button is on while outputs are shown. The initial state is set without notification so
    // that building the button doesn't act like a click.
    button->setToggleState(graph_->inspectorSide() != 1, juce::dontSendNotification);
    return button;
}

void NsGraphData::toggleInputsOutputs() {
    // Every side other than 1 turns into 1, so repeated calls go 1, 2, 1.
    if (graph_ != nullptr) graph_->setInspectorSide(graph_->inspectorSide() == 1 ? 2 : 1);
}

juce::String NsGraphData::switchButtonText() const {
    // The text names the side that a click leads to, not the one now shown.
    return graph_ != nullptr && graph_->inspectorSide() == 1 ? "Switch to Outputs" : "Switch to Inputs";
}

std::vector<NodePin*> NsGraphData::childPins() const {
    std::vector<NodePin*> pins;
    if (graph_ == nullptr) return pins;
    const auto addFirstPin = [&pins](const Node& linker) {
        if (NodePin* first = firstPin(linker)) pins.push_back(first);
    };
    if (graph_->inspectorSide() != 2) {
        for (const Node* linker : graph_->inputLinkers()) addFirstPin(*linker);
    } else if (NodeItem* input = pinInput(pin_)) {
        addFirstPin(input->asNode());
    } else {
        for (const Node* linker : graph_->outputLinkers()) addFirstPin(*linker);
    }
    return pins;
}

void NsGraphData::rename(const juce::String& name) {
    if (graph_ != nullptr) graph_->setName(name.toStdString());
}

void NsGraphData::updateTexts() {
    const juce::String itemName = graph_ != nullptr ? juce::String::fromUTF8(graph_->name().c_str()) : juce::String();
    if (pin_ != nullptr) {
        label_ = juce::String::fromUTF8(pin_->label());
        // The name stays blank for an owned graph on a static pin, where the label stands alone; a
        // dynamic pin or a graph that is merely connected shows the graph's name too.
        name_ = ownedInput_ && !pin_->isDynamic() ? juce::String() : itemName;
        groupName_ = juce::String::fromUTF8(pin_->info().groupName);
    } else {
        label_ = {};
        name_ = itemName;
        groupName_ = {};
    }
}

}  // namespace Veltra
