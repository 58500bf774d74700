// ApiSelectionManager: the change manager's item and pin selection handed to plug-ins.
#include "veltra/ApiSelectionManager.h"

#include <vector>

#include "ApiHandles.h"
#include "ApiPinLookup.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/NodePin.h"

namespace Veltra {

namespace {

// Lets plug-ins read and change the selection kept by the application's change manager. Each call
// that needs the manager fetches it here anew, and without one it logs a line and answers false,
// zero or an empty array, or changes nothing. Pins cross the border as a node handle and an index:
// resolvedPin turns such an entry into a pin, and pinOrderIndex finds the index again on the way
// out. Arrays from getSelection are allocated here and go back through the matching delete
// function.
ChangeManager* selectionChanges(const char* what) {
    ChangeManager* changes = AppServices::changeManager();
    if (changes == nullptr) logError("There is no change manager to %s", what);
    return changes;
}

NodeItem* itemOf(const ApiItem& item) { return const_cast<NodeItem*>(modelItem(boundAddress(item))); }

// The pin an entry stands for; null, with the line, for a null node or an index past its last pin.
NodePin* resolvedPin(const ApiSelectionManager::PinSelection& entry) {
    // A node with 4 pins takes the indices 0 to 3; 4 is refused. The null test has to come first,
    // as the pin count is read from the node.
    Node* node = modelNode(entry.node);
    if (node == nullptr || entry.pinIndex >= node->pinCount()) {
        logError("passed in invalid pin selection!");
        return nullptr;
    }
    return node->pinIx(entry.pinIndex);
}

// The pin's position in its node's pin order; false when the node no longer lists it.
bool pinOrderIndex(const NodePin& pin, uint32_t& index) {
    const Node& node = pin.node();
    // Pins are matched by address, one after the other, so the index found is one that pinIx
    // accepts for the same node at this moment.
    for (uint32_t i = 0; i < node.pinCount(); ++i) {
        if (node.pinIx(i) == &pin) {
            index = i;
            return true;
        }
    }
    return false;
}

bool pinSelected(const NodePin* pin) {
    // A pin that was not found counts as not selected, and the change manager is not asked for at
    // all.
    if (pin == nullptr) return false;
    ChangeManager* changes = selectionChanges("query the selection");
    return changes != nullptr && changes->isPinSelected(const_cast<NodePin*>(pin));
}

}  // namespace

bool ApiSelectionManager::isItemSelected(const ApiItem& item) {
    ChangeManager* changes = selectionChanges("query the selection");
    return changes != nullptr && changes->isItemSelected(itemOf(item));
}

bool ApiSelectionManager::isPinSelected(const ApiNode& node, PinId id) {
    return pinSelected(pinlookup::nodeOrNull(boundAddress(node)).pin(id));
}

bool ApiSelectionManager::isPinSelected(const ApiNode& node, const char* name) {
    // A name that matches no pin gives false without a report, since the name lookup leaves misses
    // unlogged.
    return pinSelected(pinlookup::NameKey{name}.find(pinlookup::nodeOrNull(boundAddress(node))));
}

bool ApiSelectionManager::isPinSelectedIx(const ApiNode& node, unsigned index) {
    return pinSelected(pinlookup::nodeOrNull(boundAddress(node)).pinIx(index));
}

size_t ApiSelectionManager::selectedItemCount() {
    ChangeManager* changes = selectionChanges("query the selection");
    return changes != nullptr ? changes->selectedItemCount() : 0;
}

size_t ApiSelectionManager::selectedPinCount() {
    ChangeManager* changes = selectionChanges("query the selection");
    return changes != nullptr ? changes->selectedPinCount() : 0;
}

void ApiSelectionManager::getSelection(ApiArray<ApiItem*>& items) {
    std::vector<NodeItem*> selected;
    if (ChangeManager* changes = selectionChanges("query the selection")) changes->selectedItems(selected);
    // The old data pointer is overwritten, not freed, so an array must be released before it is
    // passed in again. An empty selection still allocates a block of length zero.
    items.data = new ApiItem*[selected.size()];
    items.size = selected.size();
    for (size_t i = 0; i < selected.size(); ++i) items.data[i] = apiHandle(selected[i]);
}

void ApiSelectionManager::deleteSelectionArray(ApiArray<ApiItem*>& items) {
    delete[] items.data;
    // With the pointer cleared, a second call does nothing, as delete[] accepts null.
    items.data = nullptr;
    items.size = 0;
}

void ApiSelectionManager::getSelection(ApiArray<PinSelection>& pins) {
    std::vector<NodePin*> selected;
    if (ChangeManager* changes = selectionChanges("query the selection")) changes->selectedPins(selected);
    // Pins that their node no longer lists are dropped, so the array can be shorter than
    // selectedPinCount says: 3 selected pins with one unlisted give a size of 2. The block is
    // therefore sized from this second list.
    std::vector<PinSelection> listed;
    for (NodePin* pin : selected) {
        uint32_t index = 0;
        if (pinOrderIndex(*pin, index)) listed.push_back({apiHandle(&pin->node()), index});
    }
    pins.data = new PinSelection[listed.size()];
    pins.size = listed.size();
    for (size_t i = 0; i < listed.size(); ++i) pins.data[i] = listed[i];
}

void ApiSelectionManager::deletePinSelectionArray(ApiArray<PinSelection>& pins) {
    delete[] pins.data;
    pins.data = nullptr;
    pins.size = 0;
}

void ApiSelectionManager::clearSelection() {
    if (ChangeManager* changes = selectionChanges("change the selection")) changes->clearSelection();
}

void ApiSelectionManager::setSelection(const ApiArray<ApiItem*>& items, const ApiArray<PinSelection>& pins,
                                       bool withConnections, bool notifyFlag) {
    std::vector<NodePin*> resolved;
    // An invalid entry costs a log line and is left out, while the rest still applies: of three
    // entries with a bad second one, the first and third are selected.
    for (size_t i = 0; i < pins.size; ++i)
        if (NodePin* pin = resolvedPin(pins.data[i])) resolved.push_back(pin);
    std::vector<NodeItem*> itemList;
    // Items are not filtered as pins are; each handle gives one entry in the list.
    for (size_t i = 0; i < items.size; ++i) itemList.push_back(modelItem(items.data[i]));
    if (ChangeManager* changes = selectionChanges("change the selection"))
        changes->setSelection(itemList, resolved, withConnections, notifyFlag);
}

void ApiSelectionManager::select(const ApiItem& item, bool withConnections, bool notifyFlag) {
    if (ChangeManager* changes = selectionChanges("change the selection"))
        changes->selectItem(itemOf(item), withConnections, notifyFlag);
}

void ApiSelectionManager::select(const PinSelection& pin, bool alsoSelectInputItem) {
    // The pin is resolved before the change manager is fetched, so an invalid entry leaves the
    // selection untouched and logs only its own line.
    NodePin* resolved = resolvedPin(pin);
    if (resolved == nullptr) return;
    if (ChangeManager* changes = selectionChanges("change the selection"))
        changes->selectPin(resolved, alsoSelectInputItem);
}

void ApiSelectionManager::deselect(const ApiItem& item) {
    if (ChangeManager* changes = selectionChanges("change the selection")) changes->deselectItem(itemOf(item));
}

void ApiSelectionManager::deselect(const PinSelection& pin) {
    NodePin* resolved = resolvedPin(pin);
    if (resolved == nullptr) return;
    if (ChangeManager* changes = selectionChanges("change the selection")) changes->deselectPin(resolved);
}

void ApiSelectionManager::swapSelection(const ApiItem& selected, const ApiItem& replacement) {
    if (ChangeManager* changes = selectionChanges("change the selection"))
        changes->swapSelection(itemOf(selected), itemOf(replacement));
}

}  // namespace Veltra
