// The canvas's mouse gestures: which gesture a press starts, what each drag step and the release do. Every
// gesture that edits the graph is one undo transaction; the steps of one item drag merge into one.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/ApplicationUndoHistory.h"
#include "files/ResourceData.h"
#include "grapheditor/ConnectionCutter.h"
#include "grapheditor/ConnectorComponent.h"
#include "grapheditor/MultiConnectPopupMenu.h"
#include "grapheditor/NodeGraphEditor.h"
#include "grapheditor/NodeGraphEditorPanel.h"
#include "grapheditor/NodeItemComponent.h"
#include "grapheditor/NodeLasso.h"
#include "grapheditor/OurToolTipWindow.h"
#include "grapheditor/PinComponent.h"
#include "services/AppServices.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "widgets/CommandKey.h"
#include "widgets/IconRecordTable.h"

namespace Veltra {

// Named apart, since the library's sources are compiled in batches.
namespace panelgestures {

ChangeManager* changes() { return AppServices::changeManager(); }
UndoHistory* history() { return AppServices::undoHistory(); }

// Must be matched by an endTransaction on every path. For a connection drag the two lie in
// different methods: the press begins, the release or the multi-connect popup ends.
void beginTransaction() {
    if (UndoHistory* undo = history()) undo->beginTransaction(0);
}
void endTransaction() {
    if (UndoHistory* undo = history()) undo->endTransaction(0);
}
// The record operations beyond the node model's interface are the application history's.
void recordConnectionChange(NodePin* pin) {
    // Called before the pin is changed. Without a current application history nothing is recorded,
    // and the callers make the change all the same.
    if (ApplicationUndoHistory* undo = ApplicationUndoHistory::current()) undo->recordConnectionChange(pin);
}
void recordPositionChange(NodeItem* item) {
    if (ApplicationUndoHistory* undo = ApplicationUndoHistory::current()) undo->recordPositionChange(item);
}
void notifyUpdate() {
    if (ChangeManager* manager = changes()) manager->notifyUpdate();
}
// Without a change manager nothing counts as selected.
bool isSelected(NodeItem* item) {
    ChangeManager* manager = changes();
    return manager != nullptr && manager->isItemSelected(item);
}

// The cutter cursor: image record 19 with its hot spot at (1, 15); a crosshair when the record is missing.
const juce::MouseCursor& cutterCursor() {
    // Built on first use and kept, so the image is decoded once. An image that cannot be decoded
    // also falls through to the crosshair.
    static const juce::MouseCursor cursor = [] {
        const unsigned char* data = nullptr;
        int32_t size = 0;
        if (binaryResource(kCutterCursorRecord, data, size) && data != nullptr && size > 0) {
            const juce::Image image = juce::ImageCache::getFromMemory(data, size);
            if (image.isValid()) return juce::MouseCursor(image, kCutterHotSpotX, kCutterHotSpotY);
        }
        return juce::MouseCursor(juce::MouseCursor::CrosshairCursor);
    }();
    return cursor;
}

Vec2<float> toVec(juce::Point<float> p) { return {p.x, p.y}; }

}  // namespace panelgestures

namespace pg = panelgestures;

// Searches from the last record to the first, the reverse of the painting order, so the topmost
// box wins. With orPin a point on a pin outside the box's own hit area counts too.
NodeItemComponent* NodeGraphEditorPanel::itemAt(juce::Point<float> p, bool orPin) const {
    for (size_t i = items.size(); i-- > 0;) {
        NodeItemComponent& component = *items[i].component;
        if (component.hitTest(p.x, p.y) || (orPin && component.findPinAt(p) != nullptr)) return &component;
    }
    return nullptr;
}

// Turns the overview point into a graph point and puts that in the middle of the panel. With width
// 800, overview offset 3, scale 0.05 and zoom 0.5, x = 53 is graph 1000, so the offset becomes 400
// - 500 = -100. The zoom stays.
void NodeGraphEditorPanel::centreOnOverviewPoint(juce::Point<float> view) {
    viewOffset = {static_cast<float>(getWidth()) / 2 - (view.x - overviewOffset.x) / overviewScale * zoom,
                  static_cast<float>(getHeight()) / 2 - (view.y - overviewOffset.y) / overviewScale * zoom};
    repaint();
}

// --- press -----------------------------------------------------------------------------------------------------

void NodeGraphEditorPanel::mouseDown(const juce::MouseEvent& event) {
    if (!isEnabled()) return;
    // Without the focus the delete keys would not reach keyPressed.
    grabKeyboardFocus();
    // Each press starts from no gesture, so that a release never ends a transaction an earlier press began.
    mouseState = UNKNOWN_STATE;
    pressedItem = nullptr;
    clickedSelectedItem = false;
    const juce::ModifierKeys& mods = event.mods;
    // Boxes, pins and wires are tested in graph units; the overview test and panning use the view
    // position in event.position.
    const juce::Point<float> p = viewToGraph(event.position);
    const bool left = mods.isLeftButtonDown();

    // Tested before the items, because the overview is painted over them and has to take its own
    // presses.
    if (left && event.position.x <= overviewSize && event.position.y <= overviewSize) {
        centreOnOverviewPoint(event.position);
        mouseState = MAP_STATE;
        return;
    }
    // A connection is grabbed only beside the boxes: a press inside a box takes the box, even where a wire runs
    // across it (its own output wire, say), so that moving a node never pulls a connection off by chance.
    if (left && zoom >= kConnectionZoom && itemAt(p, false) == nullptr) {
        for (size_t i = connections.size(); i-- > 0;) {
            const ConnectionRecord& record = connections[i];
            if (!record.connector->hitTest(p.x, p.y)) continue;
            // The recorded wire itself is held, with both ends set. That pair is the sign for
            // mouseDrag that the wire is still attached; it is detached on the first drag step, so
            // a mere click changes nothing.
            dragConnector = record.connector;
            dragDestination = record.destination;
            dragSource = record.source;
            // Tells finishConnectionDrag not to delete this connector, which still belongs to its
            // record.
            dragConnectorTemporary = false;
            pg::beginTransaction();
            mouseState = CONNECTOR_STATE;
            return;
        }
    }
    for (size_t i = items.size(); i-- > 0;) {
        NodeItemComponent& component = *items[i].component;
        // Pins go before the box they sit on, so a press on a pin starts a wire rather than moving
        // the node.
        if (PinComponent* pin = component.findPinAt(p)) {
            beginConnectionDrag(*pin);
            mouseState = CONNECTOR_STATE;
            return;
        }
        if (component.hitTest(p.x, p.y) && NodeItemComponent::isDragButton(event)) {
            pressedItem = &component;
            // A press on an item already selected leaves the selection alone, so that the whole
            // group can be dragged. If no drag follows, mouseUp applies the click instead.
            if (pg::isSelected(component.getItem()))
                clickedSelectedItem = true;
            else
                selectOnClick(component.getItem(), event);
            dragAnchor = p;
            // Each drag step is worked out from these start positions, so they must be stored
            // after the selection has been settled above.
            for (const ItemRecord& record : items)
                if (pg::isSelected(record.item)) record.component->rememberPosition();
            // Stored again for the pressed item, which is needed even when it does not count as
            // selected.
            pressedItem->rememberPosition();
            mouseState = ITEM_STATE;
            return;
        }
    }
    // A popup click is the right button alone: Ctrl with the left button is the cutter's.
    if (mods.isRightButtonDown()) {
        lastMousePosition = event.position;
        if (NodeItemComponent* hit = itemAt(p, false)) {
            pressedItem = hit;
            // An unselected item becomes selected before its menu opens; one that is already
            // selected keeps the rest of the selection with it.
            if (!pg::isSelected(hit->getItem())) selectOnClick(hit->getItem(), event);
        }
        mouseState = RMB_STATE;
        return;
    }
    // Reached only when the press hit no overview, wire, pin or draggable box, so the cutter
    // starts on empty canvas.
    if (left && zoom >= kConnectionZoom && isCommandKeyDown(mods)) {
        setMouseCursor(pg::cutterCursor());
        cutter->begin(p);
        mouseState = CUTTER_STATE;
        return;
    }
    if (left) {
        // With Shift or Ctrl the items selected now are set aside, and applyLasso leaves them as
        // they are. Otherwise the selection is cleared and the lasso starts from nothing.
        lassoBaseSelection.clear();
        if (mods.isShiftDown() || mods.isCtrlDown()) {
            for (const ItemRecord& record : items)
                if (record.component->isSelected()) lassoBaseSelection.insert(record.item);
        } else if (ChangeManager* manager = pg::changes()) {
            manager->clearSelection();
        }
        lasso->begin(p);
        dragAnchor = p;
        mouseState = LASSO_STATE;
        return;
    }
    if (mods.isMiddleButtonDown()) {
        lastMousePosition = event.position;
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
        mouseState = PAN_STATE;
    }
}

// --- drag ------------------------------------------------------------------------------------------------------

void NodeGraphEditorPanel::mouseDrag(const juce::MouseEvent& event) {
    if (!isEnabled()) return;
    switch (mouseState) {
        case MAP_STATE:
            centreOnOverviewPoint(event.position);
            break;
        case CONNECTOR_STATE:
            // Scrolls before the mouse position is converted, so that the conversion uses the new
            // offset and the wire end stays under the mouse.
            autoScroll(event);
            // Both ends are set only for a recorded wire not yet detached. Detaching clears one of
            // them, so this happens once per drag.
            if (dragDestination != nullptr && dragSource != nullptr) detachConnection(viewToGraph(event.position));
            // Tested because removing the grabbed wire's record sets dragConnector to null.
            if (dragConnector != nullptr) updateConnectionDrag(viewToGraph(event.position), event);
            break;
        case ITEM_STATE:
            autoScroll(event);
            if (pressedItem != nullptr && event.mods.isLeftButtonDown()) moveSelectedItems(viewToGraph(event.position));
            break;
        case CUTTER_STATE:
            cutter->addPoint(viewToGraph(event.position));
            cutCrossedConnections();
            break;
        case LASSO_STATE:
            autoScroll(event);
            lasso->update(dragAnchor, viewToGraph(event.position));
            applyLasso();
            break;
        case PAN_STATE:
        case RMB_STATE:
            pan(event);
            break;
        case UNKNOWN_STATE:
            break;
    }
}

// Only marks the crossed wires; the disconnecting waits for mouseUp. A marked pin is skipped
// afterwards, so a wire stays marked even if the stroke goes on past it.
void NodeGraphEditorPanel::cutCrossedConnections() {
    for (const ConnectionRecord& record : connections) {
        NodePin* pin = record.destination->getPin();
        if (pin == nullptr || cutPins.count(pin) != 0 || !cutter->crosses(*record.connector)) continue;
        record.connector->setStyle(false, true);
        record.connector->repaint();
        cutPins.insert(pin);
    }
}

void NodeGraphEditorPanel::applyLasso() {
    ChangeManager* manager = pg::changes();
    if (manager == nullptr) return;
    // The differences are gathered first and applied after the walk, because syncSelection may
    // reorder the item records when the selection changes.
    lassoDeselections.clear();
    lassoSelections.clear();
    for (const ItemRecord& record : items) {
        // Items kept from before the lasso are neither added nor dropped, whether covered or not.
        if (lassoBaseSelection.count(record.item) != 0) continue;
        const bool covered = lasso->covers(*record.component);
        const bool selected = manager->isItemSelected(record.item);
        if (selected && !covered) lassoDeselections.push_back(record.item);
        if (!selected && covered) lassoSelections.push_back(record.item);
    }
    for (NodeItem* item : lassoDeselections) manager->deselectItem(item);
    for (NodeItem* item : lassoSelections) manager->selectItem(item, true, false);
}

void NodeGraphEditorPanel::autoScroll(const juce::MouseEvent& event) {
    const int width = getWidth(), height = getHeight();
    // The scrolling border is 15 pixels, or a quarter of a small panel. In a width of 800 the
    // inner area runs from 15 to 785.
    const int mx = std::min(width / 4, 15), my = std::min(height / 4, 15);
    int iw = width - 2 * mx, ih = height - 2 * my;
    if (iw < 1) iw = 0;
    if (ih < 1) ih = 0;
    const float x = event.position.x, y = event.position.y;
    // How far the mouse is beyond the inner area, negative to the left and zero inside. At x = 795
    // in a width of 800 it is 10, and the view moves by a quarter of that, 2.5 pixels, per step.
    const float dx = std::min(x - static_cast<float>(mx), 0.0f) + std::max(x - static_cast<float>(mx + iw), 0.0f);
    const float dy = std::min(y - static_cast<float>(my), 0.0f) + std::max(y - static_cast<float>(my + ih), 0.0f);
    if (dx == 0 && dy == 0) {
        // A negative interval stops the repeated drag events; otherwise scrolling would go on
        // after the mouse has come back inside.
        beginDragAutoRepeat(-1);
        return;
    }
    viewOffset -= juce::Point<float>(dx, dy) * 0.25f;
    // The toolkit then keeps sending drag events while the mouse is held still, and each one
    // scrolls further.
    beginDragAutoRepeat(kAutoScrollMs);
    repaint();
}

void NodeGraphEditorPanel::pan(const juce::MouseEvent& event) {
    // A right press that stays within the dead zone is still a click that may open a menu.
    if (event.mods.isRightButtonDown() && event.getDistanceFromDragStart() <= kPopupDeadZone) return;
    // The press has become a pan, so it no longer refers to an item. Together with PAN_STATE this
    // keeps mouseUp from opening a menu.
    pressedItem = nullptr;
    if (mouseState != PAN_STATE) {
        mouseState = PAN_STATE;
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    }
    // The last position is not updated inside the dead zone, so the first step of a right-button
    // pan also makes up the distance moved there.
    viewOffset += event.position - lastMousePosition;
    lastMousePosition = event.position;
    repaint();
}

// One step of an item drag, in graph units. The caller has checked pressedItem. Merging needs the
// application history to be the one the helpers use; otherwise the step is an ordinary transaction
// of its own.
void NodeGraphEditorPanel::moveSelectedItems(juce::Point<float> p) {
    ApplicationUndoHistory* undo = ApplicationUndoHistory::current();
    if (undo != nullptr && static_cast<UndoHistory*>(undo) == pg::history())
        undo->beginMergedTransaction(this, 0, 0);
    else
        pg::beginTransaction();
    const juce::Point<float> remembered = pressedItem->getRememberedCentre();
    // Measured from the remembered centre and not from the last step, so rounding to the grid
    // cannot add up during the drag.
    juce::Point<float> target = remembered + (p - dragAnchor);
    // Rounds to the nearest grid point: with spacing 10, 47 gives floor(4.7 + 0.5) = 5, so 50, and
    // -47 gives -50. A spacing of zero or less turns snapping off and avoids the division.
    if (gridSnap && gridDimension.x > 0 && gridDimension.y > 0)
        target = {std::floor(target.x / gridDimension.x + 0.5f) * gridDimension.x,
                  std::floor(target.y / gridDimension.y + 0.5f) * gridDimension.y};
    NodeItem* pressed = pressedItem->getItem();
    pg::recordPositionChange(pressed);
    pressed->setPosition(pg::toVec(target));
    // Taken after snapping and applied to the other selected items, so the group keeps its layout.
    // If the pressed item goes from 43 to 50, one remembered at 118 goes to 125; only the pressed
    // item is sure to land on the grid.
    const juce::Point<float> shift = target - remembered;
    // Moving an item raises no record changes: the records stay as they are while they are walked.
    for (const ItemRecord& record : items) {
        if (record.item == pressed || !pg::isSelected(record.item)) continue;
        pg::recordPositionChange(record.item);
        record.item->setPosition(pg::toVec(record.component->getRememberedCentre() + shift));
    }
    pg::endTransaction();
}

// --- release ---------------------------------------------------------------------------------------------------

void NodeGraphEditorPanel::mouseUp(const juce::MouseEvent& event) {
    if (!isEnabled()) return;
    // Ends the repeated drag events that autoScroll may have started, whatever the gesture was.
    beginDragAutoRepeat(-1);
    switch (mouseState) {
        case CONNECTOR_STATE:
            finishConnectionDrag();
            break;
        case ITEM_STATE:
            if (pressedItem != nullptr) {
                // The moved boxes may have changed the overall bounds, and onItemMoved only
                // repaints the overview without rescaling it.
                layoutOverview();
                // Closes the run of merged steps, so the next drag becomes a separate undo step.
                if (ApplicationUndoHistory* undo = ApplicationUndoHistory::current()) undo->endMerging();
                if (event.getNumberOfClicks() == 2)
                    openNestedGraph(*pressedItem);
                else if (clickedSelectedItem && event.mouseWasClicked())
                    selectOnClick(pressedItem->getItem(), event);
            }
            clickedSelectedItem = false;
            pressedItem = nullptr;
            break;
        case CUTTER_STATE:
            cutter->finish();
            if (!cutPins.empty()) {
                // All marked wires are cut in one transaction, so one undo brings them all back.
                // Each pin is recorded before it is disconnected.
                pg::beginTransaction();
                for (NodePin* pin : cutPins) {
                    pg::recordConnectionChange(pin);
                    pin->connectTo(nullptr, 3);
                }
                pg::notifyUpdate();
                pg::endTransaction();
                // Emptied for the next stroke, since cutCrossedConnections skips pins that are
                // still in the set.
                cutPins.clear();
            }
            setMouseCursor(juce::MouseCursor::NormalCursor);
            break;
        case LASSO_STATE:
            // The selection was already applied during the drag; only the lasso itself is left to
            // end.
            lasso->finish();
            break;
        case PAN_STATE:
            setMouseCursor(juce::MouseCursor::NormalCursor);
            break;
        case RMB_STATE:
            if (NodeItemComponent* item = pressedItem) {
                // Cleared before the menu opens, so that the panel does not go on holding the item
                // while the menu acts on it.
                pressedItem = nullptr;
                showItemMenu(*item, event);
            } else {
                showCanvasMenu(event);
            }
            break;
        case MAP_STATE:
        case UNKNOWN_STATE:
            break;
    }
}

// A double click opens a nested graph in a tab of the editor. Plain nodes, graphs that are not
// inspectable and a panel without an editor are passed over.
void NodeGraphEditorPanel::openNestedGraph(NodeItemComponent& component) {
    NodeItem* item = component.getItem();
    if (item == nullptr || item->isNode() || editor == nullptr) return;
    NodeGraph* nested = &item->asGraph();
    if (nested->isInspectable()) editor->openGraphTab(nested);
}

// --- connection drag -------------------------------------------------------------------------------------------

void NodeGraphEditorPanel::beginConnectionDrag(PinComponent& pin) {
    // Just the pressed end is set. The other stays null until the wire is dropped, which also
    // keeps mouseDrag from treating this as an attached wire.
    if (pin.isInput())
        dragDestination = &pin;
    else
        dragSource = &pin;
    // Ended by finishConnectionDrag, or after the popup when the drag turns into a multi-connect.
    pg::beginTransaction();
    dragConnector = new ConnectorComponent(*this, pin.getColour());
    // This connector belongs to no record, so finishConnectionDrag has to delete it.
    dragConnectorTemporary = true;
    dragConnector->setBothEnds(pin.getPosition());
}

void NodeGraphEditorPanel::detachConnection(juce::Point<float> p) {
    // Measured on the old connector, which is gone once the pin has been disconnected below.
    const auto [fromStart, fromEnd] = dragConnector != nullptr ? dragConnector->distancesToEnds(p.x, p.y)
                                                               : std::pair<float, float>(0.0f, 0.0f);
    const juce::Colour colour = dragConnector != nullptr ? dragConnector->getColour() : dragDestination->getColour();
    // The new loose connector takes over before the disconnection removes the old record and its connector.
    dragConnector = new ConnectorComponent(*this, colour);
    // Set before the disconnection: removeConnection would otherwise be free to clear
    // dragConnector while the old record is removed.
    dragConnectorTemporary = true;
    if (NodePin* pin = dragDestination->getPin()) {
        pg::recordConnectionChange(pin);
        pin->connectTo(nullptr, 4);
    }
    // The end nearer to the mouse comes loose. At 120 from the start and 30 from the end, the
    // destination is let go and the wire hangs from its source. With equal distances the source is
    // let go. The remaining pin becomes the start of the loose wire.
    if (fromStart > fromEnd) {
        dragDestination = nullptr;
        dragConnector->setStart(dragSource->getPosition());
    } else {
        dragSource = nullptr;
        dragConnector->setStart(dragDestination->getPosition());
    }
    dragConnector->setEnd(p);
}

void NodeGraphEditorPanel::updateConnectionDrag(juce::Point<float> p, const juce::MouseEvent& event) {
    // The wire follows the mouse first; it is moved onto a pin at the end of the method if a
    // suitable one is found.
    dragConnector->setEnd(p);
    NodeItemComponent* target = itemAt(p, true);
    if (target == nullptr) {
        toolTip->hide();
        toolTipPin = nullptr;
        return;
    }
    PinComponent* candidate = nullptr;
    // Only the horizontal distance counts, so any height over the target will do. Of inputs at 100
    // and 130 with the mouse at 112, the distances are 12 and 18 and the first wins, provided it
    // is below this limit.
    float best = kCandidateDistance;
    if (dragSource != nullptr) {
        // Left set when the popup is about to open: finishConnectionDrag reads the flag and then
        // cleans up without connecting or ending the transaction.
        multiConnectShown = isCommandKeyDown(event.mods) && dragSource->offersMultiConnect(*target);
        if (multiConnectShown) {
            // Kept in a reference, because finishConnectionDrag sets dragSource to null and the
            // popup still needs the pin.
            PinComponent& source = *dragSource;
            finishConnectionDrag();
            // The mouse button may still be down; with no gesture set, later drag and release
            // events do nothing.
            mouseState = UNKNOWN_STATE;
            std::vector<std::pair<NodePin*, NodeItem*>> chosen;
            {
                // The inner block destroys the popup before the chosen connections are made.
                MultiConnectPopupMenu popup(*this, source, *target);
                popup.showAndCollect(chosen);
            }
            for (const auto& [pin, sourceItem] : chosen) {
                pg::recordConnectionChange(pin);
                pin->connectTo(sourceItem, 0);
            }
            pg::notifyUpdate();
            // The transaction the drag began ends here, after the popup.
            pg::endTransaction();
            return;
        }
        NodeItem* sourceItem = dragSource->getItem();
        for (const auto& input : target->getInputPins()) {
            const float distance = std::abs(p.x - input->getPosition().x);
            // Pins that cannot take this source are passed over, so the wire jumps to the nearest
            // pin that accepts it.
            if (distance >= best || input->getPin() == nullptr || !input->getPin()->canConnectTo(sourceItem, true))
                continue;
            best = distance;
            candidate = input.get();
        }
    } else if (dragDestination != nullptr && dragDestination->getPin() != nullptr) {
        NodePin* destination = dragDestination->getPin();
        for (const auto& output : target->getOutputPins()) {
            const float distance = std::abs(p.x - output->getPosition().x);
            if (distance >= best || !destination->canConnectTo(output->getItem(), true)) continue;
            best = distance;
            candidate = output.get();
        }
    }
    if (candidate == nullptr) return;
    const juce::Point<int> screen = getScreenPosition();
    // From graph to view units by zoom and offset; adding the panel's screen position then gives
    // the place for the tooltip window.
    const juce::Point<float> at = candidate->getPosition() * zoom + viewOffset;
    const int x = static_cast<int>(at.x) + screen.x, y = static_cast<int>(at.y) + screen.y;
    // The name is looked up again only when the candidate changes; the window moves when the view scrolls.
    if (candidate != toolTipPin || !toolTip->isVisible()) {
        const juce::String name = candidate->getName();
        toolTip->showAt(x, y, name.isEmpty() ? juce::String("input") : name);
        toolTipPin = candidate;
    } else {
        toolTip->showAt(x, y, toolTip->getText());
    }
    // The wire snaps to the pin. finishConnectionDrag looks for a pin at the wire's end and not at
    // the mouse, so this is what makes a drop near a pin connect.
    dragConnector->setEnd(candidate->getPosition());
}

// Connects if the wire ends on a fitting pin, ends the transaction and resets the drag state. It
// also runs for a drop on empty canvas, where nothing is connected but the transaction still has
// to end.
void NodeGraphEditorPanel::finishConnectionDrag() {
    if (!multiConnectShown) {
        if (dragConnector != nullptr) {
            const juce::Point<float> end = dragConnector->getEnd();
            for (const ItemRecord& record : items) {
                PinComponent* pin = record.component->findPinAt(end);
                if (pin == nullptr) continue;
                // An end of the same kind as the one held cannot complete the wire. This also
                // covers a click on an attached wire, where both ends are still set and the end
                // lies on its own input pin.
                const bool wrongKind = (dragDestination != nullptr && pin->isInput()) ||
                                       (dragSource != nullptr && !pin->isInput());
                if (!wrongKind) {
                    if (dragDestination == nullptr)
                        dragDestination = pin;
                    else
                        dragSource = pin;
                    dragConnector->setEnd(pin->getPosition());
                    NodePin* destination = dragDestination != nullptr ? dragDestination->getPin() : nullptr;
                    NodeItem* source = dragSource != nullptr ? dragSource->getItem() : nullptr;
                    // Asked again at the drop, because the wire's end may lie on a pin that the
                    // drag did not check. The change is recorded before it is made.
                    if (destination != nullptr && source != nullptr && destination->canConnectTo(source, true)) {
                        pg::recordConnectionChange(destination);
                        destination->connectTo(source, 4);
                    }
                }
                // The first box with a pin at this point settles the matter, whether or not it
                // could be connected.
                break;
            }
        }
        pg::endTransaction();
    }
    toolTip->hide();
    toolTipPin = nullptr;
    // Only the loose wire is deleted; a connector taken from a record is still owned by that
    // record. Its area is repainted first, while it still exists.
    if (dragConnectorTemporary && dragConnector != nullptr) {
        dragConnector->repaint();
        delete dragConnector;
    }
    // Everything is cleared so that the next press starts with no ends set; a leftover end would
    // make a new drag look like an attached wire.
    dragConnector = nullptr;
    dragConnectorTemporary = false;
    dragDestination = nullptr;
    dragSource = nullptr;
    multiConnectShown = false;
}

}  // namespace Veltra
