// Change notification and selection: the one registry through which the node model tells the rest of the
// system what changed, with the node item, time, selection and update observers and the item and pin
// selection.
//
// Every operation may be called from any thread. One recursive lock guards the registry, the observer sets
// and the selection; observers are copied under it and called after it has been released, so a handler may
// call the manager again or wait for another thread. An observer removed during a delivery is not called
// afterwards. stopObserving and the remove*Observer operations wait until no other thread is inside a call
// of that observer (a call the stopping thread is itself inside does not count), so that once they return
// the observer is never called again and may be deleted. Observers are kept in the order in which they
// were first registered; selected items in the order of their item ids.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veltra {

class NodeItem;
class NodeItemOwner;
class NodePin;
class RootNodeGraph;

// One bit per kind of change; a mask is the OR of several bits.
enum ChangeEventType : uint32_t {
    ITEM_ADDED = 1,
    ITEM_DELETE = 2,
    CONNECTION_CHANGED = 4,
    DESTINATION_ADDED = 8,
    PINS_CHANGED = 16,
    ITEM_VALUE_CHANGED = 32,
    ITEM_NAME_CHANGED = 64,
    ITEM_MOVED = 128,
    LINKER_ORDER_CHANGED = 256,
};

// What a node item observer receives; passed by reference and valid only during the call.
struct ChangeEvent {
    ChangeEventType type;   // exactly one bit
    NodeItemOwner* owner;   // set for ITEM_ADDED, ITEM_DELETE and LINKER_ORDER_CHANGED
    NodeItem* item;         // the item the event is about
    NodePin* pin;           // the pin for CONNECTION_CHANGED, the owning pin for ITEM_ADDED
};

// What a time observer receives.
struct TimeChangeEvent {
    enum Kind : int32_t { TIME_CHANGED = 0, INTERVAL_CHANGED = 1, FRAME_RATE_CHANGED = 2 };
    int32_t kind;
    RootNodeGraph* rootGraph;  // null for FRAME_RATE_CHANGED
};

// The name of one event bit, "UNKNOWN_EVENT" for anything else.
const char* changeEventTypeName(uint32_t type);
// The names of the set bits from bit 1 upwards, separated by two blanks; bits above 256 are ignored.
std::string changeEventMaskText(uint32_t mask);

// The observer interfaces have no virtual destructor: concrete observers unregister themselves in their own
// destructors. The manager always calls dispatch(), never the handler directly.
class NodeItemObserver {
public:
    virtual void onNodeItemChange(const ChangeEvent& event, void* userValue) = 0;
    virtual void dispatch(const ChangeEvent& event, void* userValue) { onNodeItemChange(event, userValue); }

protected:
    NodeItemObserver() = default;
    NodeItemObserver(const NodeItemObserver&) = default;
    NodeItemObserver& operator=(const NodeItemObserver&) = default;
    ~NodeItemObserver() = default;
};

// Runs its handler on the message thread. Called from another thread, the sender waits until the handler has
// run; when no message loop can serve the call (no message manager, or the loop is quitting) the handler is
// skipped at once, and a wait longer than messageThreadWaitLimitMs() ends with a logged error.
class MessageThreadNodeItemObserver : public NodeItemObserver {
public:
    void dispatch(const ChangeEvent& event, void* userValue) override;

protected:
    ~MessageThreadNodeItemObserver() = default;
};

class TimeObserver {
public:
    virtual void onTimeChanged(const TimeChangeEvent& event) = 0;
    virtual void dispatch(const TimeChangeEvent& event) { onTimeChanged(event); }

protected:
    TimeObserver() = default;
    TimeObserver(const TimeObserver&) = default;
    TimeObserver& operator=(const TimeObserver&) = default;
    ~TimeObserver() = default;
};

// As MessageThreadNodeItemObserver, for time events.
class MessageThreadTimeObserver : public TimeObserver {
public:
    void dispatch(const TimeChangeEvent& event) override;

protected:
    ~MessageThreadTimeObserver() = default;
};

class SelectionObserver {
public:
    virtual void selectionChanged(bool activate) = 0;

protected:
    SelectionObserver() = default;
    SelectionObserver(const SelectionObserver&) = default;
    SelectionObserver& operator=(const SelectionObserver&) = default;
    ~SelectionObserver() = default;
};

// Base of the graphical selection observers, which override selectionChanged() and are called directly on
// the thread that changed the selection. This default only reports a missing message manager.
class MessageThreadSelectionObserver : public SelectionObserver {
public:
    void selectionChanged(bool activate) override;

protected:
    ~MessageThreadSelectionObserver() = default;
};

class UpdateObserver {
public:
    virtual void update() = 0;

protected:
    UpdateObserver() = default;
    UpdateObserver(const UpdateObserver&) = default;
    UpdateObserver& operator=(const UpdateObserver&) = default;
    ~UpdateObserver() = default;
};

// The longest time a message-thread observer called from another thread waits for the message thread, in
// milliseconds (10,000 by default).
int messageThreadWaitLimitMs();
void setMessageThreadWaitLimitMs(int milliseconds);

// How the change manager sees the structure of the items it is told about. The node model installs its
// implementation with setStandard(); a manager can also be given its own (tests use stand-in items). Null
// arguments never reach these operations unless stated.
class ChangeItemModel {
public:
    virtual ~ChangeItemModel() = default;

    // The process-wide unique id of the item.
    virtual uint32_t itemId(NodeItem* item) const = 0;
    // The item's owner; an ownerless item gives the null owner fallback (which reports it).
    virtual NodeItemOwner* owner(NodeItem* item) const = 0;
    // The owner as a pin, or null when the owner is a graph.
    virtual NodePin* ownerPin(NodeItemOwner* owner) const = 0;
    // The item that receives events about the owner: the node of an owning pin, or the owning graph.
    virtual NodeItem* ownerItem(NodeItemOwner* owner) const = 0;
    // The graph that owns a linker node; a linker not owned by a graph gives the null graph fallback.
    virtual NodeItem* linkerGraph(NodeItem* linker) const = 0;
    // The item itself when it is a node; otherwise (also for null) the null node fallback, reported.
    virtual NodeItem* asNode(NodeItem* item) const = 0;
    // The null item fallback, after reporting the null item.
    virtual NodeItem* nullItem() const = 0;

    virtual bool isNode(NodeItem* item) const = 0;
    virtual bool isLinker(NodeItem* item) const = 0;
    virtual bool isOutputLinker(NodeItem* item) const = 0;

    // The pins a node feeds, in the node's order.
    virtual void destinations(NodeItem* node, std::vector<NodePin*>& pins) const = 0;
    // A graph's output linker nodes, in the graph's order.
    virtual void outputLinkers(NodeItem* graph, std::vector<NodeItem*>& linkers) const = 0;
    // A node's pins, static first, then dynamic.
    virtual void pins(NodeItem* node, std::vector<NodePin*>& pins) const = 0;
    // A node's first pin (first static, else first dynamic); the null pin fallback, reported, when it has none.
    virtual NodePin* firstPin(NodeItem* node) const = 0;

    virtual NodeItem* pinNode(NodePin* pin) const = 0;
    // The item feeding the pin, or null.
    virtual NodeItem* pinSource(NodePin* pin) const = 0;
    // The pin's position among its node's pins.
    virtual uint32_t pinIndex(NodePin* pin) const = 0;

    // The model used by managers built without one; null restores the built-in stand-in, which treats every
    // item as an ownerless graph. Returns the previous model. The model must outlive its use.
    static const ChangeItemModel* setStandard(const ChangeItemModel* model);
    static const ChangeItemModel& standard();
};

class ChangeManager {
public:
    // With a null model the standard one is used, looked up at each call.
    explicit ChangeManager(const ChangeItemModel* model = nullptr);
    ~ChangeManager();
    ChangeManager(const ChangeManager&) = delete;
    ChangeManager& operator=(const ChangeManager&) = delete;

    // Node item observers: one entry per (item, observer) with an event mask and a user value.
    void observeItem(NodeItem* item, NodeItemObserver* observer, uint32_t mask, void* userValue);
    // Observes the chain of linker nodes from start (linkers with the linker triple, the node at the end with
    // the node triple); lastNode receives the first non-linker node, or null when the chain ends at a linker
    // without input. A null observer of a triple registers nothing for that kind.
    void observeThroughLinkers(NodeItem* start, NodeItem*& lastNode, NodeItemObserver* nodeObserver,
                               uint32_t nodeMask, void* nodeUserValue, NodeItemObserver* linkerObserver,
                               uint32_t linkerMask, void* linkerUserValue);
    void stopObservingItem(NodeItem* item, NodeItemObserver* observer);
    void stopObserving(NodeItemObserver* observer);
    bool isObserving(NodeItemObserver* observer) const;
    uint32_t observedEventMask(NodeItem* item, NodeItemObserver* observer) const;

    void addTimeObserver(TimeObserver* observer);
    void removeTimeObserver(TimeObserver* observer);
    void addSelectionObserver(SelectionObserver* observer);
    void removeSelectionObserver(SelectionObserver* observer);
    void addUpdateObserver(UpdateObserver* observer);
    void removeUpdateObserver(UpdateObserver* observer);

    void notifyTimeChanged(const TimeChangeEvent& event);
    void notifyUpdate();
    void notifySelectionChanged(bool activate);

    // Senders; each reports a null argument and sends nothing.
    void sendItemAdded(NodeItem* item);
    void sendItemDeleted(NodeItem* item);
    void sendConnectionChanged(NodePin* pin, NodeItem* newSource);
    void sendPinsChanged(NodeItem* node);
    void sendValueChanged(NodeItem* item);
    void sendNameChanged(NodeItem* item);
    void sendMoved(NodeItem* item);
    void sendLinkerOrderChanged(NodeItem* linker);
    // The common delivery: nothing while the application has no project manager; marks the current project
    // modified, then calls the target's observers whose mask has the event's bit.
    void sendEvent(const ChangeEvent& event, NodeItem* target);

    // Selection.
    void selectItem(NodeItem* item, bool withDestinations, bool activate);
    void deselectItem(NodeItem* item);
    void selectPin(NodePin* pin, bool withSource);
    void deselectPin(NodePin* pin);
    void setSelection(const std::vector<NodeItem*>& items, const std::vector<NodePin*>& pins,
                      bool withDestinations, bool activate);
    void clearSelection();
    void swapSelection(NodeItem* oldItem, NodeItem* newItem);
    bool isItemSelected(NodeItem* item) const;
    bool isPinSelected(NodePin* pin) const;
    size_t selectedItemCount() const;
    size_t selectedPinCount() const;
    void selectedItems(std::vector<NodeItem*>& items) const;
    void selectedPins(std::vector<NodePin*>& pins) const;

private:
    struct State;
    friend class ChangeDelivery;
    const ChangeItemModel& model() const;

    bool addToSelection(NodeItem* item, bool withDestinations);
    bool removeFromSelection(NodeItem* item, bool* withDestinations = nullptr);
    NodeItem* selectedSourceOfPin(NodePin* pin) const;
    bool insertPinEntry(NodePin* pin, NodeItem* node, NodeItem* source);

    const ChangeItemModel* model_;
    std::unique_ptr<State> state_;
};

}  // namespace Veltra
