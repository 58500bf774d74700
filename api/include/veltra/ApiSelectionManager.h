// The application's selection for plug-ins: the selected items (nodes and graphs) and pins, read, changed
// and observed through static members over the change manager. Item lists come in item id order. Arrays
// that getSelection fills belong to the caller until the matching delete call. Observer records stay
// valid and unchanged while registered; their callbacks run on the thread that changed the selection, after
// the change, and may themselves change the selection or the observers.
#ifndef VELTRA_API_SELECTION_MANAGER_H
#define VELTRA_API_SELECTION_MANAGER_H

#include <cstdint>

#include "veltra/ApiTypes.h"

namespace Veltra {

class ApiItem;
class ApiNode;

class VELTRA_API ApiSelectionManager {
public:
    // A pin by its index in the node's pin order (static pins first, dynamic ones after them).
    struct PinSelection {
        ApiNode* node;
        uint32_t pinIndex;
    };

    struct Observer {
        void (*callback)(bool notifyFlag, void* userData);
        void* userData;
    };

    ApiSelectionManager() {}

    static bool isItemSelected(const ApiItem& item);
    // A static pin by id (an id the type lacks is reported), any pin by name, any pin by index (an index
    // past the last pin is reported); false for a pin the node lacks.
    static bool isPinSelected(const ApiNode& node, PinId id);
    static bool isPinSelected(const ApiNode& node, const char* name);
    static bool isPinSelectedIx(const ApiNode& node, unsigned index);
    static size_t selectedItemCount();
    static size_t selectedPinCount();

    // A new array (of length 0 for an empty selection) that the matching delete call frees and resets.
    static void getSelection(ApiArray<ApiItem*>& items);
    static void deleteSelectionArray(ApiArray<ApiItem*>& items);
    // Pins their node no longer lists are left out.
    static void getSelection(ApiArray<PinSelection>& pins);
    static void deletePinSelectionArray(ApiArray<PinSelection>& pins);

    // Pin entries with a null node or an index past the node's last pin are logged and left out.
    static void clearSelection();
    // Notifies every observer with notifyFlag, also when the selection stays as it was.
    static void setSelection(const ApiArray<ApiItem*>& items, const ApiArray<PinSelection>& pins,
                             bool withConnections, bool notifyFlag);
    // withConnections adds the pins the item feeds, which leave again with the item.
    static void select(const ApiItem& item, bool withConnections, bool notifyFlag);
    static void select(const PinSelection& pin, bool alsoSelectInputItem);
    static void deselect(const ApiItem& item);
    static void deselect(const PinSelection& pin);
    // Nothing happens when selected is not selected.
    static void swapSelection(const ApiItem& selected, const ApiItem& replacement);

    // A record added twice is called twice per change; each removal takes one registration away.
    static void addSelectionObserver(Observer& observer);
    static void removeSelectionObserver(Observer& observer);
};

}  // namespace Veltra

#endif  // VELTRA_API_SELECTION_MANAGER_H
