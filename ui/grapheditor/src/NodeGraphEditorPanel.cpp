// The graph canvas: its records of item boxes and connections kept in step with the graph, the selection
// mirrored from the change manager, the view (fit, reveal, wheel), the overview and the painting.
#include "grapheditor/NodeGraphEditorPanel.h"

#include <algorithm>
#include <cmath>

#include "app/KeyPress.h"
#include "app/ProjectActions.h"
#include "foundation/Log.h"
#include "grapheditor/AnnotationNodeComponent.h"
#include "grapheditor/ConnectionCutter.h"
#include "grapheditor/ConnectorComponent.h"
#include "grapheditor/GraphComponent.h"
#include "grapheditor/NodeComponent.h"
#include "grapheditor/NodeLasso.h"
#include "grapheditor/NodeTextMeasure.h"
#include "grapheditor/OurToolTipWindow.h"
#include "grapheditor/ScrollWheelAction.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/Project.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/CommandKey.h"

namespace Veltra {

namespace {

// Can be null; the callers in this class test the result and then go without observers or
// selection.
ChangeManager* panelChanges() { return AppServices::changeManager(); }

// Null as soon as a link is absent: no project manager, or no current project. The constructor
// keeps the result in projectSettings, so it is tested there before each use.
Node* currentProjectSettings() {
    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    return project != nullptr ? project->projectSettings() : nullptr;
}

// The isNode test must come first: it makes the static_cast to Node valid, and && skips the cast
// for a nested graph.
bool isInputLinkerNode(const NodeItem* item) { return item->isNode() && static_cast<const Node*>(item)->isInputLinker(); }

}  // namespace

// Chooses the events the panel hears about an item. Nodes also report added items and changed
// pins, nested graphs do not; an input linker leaves out CONNECTION_CHANGED. ITEM_VALUE_CHANGED is
// in neither mask, since values are watched only on the project settings and local preferences.
uint32_t NodeGraphEditorPanel::observationMask(NodeItem* item) {
    if (item->isNode()) {
        uint32_t mask = ITEM_ADDED | ITEM_DELETE | PINS_CHANGED | ITEM_NAME_CHANGED | ITEM_MOVED;
        if (!isInputLinkerNode(item)) mask |= CONNECTION_CHANGED;
        return mask;
    }
    return ITEM_DELETE | CONNECTION_CHANGED | ITEM_NAME_CHANGED | ITEM_MOVED;
}

// Registers the observers first, then reads the grid, then builds boxes and wires from what the
// graph already holds. Without a change manager the settings pointers are not looked up here and
// the panel gets no events.
NodeGraphEditorPanel::NodeGraphEditorPanel(NodeGraphEditor* editor, NodeGraph* graph) : editor(editor), graph(graph) {
    installNodeTextMeasure();
    lasso = std::make_unique<NodeLasso>(*this);
    cutter = std::make_unique<ConnectionCutter>(*this);
    toolTip = std::make_unique<OurToolTipWindow>();
    if (ChangeManager* manager = panelChanges()) {
        manager->observeItem(graph, this, ITEM_ADDED, nullptr);
        manager->addSelectionObserver(this);
        projectSettings = currentProjectSettings();
        localPreferences = AppServices::localPreferences();
        if (projectSettings != nullptr) manager->observeItem(projectSettings, this, ITEM_VALUE_CHANGED, nullptr);
        if (localPreferences != nullptr) manager->observeItem(localPreferences, this, ITEM_VALUE_CHANGED, nullptr);
    }
    readGridSettings();
    // Boxes for all items come before any wire, because addConnection needs the pin components of
    // both ends. A single pass would miss a wire whose source item comes later in the graph.
    for (const auto& entry : graph->items()) addItemComponent(entry.first);
    // Walking inputs alone finds each wire once, since an input pin has one source while an output
    // can feed many pins.
    for (size_t i = 0; i < items.size(); ++i) addInputConnectionsOf(*items[i].component);
    setWantsKeyboardFocus(true);
}

// Unregisters before freeing anything, so that no event arrives while the records are half gone.
// The records hold plain pointers that the panel owns, hence the explicit deletes. Tooltip, cutter
// and lasso go last.
NodeGraphEditorPanel::~NodeGraphEditorPanel() {
    if (ChangeManager* manager = panelChanges()) {
        manager->stopObserving(this);
        manager->removeSelectionObserver(this);
    }
    for (ItemRecord& record : items) delete record.component;
    items.clear();
    for (ConnectionRecord& record : connections) delete record.connector;
    connections.clear();
    toolTip.reset();
    cutter.reset();
    lasso.reset();
}

// Scale first, then shift: view = graph * zoom + viewOffset. With zoom 0.5 and offset (10, 20),
// graph point (100, 40) lands at (60, 40). The hand-written conversions in this class follow the
// same formula and must change with it.
juce::AffineTransform NodeGraphEditorPanel::getViewTransform() const {
    return juce::AffineTransform::scale(zoom).translated(viewOffset);
}

// Caches the scaled font against the zoom it was built for. The exact float comparison is enough,
// because zoomedFontZoom is a plain copy of zoom.
const juce::Font& NodeGraphEditorPanel::getZoomedFont() const {
    if (zoomedFontZoom != zoom) {
        zoomedFont = getAppLookAndFeel().getScaledFont(zoom);
        zoomedFontZoom = zoom;
    }
    return zoomedFont;
}

// Takes the values as given: the zoom limits of mouseWheelMove are not applied here.
void NodeGraphEditorPanel::setView(juce::Point<float> offset, float newZoom) {
    viewOffset = offset;
    zoom = newZoom;
    repaint();
}

// Looks the item up through itemIndex, so the index must match the order of items at all times.
// Null for an item that has no box of its own on this canvas, and for a null item.
NodeItemComponent* NodeGraphEditorPanel::componentOf(NodeItem* item) const {
    const auto found = itemIndex.find(item);
    return found != itemIndex.end() ? items[found->second].component : nullptr;
}

// The result points into the connections vector, so it is good only until a connection is added,
// removed or reordered.
const NodeGraphEditorPanel::ConnectionRecord* NodeGraphEditorPanel::connectionTo(NodePin* destination) const {
    const auto found = connectionIndex.find(destination);
    return found != connectionIndex.end() ? &connections[found->second] : nullptr;
}

// Finds the box that stands for an item: its own, or, for a linker inside a nested graph, the box
// of that graph. This is how wires reach the pins of a nested graph. A linker owned by a pin, and
// any other item without a box, gives null.
NodeItemComponent* NodeGraphEditorPanel::showingComponent(NodeItem* item) const {
    if (item == nullptr) return nullptr;
    if (NodeItemComponent* own = componentOf(item)) return own;
    if (item->isNode() && item->asNode().isLinker()) {
        NodeItemOwner* owner = item->owner();
        if (owner != nullptr && !owner->isPin()) return componentOf(owner->asGraph());
    }
    return nullptr;
}

// --- records -------------------------------------------------------------------------------------------------

void NodeGraphEditorPanel::reindexItems(size_t from) {
    // Erasing a record moves the later ones down, so their stored positions must be rewritten from
    // there on. If position 2 of 5 is erased, the items from 3 and 4 are now at 2 and 3.
    for (size_t i = from; i < items.size(); ++i) itemIndex[items[i].item] = i;
}

// Same repair for the wires, which are keyed by destination pin. The destination components must
// still exist, since the key is read through them.
void NodeGraphEditorPanel::reindexConnections(size_t from) {
    for (size_t i = from; i < connections.size(); ++i) connectionIndex[connections[i].destination->getPin()] = i;
}

// Makes the box that fits the item, records it at the end, which puts it on top in painting, and
// starts observing it. Wires are not added here; the callers do that once the box can be found.
void NodeGraphEditorPanel::addItemComponent(NodeItem* item) {
    // A second record for the same item would leave the first without an index entry, so a
    // duplicate is logged and dropped.
    if (itemIndex.count(item) != 0) {
        logErrorFmt("Adding duplicate item %s", item->name().c_str());
        return;
    }
    NodeItemComponent* component = nullptr;
    if (item->isNode()) {
        Node* node = &item->asNode();
        if (node->type() == NT_ANNOTATION)
            component = new AnnotationNodeComponent(*this, node);
        else
            component = new NodeComponent(*this, node);
    } else {
        component = new GraphComponent(*this, &item->asGraph());
    }
    items.push_back({item, component});
    itemIndex[item] = items.size() - 1;
    if (ChangeManager* manager = panelChanges()) manager->observeItem(item, this, observationMask(item), nullptr);
    repaint();
}

// Takes an item off the canvas. The record and its index entry go first, then the wires, then the
// pointers held by gestures, and the component last, because the earlier steps still compare with
// it or read its pins. An unknown item is ignored.
void NodeGraphEditorPanel::removeItemComponent(NodeItem* item) {
    const auto found = itemIndex.find(item);
    if (found == itemIndex.end()) return;
    const size_t index = found->second;
    NodeItemComponent* component = items[index].component;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    itemIndex.erase(found);
    reindexItems(index);
    removeConnectionsOf(*component);
    // A drag in progress would otherwise go on moving a deleted box; the gesture code tests
    // pressedItem for null.
    if (pressedItem == component) pressedItem = nullptr;
    // A connection drag whose anchored pin goes with the item ends without connecting.
    if (dragSource != nullptr && &dragSource->getOwner() == component) dragSource = nullptr;
    if (dragDestination != nullptr && &dragDestination->getOwner() == component) dragDestination = nullptr;
    if (ChangeManager* manager = panelChanges()) manager->stopObservingItem(item, this);
    delete component;
    repaint();
}

// Draws a wire from source to destination. A destination pin holds at most one wire, so an
// existing one is replaced. The connector takes the destination's colour, starts at the source and
// ends at the destination; detachConnection relies on that direction.
void NodeGraphEditorPanel::addConnection(PinComponent& destination, PinComponent& source) {
    NodePin* pin = destination.getPin();
    if (pin == nullptr) return;
    // Must come before the index entry is written: overwriting the entry would leave the old
    // record in the vector with no way to find it by pin.
    removeConnectionOf(pin);
    auto* connector = new ConnectorComponent(*this, destination.getColour());
    connector->setStart(source.getPosition());
    connector->setEnd(destination.getPosition());
    connections.push_back({connector, &destination, &source});
    connectionIndex[pin] = connections.size() - 1;
}

void NodeGraphEditorPanel::removeConnection(size_t index) {
    // A copy, not a reference: the record is still needed for its pin after the erase below has
    // moved other records into its place.
    ConnectionRecord record = connections[index];
    // When this wire is the one being dragged, the gesture must let go of it. A temporary drag
    // connector belongs to the gesture and not to a record, so it is left alone.
    if (dragConnector == record.connector && !dragConnectorTemporary) dragConnector = nullptr;
    // Asked for while the connector still exists and knows the area it covered.
    record.connector->repaint();
    delete record.connector;
    connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(index));
    connectionIndex.erase(record.destination->getPin());
    reindexConnections(index);
}

// The pin serves only as a lookup key here. A pin without a wire is no error, so callers need not
// test first.
void NodeGraphEditorPanel::removeConnectionOf(NodePin* destination) {
    const auto found = connectionIndex.find(destination);
    if (found != connectionIndex.end()) removeConnection(found->second);
}

void NodeGraphEditorPanel::removeConnectionsOfPin(PinComponent& pin) {
    // Walks from the end, because removeConnection shifts the later records down; the positions
    // still to be visited stay valid.
    for (size_t i = connections.size(); i-- > 0;)
        if (connections[i].destination == &pin || connections[i].source == &pin) removeConnection(i);
}

// Draws the wires that enter a component, as the model has them now. A pin that owns an item gets
// no wire even if it has a source. The source may be shown by the box of a nested graph; when no
// box shows it, the wire is left out.
void NodeGraphEditorPanel::addInputConnectionsOf(NodeItemComponent& component) {
    for (const auto& input : component.getInputPins()) {
        NodePin* pin = input->getPin();
        if (pin == nullptr || pin->ownedItem() != nullptr || pin->source() == nullptr) continue;
        NodeItem* source = pin->source();
        NodeItemComponent* showing = showingComponent(source);
        if (showing == nullptr) continue;
        if (PinComponent* output = showing->findOutputPin(source)) addConnection(*input, *output);
    }
}

// Counterpart for the wires that leave a component, needed when its pins were rebuilt and the
// boxes it feeds were not. Outputs whose item is absent or is not a node are skipped.
void NodeGraphEditorPanel::addOutputConnectionsOf(NodeItemComponent& component) {
    for (const auto& output : component.getOutputPins()) {
        NodeItem* source = output->getItem();
        if (source == nullptr || !source->isNode()) continue;
        // The loop runs over a copy of the destination list; keeping it in a member lets the
        // buffer be reused from one output to the next.
        scratchPins.assign(source->asNode().destinations().begin(), source->asNode().destinations().end());
        for (NodePin* destination : scratchPins) {
            // The destination may be a linker inside a nested graph, in which case the wire ends
            // at that graph's box.
            NodeItemComponent* showing = showingComponent(&destination->node());
            if (showing == nullptr) continue;
            if (PinComponent* input = showing->findInputPin(destination)) addConnection(*input, *output);
        }
    }
}

// Gathers the destination pins of the wires that are actually recorded at a component. Pins are
// returned rather than positions, as positions change with each removal. A node wired to itself
// has that pin listed twice, which removeConnectionOf tolerates.
void NodeGraphEditorPanel::collectConnectionsOf(NodeItemComponent& component, std::vector<NodePin*>& out) const {
    out.clear();
    for (const auto& input : component.getInputPins())
        if (input->getPin() != nullptr && connectionIndex.count(input->getPin()) != 0) out.push_back(input->getPin());
    for (const auto& output : component.getOutputPins()) {
        NodeItem* source = output->getItem();
        if (source == nullptr || !source->isNode()) continue;
        for (NodePin* destination : source->asNode().destinations())
            if (connectionIndex.count(destination) != 0) out.push_back(destination);
    }
}

void NodeGraphEditorPanel::removeConnectionsOf(NodeItemComponent& component) {
    std::vector<NodePin*> destinations;
    collectConnectionsOf(component, destinations);
    for (NodePin* pin : destinations) removeConnectionOf(pin);
    // Connectors whose pins belong to the component but which the model no longer lists (a pin being deleted).
    for (size_t i = connections.size(); i-- > 0;)
        if (&connections[i].destination->getOwner() == &component || &connections[i].source->getOwner() == &component)
            removeConnection(i);
}

// Both ends are read again from the pins, so the component must already have its new position or
// size.
void NodeGraphEditorPanel::updateConnectorsOf(NodeItemComponent& component) {
    for (ConnectionRecord& record : connections)
        if (&record.source->getOwner() == &component || &record.destination->getOwner() == &component) {
            record.connector->setStart(record.source->getPosition());
            record.connector->setEnd(record.destination->getPosition());
        }
}

// The item is not looked at: every connector is refreshed, whichever item is passed.
void NodeGraphEditorPanel::updateConnectorsOfItem(NodeItem*) {
    for (ConnectionRecord& record : connections) {
        record.connector->setStart(record.source->getPosition());
        record.connector->setEnd(record.destination->getPosition());
    }
}

// Brings one pin's wire in line with the model. The old wire always goes first, so connecting,
// disconnecting and changing the source take the same path. A pin without a source, or one that
// owns an item, ends up with no wire.
void NodeGraphEditorPanel::onConnectionChanged(NodePin* pin) {
    if (pin == nullptr) return;
    removeConnectionOf(pin);
    NodeItem* source = pin->source();
    if (source == nullptr || pin->ownedItem() != nullptr) return;
    NodeItemComponent* destinationShown = showingComponent(&pin->node());
    NodeItemComponent* sourceShown = showingComponent(source);
    PinComponent* destination = destinationShown != nullptr ? destinationShown->findInputPin(pin) : nullptr;
    PinComponent* output = sourceShown != nullptr ? sourceShown->findOutputPin(source) : nullptr;
    if (destination != nullptr && output != nullptr) addConnection(*destination, *output);
}

// Follows the model's position. The box is moved before its connectors are updated, since they
// take their ends from its pins; the overview is repainted but not rescaled.
void NodeGraphEditorPanel::onItemMoved(NodeItem* item) {
    NodeItemComponent* component = componentOf(item);
    if (component == nullptr) return;
    component->setCentre({item->position().x, item->position().y});
    updateConnectorsOf(*component);
    repaintOverview();
}

// --- change events -------------------------------------------------------------------------------------------

void NodeGraphEditorPanel::onNodeItemChange(const ChangeEvent& event, void*) {
    // Entry point for the observed events. Which cases can occur for an item depends on the mask
    // it was registered with.
    NodeItem* item = event.item;
    switch (event.type) {
        case ITEM_ADDED:
            if (event.owner != nullptr && event.owner->isPin()) {
                // The item went into a pin, not onto the canvas. A pin that owns an item is drawn
                // without a wire, so an existing wire is taken away.
                removeConnectionOf(event.owner->asPin());
            } else if (event.owner == static_cast<NodeItemOwner*>(graph) && item != nullptr) {
                addItemComponent(item);
                // Looked up again because addItemComponent returns nothing; the box has to be on
                // record before its wires can be drawn.
                if (NodeItemComponent* component = componentOf(item)) addInputConnectionsOf(*component);
                layoutOverview();
            }
            break;
        case ITEM_DELETE:
            removeItemComponent(item);
            layoutOverview();
            break;
        case CONNECTION_CHANGED:
            onConnectionChanged(event.pin);
            break;
        case PINS_CHANGED:
            // The cast gives null for an unknown item and for boxes of another kind, and the event
            // is then ignored.
            if (auto* component = dynamic_cast<NodeComponent*>(componentOf(item))) {
                // The wires are removed before the pins are rebuilt, because the records point at
                // the pin components. Afterwards both directions are drawn anew from the model.
                removeConnectionsOf(*component);
                component->rebuildPins();
                addInputConnectionsOf(*component);
                addOutputConnectionsOf(*component);
            }
            break;
        case ITEM_VALUE_CHANGED:
            onValueChanged(item);
            break;
        case ITEM_NAME_CHANGED:
            if (NodeItemComponent* component = componentOf(item)) component->updateSize();
            break;
        case ITEM_MOVED:
            onItemMoved(item);
            break;
        default:
            break;
    }
}

// First read, before anything is painted, so no repaint is requested. A settings node that is null
// leaves its grid values as they were.
void NodeGraphEditorPanel::readGridSettings() {
    if (projectSettings != nullptr) {
        gridSnap = projectSettings->getAttributeValue<bool>(A_GRID_SNAP);
        gridDisplay = projectSettings->getAttributeValue<bool>(A_GRID_DISPLAY);
    }
    if (localPreferences != nullptr) {
        const Vec2<int> dimension = localPreferences->getAttributeValue<Vec2<int>>(A_GRID_SNAP_DIMENSION);
        gridDimension = {static_cast<float>(dimension.x), static_cast<float>(dimension.y)};
    }
}

// The settings are read again and compared with the stored values, so that a change to an
// unrelated attribute causes no repaint.
void NodeGraphEditorPanel::onValueChanged(NodeItem* item) {
    if (item == nullptr || !item->isNode()) return;
    if (item == projectSettings) {
        const bool wasDisplayed = gridDisplay;
        gridSnap = projectSettings->getAttributeValue<bool>(A_GRID_SNAP);
        gridDisplay = projectSettings->getAttributeValue<bool>(A_GRID_DISPLAY);
        if (wasDisplayed != gridDisplay) repaint();
    }
    // The grid spacing is also read when another node changed while snapping is on, so turning
    // snapping on picks up the current spacing.
    if (localPreferences != nullptr && (gridSnap || item == localPreferences)) {
        const Vec2<int> dimension = localPreferences->getAttributeValue<Vec2<int>>(A_GRID_SNAP_DIMENSION);
        const juce::Point<float> next{static_cast<float>(dimension.x), static_cast<float>(dimension.y)};
        if (next != gridDimension) {
            gridDimension = next;
            // A new spacing is visible only while the grid is drawn; otherwise storing it is
            // enough for later snapping.
            if (gridDisplay) repaint();
        }
    }
}

// --- selection -----------------------------------------------------------------------------------------------

void NodeGraphEditorPanel::selectionChanged(bool) {
    syncSelection();
    repaintOverview();
}

// Copies the selection from the change manager into boxes, pins and wires, and raises what became
// selected. Record order is both painting order and, walked backwards, hit order. With items A, B,
// C, D and B newly selected the order becomes A, C, D, B: B is painted last and found first by a
// press.
void NodeGraphEditorPanel::syncSelection() {
    ChangeManager* manager = panelChanges();
    if (manager == nullptr) return;
    // Every record is visited once; records whose item became selected move to the end, in their order.
    std::vector<ItemRecord> kept, raised;
    kept.reserve(items.size());
    for (const ItemRecord& record : items) {
        NodeItemComponent& component = *record.component;
        const bool selected = manager->isItemSelected(record.item);
        // A highlight change on an input pin counts as a change of the box too, so a selected box
        // is raised again when one of its pins changes.
        bool changed = component.isSelected() != selected;
        for (const auto& input : component.getInputPins()) {
            const bool pinSelected = input->getPin() != nullptr && manager->isPinSelected(input->getPin());
            if (input->isHighlighted() != pinSelected) {
                input->setHighlighted(pinSelected);
                changed = true;
            }
        }
        if (changed) {
            component.setSelected(selected);
            component.repaint();
        }
        (changed && selected ? raised : kept).push_back(record);
    }
    // When nothing was raised the old vector stays, and with it the index. Otherwise any position
    // may have changed, so the whole index is rebuilt.
    if (!raised.empty()) {
        kept.insert(kept.end(), raised.begin(), raised.end());
        items.swap(kept);
        reindexItems(0);
    }
    std::vector<ConnectionRecord> keptConnections, raisedConnections;
    bool moved = false;
    for (const ConnectionRecord& record : connections) {
        // A wire has no selection of its own: it counts as selected when its destination pin is.
        const bool selected = record.destination->getPin() != nullptr && manager->isPinSelected(record.destination->getPin());
        if (selected != record.connector->isHighlighted()) {
            record.connector->setHighlighted(selected);
            record.destination->setHighlighted(selected);
            record.connector->repaint();
            record.destination->repaint();
            if (selected) {
                raisedConnections.push_back(record);
                moved = true;
                // Skips the push below; without it the wire would be recorded twice.
                continue;
            }
        }
        keptConnections.push_back(record);
    }
    if (moved) {
        keptConnections.insert(keptConnections.end(), raisedConnections.begin(), raisedConnections.end());
        connections.swap(keptConnections);
        reindexConnections(0);
    }
}

// Only the modifier keys of the event matter.
void NodeGraphEditorPanel::selectOnClick(NodeItem* item, const juce::MouseEvent& event) { selectOnClick(item, event.mods); }

// Shift adds the item, Ctrl toggles it, and a plain click makes it the whole selection. Shift is
// tested first, so with both keys held the item is added and not toggled.
void NodeGraphEditorPanel::selectOnClick(NodeItem* item, const juce::ModifierKeys& modifiers) {
    ChangeManager* manager = panelChanges();
    if (manager == nullptr) return;
    if (modifiers.isShiftDown()) {
        manager->selectItem(item, true, true);
    } else if (modifiers.isCtrlDown()) {
        if (manager->isItemSelected(item))
            manager->deselectItem(item);
        else
            manager->selectItem(item, true, true);
    } else {
        manager->setSelection({item}, {}, true, true);
    }
}

// --- view ----------------------------------------------------------------------------------------------------

juce::Rectangle<float> NodeGraphEditorPanel::itemsBoundingBox() const {
    // An empty canvas gets a box of 100 by 100, so that fitAll and layoutOverview do not divide by
    // zero.
    if (items.empty()) return {0, 0, 100, 100};
    // Start values beyond any real position, replaced by the first item. A box centred at (50, 40)
    // with size (20, 10) then gives left 40, top 35, right 60, bottom 45.
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    for (const ItemRecord& record : items) {
        const juce::Point<float> centre = record.component->getCentre(), half = record.component->getSize() * 0.5f;
        left = std::min(left, centre.x - half.x);
        top = std::min(top, centre.y - half.y);
        right = std::max(right, centre.x + half.x);
        bottom = std::max(bottom, centre.y + half.y);
    }
    return juce::Rectangle<float>::leftTopRightBottom(left, top, right, bottom);
}

void NodeGraphEditorPanel::fitAll() {
    const float width = static_cast<float>(getWidth()), height = static_cast<float>(getHeight());
    // No size yet: the first resized with a real size brings the items into view.
    if (width <= 0 || height <= 0) return;
    const juce::Rectangle<float> box = itemsBoundingBox();
    // The tighter axis decides, and the items are never enlarged beyond full size. A panel of 800
    // by 600 and a box of 1600 by 600 give the smallest of 1, 0.5 and 1, so 0.5.
    zoom = std::min({height / box.getHeight(), width / box.getWidth(), 1.0f});
    // Written as a negated test so that a zoom that is not a number is caught as well as zero. A
    // small positive zoom is kept.
    if (!(zoom > 0)) zoom = 0.05f;
    // Puts the middle of the box in the middle of the panel. With width 800, zoom 0.5 and a box
    // from 100 to 1700 the offset is (800 - 1800 * 0.5) / 2 = -50, so the edges fall at 0 and 800.
    viewOffset = {(width - (box.getX() + box.getRight()) * zoom) / 2,
                  (height - (box.getY() + box.getBottom()) * zoom) / 2};
    repaint();
}

// Shifts the view as little as possible. The box is in graph units and compared with the panel
// size directly, without the zoom, which fits the zoom of 1 that revealItem sets beforehand.
void NodeGraphEditorPanel::scrollIntoView(juce::Rectangle<float> box, float margin) {
    const auto clampAxis = [](float offset, float low, float high, float size) {
        // These offsets put the low edge at 0 and the high edge at the far side. For a box from
        // 100 to 300 in a width of 1000 they are -100 and 700, so an offset of 900 becomes 700.
        // For a box larger than the view they swap order, and std::clamp needs them sorted.
        const float a = -low, b = size - high;
        return std::clamp(offset, std::min(a, b), std::max(a, b));
    };
    viewOffset.x = clampAxis(viewOffset.x, box.getX() - margin, box.getRight() + margin, static_cast<float>(getWidth()));
    viewOffset.y = clampAxis(viewOffset.y, box.getY() - margin, box.getBottom() + margin, static_cast<float>(getHeight()));
}

void NodeGraphEditorPanel::revealItem(NodeItem* item) {
    NodeItemComponent* component = componentOf(item);
    if (component == nullptr) return;
    const juce::Point<float> anchor = component->getCentre();
    // Keeps the item's centre at the same place on screen while the zoom goes to 1, so it must use
    // the old zoom. Centre 200 at zoom 0.5 and offset 0 is shown at 100; the new offset -100 shows
    // it at 100 again.
    viewOffset = anchor * zoom + viewOffset - anchor;
    zoom = 1.0f;
    const juce::Point<float> topLeft = component->getCentre() - component->getSize() * 0.5f;
    scrollIntoView({topLeft.x, topLeft.y, component->getSize().x, component->getSize().y});
    repaint();
}

juce::Point<float> NodeGraphEditorPanel::mousePositionInGraph() const { return viewToGraph(getMouseXYRelative().toFloat()); }

juce::Point<float> NodeGraphEditorPanel::viewCentreInGraph() const {
    return viewToGraph({static_cast<float>(getWidth()) / 2, static_cast<float>(getHeight()) / 2});
}

void NodeGraphEditorPanel::layoutOverview() {
    const float width = static_cast<float>(getWidth()), height = static_cast<float>(getHeight());
    // The side of the overview square is a tenth of the longer panel side, at least 100, but no
    // more than the shorter side. A panel of 1600 by 900 gives 160, one of 600 by 400 gives 100,
    // one of 80 by 50 gives 50.
    float d = std::floor(std::max(width, height) * 0.1f);
    if (d < 100) d = 100;
    if (d > std::min(width, height)) d = std::min(width, height);
    overviewSize = d;
    const juce::Rectangle<float> box = itemsBoundingBox();
    const float bw = box.getWidth(), bh = box.getHeight();
    // The border is 3 pixels per side, or 5 percent of the square when that is less. A square of
    // 160 leaves 154 inside; one of 50 leaves 45.
    const float inner = std::max(0.9f * d, d - 6), margin = (d - inner) / 2;
    // The longer side of the bounding box fills the square and the shorter is centred. A box of
    // 400 by 200 at the origin in a square of 160 has scale 0.385 and starts 3 + 38.5 = 41.5 from
    // the top.
    if (bw > bh) {
        overviewScale = inner / bw;
        overviewOffset = {margin - box.getX() * overviewScale, margin - overviewScale * (box.getY() - (bw - bh) / 2)};
    } else {
        overviewScale = inner / bh;
        overviewOffset = {margin - overviewScale * (box.getX() - (bh - bw) / 2), margin - box.getY() * overviewScale};
    }
    // Until the panel has had a real size, each layout also brings the items into view; afterwards
    // the user's scroll position is left alone.
    if (firstLayout && width * height > 0) scrollIntoView(box);
    repaintOverview();
}

void NodeGraphEditorPanel::repaintOverview() {
    const int d = static_cast<int>(overviewSize);
    repaint(0, 0, d, d);
}

void NodeGraphEditorPanel::resized() {
    // The layout must run before firstLayout is cleared, or it would skip bringing the items into
    // view. A resize to zero area leaves the flag set for the next one.
    layoutOverview();
    if (getWidth() * getHeight() > 0) firstLayout = false;
}

void NodeGraphEditorPanel::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) {
    if (!isEnabled()) return;
    int action = scrollWheelAction::ZOOM;
    if (Node* preferences = AppServices::localPreferences())
        action = preferences->getAttributeValue<int32_t>(A_NODE_GRAPH_EDITOR_SCROLL_ACTION);
    const bool key = event.mods.isCtrlDown() || isCommandKeyDown(event.mods);
    // The preference names what the plain wheel does, and holding Ctrl or the command key gives
    // the other action. Without preferences the plain wheel zooms.
    const bool zooms = action == scrollWheelAction::ZOOM ? !key : key;
    if (zooms) {
        juce::Point<float> anchor = event.position;
        // Over the overview there is no graph point under the mouse to hold still, so the zoom is
        // about the middle of the panel.
        if (anchor.x < overviewSize && anchor.y < overviewSize)
            anchor = {static_cast<float>(getWidth()) / 2, static_cast<float>(getHeight()) / 2};
        // Exponential, so equal turns up and down cancel out: a delta of 1 gives about 1.65 and -1
        // about 0.61, whose product is 1.
        float factor = std::exp(0.5f * wheel.deltaY);
        // The limits 0.05 and 1 are applied to the factor, not to the zoom, because the offset
        // below uses the same factor. At zoom 0.8 a factor of 1.65 is cut to 1.25.
        if (zoom * factor < 0.05f) factor = 0.05f / zoom;
        if (zoom * factor > 1.0f) factor = 1.0f / zoom;
        // Keeps the graph point at the anchor in place. With anchor 100, offset 20 and factor 0.5
        // the new offset is 60: the distance of 80 shrinks to 40 just as the zoom halves.
        viewOffset = anchor - (anchor - viewOffset) * factor;
        zoom *= factor;
    } else {
        viewOffset += juce::Point<float>(wheel.deltaX, wheel.deltaY) * 128.0f;
    }
    repaint();
}

bool NodeGraphEditorPanel::keyPressed(const juce::KeyPress& key) {
    if (!isEnabled()) return false;
    // The forward-delete and number-pad delete keys, as the key table translates them (the toolkit's codes).
    static const int kForwardDelete = KeyPress::fromTableKey(63272, 0).keyCode();
    static const int kNumberPadDelete = KeyPress::fromTableKey(196657, 0).keyCode();
    const int code = key.getKeyCode();
    if (code == kForwardDelete || code == kNumberPadDelete) {
        deleteSelectedItems();
        // The key counts as handled even when nothing is selected; for other keys the false below
        // lets the toolkit offer them elsewhere.
        return true;
    }
    return false;
}

juce::String NodeGraphEditorPanel::getTooltip() {
    const juce::Point<float> point = mousePositionInGraph();
    for (const ItemRecord& record : items)
        if (PinComponent* pin = record.component->findPinAt(point)) return pin->getTooltip();
    return {};
}

// --- painting ------------------------------------------------------------------------------------------------

void NodeGraphEditorPanel::paintGrid(juce::Graphics& g) {
    const float sx = zoom * gridDimension.x, sy = zoom * gridDimension.y;
    // A spacing of zero would keep the loops below from advancing. The negated form also stops a
    // spacing that is not a number.
    if (!(sx > 0) || !(sy > 0)) return;
    const float width = static_cast<float>(getWidth()), height = static_cast<float>(getHeight());
    g.setColour(getAppLookAndFeel().getShadeColour().withAlpha(0.5f));
    // The remainder starts the lines at the view's edge however far it is scrolled, and fmod keeps
    // the sign: with spacing 20, offset 50 starts at 10 and offset -30 at -10. Lines stay one
    // pixel wide at any zoom.
    for (float x = std::fmod(viewOffset.x, sx); x < width; x += sx) g.fillRect(x, 0.0f, 1.0f, height);
    for (float y = std::fmod(viewOffset.y, sy); y < height; y += sy) g.fillRect(0.0f, y, width, 1.0f);
}

// Later calls cover earlier ones: grid, boxes in record order, wires, the dragged wire, previews,
// lasso and cutter, then the overview on top. No view transform is set on the graphics context
// here.
void NodeGraphEditorPanel::paint(juce::Graphics& g) {
    if (gridDisplay) paintGrid(g);
    for (const ItemRecord& record : items) record.component->paint(g);
    for (const ConnectionRecord& record : connections) record.connector->paint(g);
    if (dragConnector != nullptr) dragConnector->paint(g);
    for (ConnectorComponent* preview : previewConnectors) preview->paint(g);
    if (lasso->isActive()) lasso->paint(g);
    if (cutter->isActive()) cutter->paint(g);
    paintOverview(g);
}

void NodeGraphEditorPanel::paintOverview(juce::Graphics& g) {
    const float d = overviewSize;
    const juce::Rectangle<int> square(0, 0, static_cast<int>(d), static_cast<int>(d));
    // Repaints that do not touch the corner square skip the walk over the items.
    if (!g.clipRegionIntersects(square)) return;
    const AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(square);
    g.setColour(lookAndFeel.getDialogBackgroundColour());
    g.fillRect(square);
    const float s = overviewScale;
    for (const ItemRecord& record : items) {
        const NodeItemComponent& component = *record.component;
        const juce::Point<float> size = component.getSize() * s;
        const juce::Point<float> topLeft = overviewOffset + component.getCentre() * s - size * 0.5f;
        const juce::Rectangle<float> box(topLeft.x, topLeft.y, size.x, size.y);
        const juce::Colour colour = component.getItemColour();
        g.setColour(colour);
        g.fillRect(box);
        g.setColour(component.isSelected() ? juce::Colours::white : colour);
        g.drawRect(box, 1.0f);
    }
    // Holds the frame at least one pixel inside the square when the view reaches past the items:
    // in a square of 160, -40 becomes 1 and 300 becomes 159.
    const auto limit = [d](float v) { return std::clamp(v, 1.0f, d - 1); };
    const float width = static_cast<float>(getWidth()), height = static_cast<float>(getHeight());
    // The view edges are turned back into graph units and then into overview units. With
    // viewOffset.x -200, zoom 0.5 and width 800 the view spans 400 to 2000; at scale 0.05 and
    // overview offset 3 the frame runs from 23 to 103.
    const float x0 = limit(overviewOffset.x - viewOffset.x / zoom * s);
    const float x1 = limit(overviewOffset.x + (width - viewOffset.x) / zoom * s);
    const float y0 = limit(overviewOffset.y - viewOffset.y / zoom * s);
    const float y1 = limit(overviewOffset.y + (height - viewOffset.y) / zoom * s);
    const juce::Rectangle<float> visible = juce::Rectangle<float>::leftTopRightBottom(x0, y0, x1, y1);
    g.setColour(lookAndFeel.getHighlightColour().withAlpha(0.1f));
    g.fillRect(visible);
    g.setColour(lookAndFeel.getHighlightColour().brighter(0.4f));
    g.drawRect(visible, 1.0f);
    g.setColour(juce::Colours::black);
    g.drawRect(square, 1);
}

// The menus and drops are in NodeGraphEditorPanelMenus.cpp.

}  // namespace Veltra
