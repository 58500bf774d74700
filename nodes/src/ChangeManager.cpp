/*
 * Delivers change, time, update and selection events to registered observers and keeps the
 * selection of items and pins. A send copies the matching registrations into a pooled list under
 * the registry lock, then checks each one again and calls the observer with the lock released, so
 * handlers may call back into the manager. Message-thread observers pass their handler to the JUCE
 * message loop and wait for it. Serial numbers identify registrations and give the call order.
 * Removing an observer altogether also waits for calls of it in progress on other threads.
 */
#include "nodes/ChangeManager.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include <boost/multi_index/composite_key.hpp>
#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>
#include <juce_events/juce_events.h>

#include "foundation/Log.h"
#include "nodes/ModelServiceSlots.h"
#include "nodes/Project.h"
#include "nodes/RenderTargetManager.h"

namespace Veltra {

namespace bmi = boost::multi_index;

namespace {

constexpr const char* kNullSendItem = "Tried to send change event for null item";

// Until the node model installs its own: every item is an ownerless graph without linkers.
class OpaqueItemModel final : public ChangeItemModel {
public:
    // Drops the four lowest address bits and keeps the next 32, so 0x7f0012345670 becomes
    // 0x01234567. Distant items can share an id, which is one reason why the selection key also
    // holds the full address.
    uint32_t itemId(NodeItem* item) const override {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item) >> 4);
    }
    NodeItemOwner* owner(NodeItem*) const override { return nullptr; }
    NodePin* ownerPin(NodeItemOwner*) const override { return nullptr; }
    NodeItem* ownerItem(NodeItemOwner*) const override { return nullptr; }
    NodeItem* linkerGraph(NodeItem*) const override { return nullptr; }
    NodeItem* asNode(NodeItem*) const override { return nullptr; }
    NodeItem* nullItem() const override { return nullptr; }
    bool isNode(NodeItem*) const override { return false; }
    bool isLinker(NodeItem*) const override { return false; }
    bool isOutputLinker(NodeItem*) const override { return false; }
    void destinations(NodeItem*, std::vector<NodePin*>& pins) const override { pins.clear(); }
    void outputLinkers(NodeItem*, std::vector<NodeItem*>& linkers) const override { linkers.clear(); }
    void pins(NodeItem*, std::vector<NodePin*>& pins) const override { pins.clear(); }
    NodePin* firstPin(NodeItem*) const override { return nullptr; }
    NodeItem* pinNode(NodePin*) const override { return nullptr; }
    NodeItem* pinSource(NodePin*) const override { return nullptr; }
    uint32_t pinIndex(NodePin*) const override { return 0; }
};

const OpaqueItemModel opaqueModel;
// Null means that opaqueModel is in use.
std::atomic<const ChangeItemModel*> standardModel{nullptr};
std::atomic<int> waitLimitMs{10000};

// The position in this table is the bit number of the event type, so a new event needs its name at
// the matching place and a higher loop bound in the two text functions below.
constexpr const char* kEventNames[] = {"ITEM_ADDED",         "ITEM_DELETE",       "CONNECTION_CHANGED",
                                       "DESTINATION_ADDED",  "PINS_CHANGED",      "ITEM_VALUE_CHANGED",
                                       "ITEM_NAME_CHANGED",  "ITEM_MOVED",        "LINKER_ORDER_CHANGED"};

// One call of an observer in progress: the thread that makes it, and whether its handler is handed over to
// the message thread (queued there or running there) meanwhile.
struct ObserverCall {
    const void* observer = nullptr;
    std::thread::id thread;
    bool handedToMessageThread = false;
};

// A registration that a pending message-thread call checks again before it runs its handler.
struct DeliveryTarget {
    const ChangeManager* manager = nullptr;
    bool (*stillRegistered)(const DeliveryTarget&) = nullptr;
    NodeItem* item = nullptr;
    const void* observer = nullptr;
    // Tells a registration from a later one of the same observer address, which gets a new number
    // once the earlier one is gone.
    uint64_t serial = 0;
    uint32_t bit = 0;
    ObserverCall* call = nullptr;
    void (*handOver)(const DeliveryTarget&, bool) = nullptr;
};

// The delivery the manager is making on this thread, read by the message-thread observers.
thread_local const DeliveryTarget* currentDelivery = nullptr;

class ScopedDelivery {
public:
    // Deliveries nest when a handler sends another event on the same thread, so the outer target
    // is remembered and put back.
    explicit ScopedDelivery(const DeliveryTarget& target) : previous_(currentDelivery) { currentDelivery = &target; }
    ~ScopedDelivery() { currentDelivery = previous_; }
    ScopedDelivery(const ScopedDelivery&) = delete;
    ScopedDelivery& operator=(const ScopedDelivery&) = delete;

private:
    const DeliveryTarget* previous_;
};

// Runs handler on the message thread. From another thread it posts the call and waits for it: at once
// nothing when no loop can serve it, and at most the wait limit unless the handler has already started.
template <typename Handler>
void runOnMessageThread(const Handler& handler) {
    juce::MessageManager* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr) {
        logError("JUCE returned a NULL message manager");
        return;
    }
    if (mm->isThisTheMessageThread()) {
        handler();
        return;
    }
    // Once the loop has been told to stop, a posted call might not run, and waiting for it would
    // only use up the limit.
    if (mm->hasStopMessageBeenSent()) return;

    enum class Stage { Posted, Running, Done, Abandoned };
    struct Call {
        std::mutex mutex;
        std::condition_variable done;
        Stage stage = Stage::Posted;
    };
    // Owned by both sides, because a sender that gives up returns while the queued call still
    // exists and later reads its stage.
    auto call = std::make_shared<Call>();
    // Copied because the message thread cannot see this thread's currentDelivery, and because a
    // call that was given up runs after the original target has left the stack.
    const DeliveryTarget target = currentDelivery ? *currentDelivery : DeliveryTarget{};
    // The message thread may stop this observer while the call waits for it: the queued call checks the
    // registration again before it runs, so that thread need not wait for this one.
    struct HandOver {
        const DeliveryTarget& target;
        HandOver(const DeliveryTarget& t, bool handed) : target(t) {
            if (target.handOver) target.handOver(target, handed);
        }
        ~HandOver() {
            if (target.handOver) target.handOver(target, false);
        }
    } handOver(target, true);

    // The handler is captured by reference. That holds because this function returns only after
    // the handler is done or after the stage is Abandoned, in which case the queued call leaves
    // before touching it.
    const bool posted = juce::MessageManager::callAsync([call, target, &handler] {
        {
            // Running and Abandoned are both set under this mutex, and only from Posted, so either
            // the handler starts or the sender gives up, but not both.
            std::lock_guard<std::mutex> lock(call->mutex);
            if (call->stage == Stage::Abandoned) return;
            call->stage = Stage::Running;
        }
        // Reports Done from a destructor so that the early return below, or an exception, also
        // wakes the sender, whose second wait has no time limit.
        struct Finish {
            Call& call;
            ~Finish() {
                {
                    std::lock_guard<std::mutex> lock(call.mutex);
                    call.stage = Stage::Done;
                }
                call.done.notify_all();
            }
        } finish{*call};
        // The observer may have stopped observing, or gone, while the call waited in the queue.
        if (target.stillRegistered != nullptr && !target.stillRegistered(target)) return;
        handler();
    });
    if (!posted) {
        logError("Could not post an observer call to the message thread");
        return;
    }

    std::unique_lock<std::mutex> lock(call->mutex);
    // Read once, so the logged figure is the one that was waited for even if the limit changes
    // meanwhile.
    const int limit = waitLimitMs.load();
    if (call->done.wait_for(lock, std::chrono::milliseconds(limit), [&] { return call->stage == Stage::Done; }))
        return;
    // Still Posted means the handler has not begun, so its references can be dropped. With a limit
    // of 10000, a loop blocked for 12 seconds makes the sender return after 10, and the call does
    // nothing when its turn comes.
    if (call->stage == Stage::Posted) {
        call->stage = Stage::Abandoned;
        lock.unlock();
        logErrorFmt("The message thread did not run an observer within %d ms; the observer was skipped", limit);
        return;
    }
    // The handler has started and still uses the event record: let it finish.
    call->done.wait(lock, [&] { return call->stage == Stage::Done; });
}

// A pool of delivery lists; lists are freed only with the pool.
template <typename T>
class ListPool {
public:
    std::unique_ptr<std::vector<T>> take() {
        if (free_.empty()) return std::make_unique<std::vector<T>>();
        auto list = std::move(free_.back());
        free_.pop_back();
        return list;
    }
    void give(std::unique_ptr<std::vector<T>> list) {
        // Clearing a vector keeps its capacity, so later sends can reuse the memory.
        list->clear();
        free_.push_back(std::move(list));
    }

private:
    std::vector<std::unique_ptr<std::vector<T>>> free_;
};

// An ordered set of observers, kept in the order of their registration serials.
template <typename Observer>
class ObserverSet {
public:
    // Adding an observer again changes nothing: it keeps its place in the order, and no serial is
    // used up.
    bool add(Observer* observer, uint64_t& nextSerial) {
        if (serialOf_.count(observer) != 0) return false;
        const uint64_t serial = nextSerial++;
        serialOf_.emplace(observer, serial);
        bySerial_.emplace(serial, observer);
        return true;
    }
    void remove(Observer* observer) {
        auto it = serialOf_.find(observer);
        if (it == serialOf_.end()) return;
        bySerial_.erase(it->second);
        serialOf_.erase(it);
    }
    // Both must match. An observer that was removed and added again since a list was copied has a
    // new serial, so the old list entry no longer counts.
    bool contains(const void* observer, uint64_t serial) const {
        auto it = bySerial_.find(serial);
        return it != bySerial_.end() && it->second == observer;
    }
    template <typename List>
    void copyTo(List& list) const {
        for (const auto& [serial, observer] : bySerial_) list.push_back({observer, serial});
    }

private:
    std::map<uint64_t, Observer*> bySerial_;
    std::unordered_map<Observer*, uint64_t> serialOf_;
};

// One registration per pair of item and observer. The serial belongs to the observer and is the
// same in its entries for other items.
struct ObserverEntry {
    NodeItem* item;
    NodeItemObserver* observer;
    uint64_t serial;
    uint32_t mask;
    void* userValue;
};

struct ByItem {};
struct BySerial {};

// Entries of one item come out in registration order of their observers.
using ObserverRegistry = bmi::multi_index_container<
    ObserverEntry,
    bmi::indexed_by<bmi::ordered_unique<bmi::tag<ByItem>,
                                        bmi::composite_key<ObserverEntry, bmi::member<ObserverEntry, NodeItem*, &ObserverEntry::item>,
                                                           bmi::member<ObserverEntry, uint64_t, &ObserverEntry::serial>>>,
                    bmi::hashed_non_unique<bmi::tag<BySerial>, bmi::member<ObserverEntry, uint64_t, &ObserverEntry::serial>>>>;

struct PinSelectionEntry {
    NodePin* pin;
    NodeItem* node;
    // Null for a pin that was selected by itself. Otherwise it is the node or output linker whose
    // selection with destinations brought the pin in, and with which the pin is dropped again.
    NodeItem* source;
    // This id and the pin index are taken when the entry is made and form the sort key for
    // selectedPins.
    uint32_t nodeId;
    uint32_t pinIndex;
};

struct ByPin {};
struct ByNode {};
struct BySource {};
struct ByOrder {};

using PinSelection = bmi::multi_index_container<
    PinSelectionEntry,
    bmi::indexed_by<
        bmi::hashed_unique<bmi::tag<ByPin>, bmi::member<PinSelectionEntry, NodePin*, &PinSelectionEntry::pin>>,
        bmi::hashed_non_unique<bmi::tag<ByNode>, bmi::member<PinSelectionEntry, NodeItem*, &PinSelectionEntry::node>>,
        bmi::hashed_non_unique<bmi::tag<BySource>,
                               bmi::member<PinSelectionEntry, NodeItem*, &PinSelectionEntry::source>>,
        bmi::ordered_non_unique<
            bmi::tag<ByOrder>,
            bmi::composite_key<PinSelectionEntry, bmi::member<PinSelectionEntry, uint32_t, &PinSelectionEntry::nodeId>,
                               bmi::member<PinSelectionEntry, uint32_t, &PinSelectionEntry::pinIndex>>>>>;

struct EventDelivery {
    NodeItemObserver* observer;
    uint64_t serial;
};

template <typename Observer>
struct SetDelivery {
    Observer* observer;
    uint64_t serial;
};

}  // namespace

// The selected items are ordered by item id; the address only separates an item from a copy that took over
// its id.
using SelectedKey = std::pair<uint32_t, uintptr_t>;

// The registry lock guards the registrations, the selection and the pools. It is not held while an
// observer is called or while a thread waits for calls to end.
struct ChangeManager::State {
    juce::CriticalSection lock;
    // One counter serves the item, time, selection and update observers, so no two registrations
    // of different observers share a serial.
    uint64_t nextSerial = 1;

    // The observer calls in progress on any thread; guarded by its own mutex, taken after the lock above.
    std::mutex callsMutex;
    // Signalled when a call ends and also when a call is handed to or taken back from the message
    // thread, since both can let a waiting thread go on.
    std::condition_variable callEnded;
    // Points at records inside ScopedCall objects on the stacks of the calling threads; each
    // record removes itself before it goes.
    std::vector<ObserverCall*> calls;

    ObserverRegistry registry;
    // Holds an observer exactly as long as it has at least one entry in the registry, which is
    // what isObserving relies on.
    std::unordered_map<NodeItemObserver*, uint64_t> itemObserverSerials;

    ObserverSet<TimeObserver> timeObservers;
    ObserverSet<SelectionObserver> selectionObservers;
    ObserverSet<UpdateObserver> updateObservers;

    std::map<SelectedKey, std::pair<NodeItem*, bool>> selectedItems;  // item, withDestinations
    PinSelection pins;

    ListPool<EventDelivery> eventPool;
    ListPool<SetDelivery<TimeObserver>> timePool;
    ListPool<SetDelivery<SelectionObserver>> selectionPool;
    ListPool<SetDelivery<UpdateObserver>> updatePool;
};

// What the message-thread observers and the deliveries need of the manager's private state.
class ChangeDelivery {
public:
    // Runs on the message thread just before a queued handler. It also checks the event bit, so
    // narrowing the mask while the call was queued stops the handler as well.
    static bool itemEntryRegistered(const DeliveryTarget& target) {
        ChangeManager::State& state = *target.manager->state_;
        const juce::ScopedLock lock(state.lock);
        auto it = state.registry.get<ByItem>().find(std::make_tuple(target.item, target.serial));
        return it != state.registry.get<ByItem>().end() && it->observer == target.observer &&
               (it->mask & target.bit) != 0;
    }
    static bool timeObserverRegistered(const DeliveryTarget& target) {
        ChangeManager::State& state = *target.manager->state_;
        const juce::ScopedLock lock(state.lock);
        return state.timeObservers.contains(target.observer, target.serial);
    }

    // Records a call of observer made by this thread; made while the registry lock is held, right after the
    // registration was checked, so that a thread that removes the registration afterwards sees the call.
    class ScopedCall {
    public:
        // The list keeps the address of call_, which is why this object can be neither copied nor
        // assigned.
        ScopedCall(ChangeManager::State& state, const void* observer) : state_(state) {
            call_.observer = observer;
            call_.thread = std::this_thread::get_id();
            std::lock_guard<std::mutex> lock(state_.callsMutex);
            state_.calls.push_back(&call_);
        }
        ~ScopedCall() {
            {
                std::lock_guard<std::mutex> lock(state_.callsMutex);
                auto it = std::find(state_.calls.begin(), state_.calls.end(), &call_);
                if (it != state_.calls.end()) state_.calls.erase(it);
            }
            state_.callEnded.notify_all();
        }
        ScopedCall(const ScopedCall&) = delete;
        ScopedCall& operator=(const ScopedCall&) = delete;
        ObserverCall* call() { return &call_; }

    private:
        ChangeManager::State& state_;
        ObserverCall call_;
    };

    // The message thread may already be waiting in waitForCalls when another thread hands its call
    // over. The notification makes it test again and pass, where it would otherwise block the loop
    // that the sender needs.
    static void handOver(const DeliveryTarget& target, bool handed) {
        ChangeManager::State& state = *target.manager->state_;
        {
            std::lock_guard<std::mutex> lock(state.callsMutex);
            target.call->handedToMessageThread = handed;
        }
        state.callEnded.notify_all();
    }

    // Waits until no other thread is inside a call of observer. A call this thread makes itself, or runs for
    // another thread, does not wait; nor does the message thread for a call handed to it and still queued,
    // which checks the registration before it runs.
    static void waitForCalls(ChangeManager::State& state, const void* observer) {
        const std::thread::id self = std::this_thread::get_id();
        juce::MessageManager* mm = juce::MessageManager::getInstanceWithoutCreating();
        const bool onMessageThread = mm != nullptr && mm->isThisTheMessageThread();
        // Only the calls mutex is held, and wait releases it while sleeping. The registry lock
        // must be free here, because the calls being waited for may need it.
        std::unique_lock<std::mutex> lock(state.callsMutex);
        state.callEnded.wait(lock, [&] {
            for (const ObserverCall* call : state.calls) {
                if (call->observer != observer || call->thread == self) continue;
                if (onMessageThread && call->handedToMessageThread) continue;
                return false;
            }
            return true;
        });
    }

    // Borrows a list from a pool under the lock and gives it back under the lock.
    template <typename T>
    class Borrowed {
    public:
        // The lock covers only the taking and the giving back. In between, the list belongs to the
        // borrowing thread alone and is used without it.
        Borrowed(juce::CriticalSection& lock, ListPool<T>& pool) : lock_(lock), pool_(pool) {
            const juce::ScopedLock scoped(lock_);
            list_ = pool_.take();
        }
        ~Borrowed() {
            const juce::ScopedLock scoped(lock_);
            pool_.give(std::move(list_));
        }
        Borrowed(const Borrowed&) = delete;
        Borrowed& operator=(const Borrowed&) = delete;
        std::vector<T>& operator*() { return *list_; }

    private:
        juce::CriticalSection& lock_;
        ListPool<T>& pool_;
        std::unique_ptr<std::vector<T>> list_;
    };

    // The caller holds the registry lock. A second registration for the same item replaces mask
    // and user value rather than merging them.
    static void addEntry(ChangeManager::State& state, NodeItem* item, NodeItemObserver* observer, uint32_t mask,
                         void* userValue) {
        // An observer keeps its first serial for items added later. If A observes X and gets 1, B
        // observes Y and gets 2, and then A observes Y too, events for Y reach A before B.
        auto serialIt = state.itemObserverSerials.find(observer);
        if (serialIt == state.itemObserverSerials.end())
            serialIt = state.itemObserverSerials.emplace(observer, state.nextSerial++).first;
        auto& byItem = state.registry.get<ByItem>();
        auto it = byItem.find(std::make_tuple(item, serialIt->second));
        if (it != byItem.end()) {
            byItem.modify(it, [&](ObserverEntry& entry) {
                entry.mask = mask;
                entry.userValue = userValue;
            });
        } else {
            byItem.insert({item, observer, serialIt->second, mask, userValue});
        }
    }

    // Forgets the serial of an observer that has no entry left.
    static void dropSerialIfUnused(ChangeManager::State& state, NodeItemObserver* observer, uint64_t serial) {
        if (state.registry.get<BySerial>().count(serial) == 0) state.itemObserverSerials.erase(observer);
    }

    static void eraseEntriesOfItem(ChangeManager::State& state, NodeItem* item) {
        auto& byItem = state.registry.get<ByItem>();
        auto range = byItem.equal_range(std::make_tuple(item));
        // Observers and serials are copied out first, because erasing the range destroys the
        // entries they are read from.
        std::vector<std::pair<NodeItemObserver*, uint64_t>> observers;
        for (auto it = range.first; it != range.second; ++it) observers.emplace_back(it->observer, it->serial);
        byItem.erase(range.first, range.second);
        for (const auto& [observer, serial] : observers) dropSerialIfUnused(state, observer, serial);
    }
};

// Matches a single bit: 4 is 1 << 2 and gives CONNECTION_CHANGED. Zero, a combination such as 5,
// or a bit above the ninth gives UNKNOWN_EVENT.
const char* changeEventTypeName(uint32_t type) {
    for (uint32_t i = 0; i < 9; ++i)
        if (type == (1u << i)) return kEventNames[i];
    return "UNKNOWN_EVENT";
}

// Names come in bit order with two spaces between them, so 5 gives "ITEM_ADDED
// CONNECTION_CHANGED". Bits without a name are left out, and a zero mask gives an empty text.
std::string changeEventMaskText(uint32_t mask) {
    std::string text;
    for (uint32_t i = 0; i < 9; ++i) {
        if ((mask & (1u << i)) == 0) continue;
        if (!text.empty()) text += "  ";
        text += kEventNames[i];
    }
    return text;
}

void MessageThreadNodeItemObserver::dispatch(const ChangeEvent& event, void* userValue) {
    // Capturing by reference is enough, since runOnMessageThread does not return while the handler
    // can still run.
    runOnMessageThread([&] { onNodeItemChange(event, userValue); });
}

void MessageThreadTimeObserver::dispatch(const TimeChangeEvent& event) {
    runOnMessageThread([&] { onTimeChanged(event); });
}

void MessageThreadSelectionObserver::selectionChanged(bool) {
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        logError("JUCE returned a NULL message manager");
}

int messageThreadWaitLimitMs() { return waitLimitMs.load(); }
void setMessageThreadWaitLimitMs(int milliseconds) { waitLimitMs.store(milliseconds); }

// Returns the model that was in place, so a caller can restore it; null brings back the opaque
// model. The pointer is not owned, so the model has to outlive its use.
const ChangeItemModel* ChangeItemModel::setStandard(const ChangeItemModel* model) {
    return standardModel.exchange(model);
}

const ChangeItemModel& ChangeItemModel::standard() {
    const ChangeItemModel* model = standardModel.load();
    return model ? *model : opaqueModel;
}

ChangeManager::ChangeManager(const ChangeItemModel* model) : model_(model), state_(std::make_unique<State>()) {}

// Defined here because destroying the unique_ptr needs the complete State type.
ChangeManager::~ChangeManager() = default;

// Resolved on each use, so a manager built without a model follows a standard model that is
// installed later.
const ChangeItemModel& ChangeManager::model() const { return model_ ? *model_ : ChangeItemModel::standard(); }

// ---- Node item observers ----

void ChangeManager::observeItem(NodeItem* item, NodeItemObserver* observer, uint32_t mask, void* userValue) {
    if (item == nullptr) {
        logError("Tried to observe an invalid item handle");
        return;
    }
    if (observer == nullptr) {
        logError("Tried to observe an item with a null observer");
        return;
    }
    const juce::ScopedLock lock(state_->lock);
    ChangeDelivery::addEntry(*state_, item, observer, mask, userValue);
}

// Follows the source of the first pin from linker to linker until something else is reached. For
// linker L1 fed by L2 fed by node N, L1 and L2 get the linker observer, N gets the node observer
// and lastNode becomes N. An unconnected linker ends the walk with lastNode null.
void ChangeManager::observeThroughLinkers(NodeItem* start, NodeItem*& lastNode, NodeItemObserver* nodeObserver,
                                          uint32_t nodeMask, void* nodeUserValue, NodeItemObserver* linkerObserver,
                                          uint32_t linkerMask, void* linkerUserValue) {
    // Held over the whole walk, so another thread's send sees either none or all of these
    // registrations.
    const juce::ScopedLock lock(state_->lock);
    const ChangeItemModel& items = model();
    lastNode = start;
    NodeItem* current = start;
    while (current != nullptr) {
        NodeItem* node = items.asNode(current);
        const bool linker = node != nullptr && items.isLinker(node);
        NodeItemObserver* observer = linker ? linkerObserver : nodeObserver;
        // Either observer may be null; its items are then passed through without a registration.
        if (observer != nullptr && node != nullptr)
            ChangeDelivery::addEntry(*state_, node, observer, linker ? linkerMask : nodeMask,
                                     linker ? linkerUserValue : nodeUserValue);
        if (!linker) return;
        NodePin* pin = items.firstPin(node);
        current = pin ? items.pinSource(pin) : nullptr;
        lastNode = current;
    }
}

// Drops one item only and, unlike stopObserving, does not wait for a call that is already running.
// An observer that was not registered for the item is ignored.
void ChangeManager::stopObservingItem(NodeItem* item, NodeItemObserver* observer) {
    if (item == nullptr) {
        logError("Tried to stop observing a null item");
        return;
    }
    const juce::ScopedLock lock(state_->lock);
    auto serialIt = state_->itemObserverSerials.find(observer);
    if (serialIt == state_->itemObserverSerials.end()) return;
    const uint64_t serial = serialIt->second;
    auto& byItem = state_->registry.get<ByItem>();
    auto it = byItem.find(std::make_tuple(item, serial));
    if (it == byItem.end()) return;
    byItem.erase(it);
    ChangeDelivery::dropSerialIfUnused(*state_, observer, serial);
}

// Removes the observer from all items and then waits, so that after the return no other thread is
// inside a call of it made by this manager, apart from the handed-over calls that the message
// thread does not wait for.
void ChangeManager::stopObserving(NodeItemObserver* observer) {
    {
        const juce::ScopedLock lock(state_->lock);
        auto serialIt = state_->itemObserverSerials.find(observer);
        if (serialIt != state_->itemObserverSerials.end()) {
            state_->registry.get<BySerial>().erase(serialIt->second);
            state_->itemObserverSerials.erase(serialIt);
        }
    }
    // Outside the lock, since a running handler may need the lock to finish. It waits even when
    // nothing was registered, because an entry removed earlier through stopObservingItem can still
    // have a call in progress.
    ChangeDelivery::waitForCalls(*state_, observer);
}

bool ChangeManager::isObserving(NodeItemObserver* observer) const {
    const juce::ScopedLock lock(state_->lock);
    return state_->itemObserverSerials.count(observer) != 0;
}

uint32_t ChangeManager::observedEventMask(NodeItem* item, NodeItemObserver* observer) const {
    // Null stands for the model's null item here. The answer is zero when the observer has no
    // entry for the item.
    if (item == nullptr) item = model().nullItem();
    const juce::ScopedLock lock(state_->lock);
    auto serialIt = state_->itemObserverSerials.find(observer);
    if (serialIt == state_->itemObserverSerials.end()) return 0;
    auto& byItem = state_->registry.get<ByItem>();
    auto it = byItem.find(std::make_tuple(item, serialIt->second));
    return it == byItem.end() ? 0 : it->mask;
}

// ---- Time, selection and update observers ----

void ChangeManager::addTimeObserver(TimeObserver* observer) {
    if (observer == nullptr) return;
    const juce::ScopedLock lock(state_->lock);
    // A repeated add has no effect, so one remove is enough however often the observer was added.
    state_->timeObservers.add(observer, state_->nextSerial);
}

void ChangeManager::removeTimeObserver(TimeObserver* observer) {
    {
        const juce::ScopedLock lock(state_->lock);
        state_->timeObservers.remove(observer);
    }
    // The registration is already gone at this point, so no new call can start from it while the
    // thread waits for the running ones.
    ChangeDelivery::waitForCalls(*state_, observer);
}

void ChangeManager::addSelectionObserver(SelectionObserver* observer) {
    if (observer == nullptr) return;
    const juce::ScopedLock lock(state_->lock);
    state_->selectionObservers.add(observer, state_->nextSerial);
}

void ChangeManager::removeSelectionObserver(SelectionObserver* observer) {
    {
        const juce::ScopedLock lock(state_->lock);
        state_->selectionObservers.remove(observer);
    }
    ChangeDelivery::waitForCalls(*state_, observer);
}

void ChangeManager::addUpdateObserver(UpdateObserver* observer) {
    if (observer == nullptr) {
        logError("invalid UpdateObserver");
        return;
    }
    const juce::ScopedLock lock(state_->lock);
    state_->updateObservers.add(observer, state_->nextSerial);
}

void ChangeManager::removeUpdateObserver(UpdateObserver* observer) {
    {
        const juce::ScopedLock lock(state_->lock);
        state_->updateObservers.remove(observer);
    }
    ChangeDelivery::waitForCalls(*state_, observer);
}

// ---- Notifications ----

void ChangeManager::notifyTimeChanged(const TimeChangeEvent& event) {
    // The loop works on a copy, so observers may be added or removed by handlers and by other
    // threads. One added during the loop is first called for the next event.
    ChangeDelivery::Borrowed<SetDelivery<TimeObserver>> list(state_->lock, state_->timePool);
    {
        const juce::ScopedLock lock(state_->lock);
        state_->timeObservers.copyTo(*list);
    }
    for (const auto& [observer, serial] : *list) {
        // Created empty out here so that it can be filled under the lock and still last until the
        // observer's call has returned.
        std::optional<ChangeDelivery::ScopedCall> call;
        {
            const juce::ScopedLock lock(state_->lock);
            // Check and call record happen under one lock. A remover therefore either comes first,
            // and the observer is skipped, or comes later, finds the record and waits.
            if (!state_->timeObservers.contains(observer, serial)) continue;
            call.emplace(*state_, observer);
        }
        // The event bit is zero because time observers have no mask. The target must stay in this
        // frame, as ScopedDelivery stores only its address.
        DeliveryTarget target{this,   &ChangeDelivery::timeObserverRegistered, nullptr, observer, serial, 0,
                              call->call(), &ChangeDelivery::handOver};
        const ScopedDelivery delivery(target);
        observer->dispatch(event);
    }
}

void ChangeManager::notifyUpdate() {
    // Same copy, check and record steps as for time events, but update() is called without setting
    // a delivery target for it.
    ChangeDelivery::Borrowed<SetDelivery<UpdateObserver>> list(state_->lock, state_->updatePool);
    {
        const juce::ScopedLock lock(state_->lock);
        state_->updateObservers.copyTo(*list);
    }
    for (const auto& [observer, serial] : *list) {
        std::optional<ChangeDelivery::ScopedCall> call;
        {
            const juce::ScopedLock lock(state_->lock);
            if (!state_->updateObservers.contains(observer, serial)) continue;
            call.emplace(*state_, observer);
        }
        observer->update();
    }
}

// Must be called with the registry lock released, as the selection methods below do, because
// observers run from here and commonly read the selection back.
void ChangeManager::notifySelectionChanged(bool activate) {
    ChangeDelivery::Borrowed<SetDelivery<SelectionObserver>> list(state_->lock, state_->selectionPool);
    {
        const juce::ScopedLock lock(state_->lock);
        state_->selectionObservers.copyTo(*list);
    }
    for (const auto& [observer, serial] : *list) {
        std::optional<ChangeDelivery::ScopedCall> call;
        {
            const juce::ScopedLock lock(state_->lock);
            if (!state_->selectionObservers.contains(observer, serial)) continue;
            call.emplace(*state_, observer);
        }
        observer->selectionChanged(activate);
    }
}

// ---- Senders ----

void ChangeManager::sendEvent(const ChangeEvent& event, NodeItem* target) {
    if (target == nullptr) {
        logError(kNullSendItem);
        return;
    }
    ProjectManager* projects = ModelServiceSlots::projectManager();
    // Without a project manager the event reaches nobody. A manager without a current project only
    // skips the modified mark.
    if (projects == nullptr) return;
    // Marks the project before observers are called, so they already find it modified. The test
    // keeps later events from marking it again.
    if (Project* project = projects->currentProject(); project != nullptr && !project->isModified())
        project->markModified(target);

    ChangeDelivery::Borrowed<EventDelivery> list(state_->lock, state_->eventPool);
    {
        const juce::ScopedLock lock(state_->lock);
        // Searching with the item alone uses the first part of the composite key and yields that
        // item's entries in serial order.
        auto range = state_->registry.get<ByItem>().equal_range(std::make_tuple(target));
        for (auto it = range.first; it != range.second; ++it)
            if ((it->mask & event.type) != 0) (*list).push_back({it->observer, it->serial});
    }
    for (const auto& [observer, serial] : *list) {
        void* userValue = nullptr;
        std::optional<ChangeDelivery::ScopedCall> call;
        {
            // An observer removed, or no longer interested, since the list was made is skipped.
            const juce::ScopedLock lock(state_->lock);
            auto& byItem = state_->registry.get<ByItem>();
            auto it = byItem.find(std::make_tuple(target, serial));
            if (it == byItem.end() || it->observer != observer || (it->mask & event.type) == 0) continue;
            // Read now rather than when the list was made, so a user value replaced by an earlier
            // handler is the one passed on.
            userValue = it->userValue;
            call.emplace(*state_, observer);
        }
        DeliveryTarget delivery{this,         &ChangeDelivery::itemEntryRegistered, target, observer, serial,
                                static_cast<uint32_t>(event.type), call->call(), &ChangeDelivery::handOver};
        const ScopedDelivery scoped(delivery);
        observer->dispatch(event, userValue);
    }
}

void ChangeManager::sendItemAdded(NodeItem* item) {
    if (item == nullptr) {
        logError(kNullSendItem);
        return;
    }
    const ChangeItemModel& items = model();
    NodeItemOwner* owner = items.owner(item);
    const ChangeEvent event{ITEM_ADDED, owner, item, items.ownerPin(owner)};
    // Goes to those who observe the item's owner, not the new item. If the model names no owner
    // item, sendEvent logs it and delivers nothing.
    sendEvent(event, items.ownerItem(owner));
}

void ChangeManager::sendItemDeleted(NodeItem* item) {
    if (item == nullptr) {
        logError(kNullSendItem);
        return;
    }
    const ChangeItemModel& items = model();
    const ChangeEvent event{ITEM_DELETE, items.owner(item), item, nullptr};
    // Sent while the entries still exist, since the cleanup below removes those of the very
    // observers that want to hear of the deletion.
    sendEvent(event, item);

    // The entries go even when no event could be delivered, so that nothing refers to the deleted item.
    bool notify = false;
    {
        const juce::ScopedLock lock(state_->lock);
        ChangeDelivery::eraseEntriesOfItem(*state_, item);
        if (!state_->selectedItems.empty()) notify = removeFromSelection(item);
        // The erase stands left of the || so that it runs even when notify is already true.
        if (!state_->pins.empty() && items.isNode(item)) notify = state_->pins.get<ByNode>().erase(item) > 0 || notify;
    }
    if (notify) notifySelectionChanged(false);
}

// Tells the observers of the pin's node, then those of the new source if there is one, and last
// brings the pin selection in line. The selection step reads the source from the model and not
// from newSource, so the model must already show the new connection.
void ChangeManager::sendConnectionChanged(NodePin* pin, NodeItem* newSource) {
    if (pin == nullptr) {
        logError(kNullSendItem);
        return;
    }
    const ChangeItemModel& items = model();
    NodeItem* node = items.pinNode(pin);
    sendEvent(ChangeEvent{CONNECTION_CHANGED, nullptr, node, pin}, node);
    if (newSource != nullptr) sendEvent(ChangeEvent{DESTINATION_ADDED, nullptr, newSource, nullptr}, newSource);

    bool notify = false;
    {
        const juce::ScopedLock lock(state_->lock);
        if (state_->selectedItems.empty()) return;
        auto& byPin = state_->pins.get<ByPin>();
        auto it = byPin.find(pin);
        NodeItem* source = selectedSourceOfPin(pin);
        // A pin that now hangs on an item selected with destinations joins the selection. If it
        // was there through its old source, it moves to the new one or drops out. A pin selected
        // by itself, with a null source, stays as it is.
        if (it == byPin.end()) {
            if (source != nullptr) notify = insertPinEntry(pin, node, source);
        } else if (it->source != nullptr) {
            if (source != nullptr)
                byPin.modify(it, [&](PinSelectionEntry& entry) { entry.source = source; });
            else
                byPin.erase(it);
            notify = true;
        }
    }
    if (notify) notifySelectionChanged(false);
}

void ChangeManager::sendPinsChanged(NodeItem* node) {
    if (node == nullptr) {
        logError(kNullSendItem);
        return;
    }
    sendEvent(ChangeEvent{PINS_CHANGED, nullptr, node, nullptr}, node);

    bool notify = false;
    {
        const juce::ScopedLock lock(state_->lock);
        if (state_->pins.empty()) return;
        // Removes the node's entries by node, without touching the pins they name. Pins selected
        // by themselves go too; only those fed by an item selected with destinations come back
        // below.
        notify = state_->pins.get<ByNode>().erase(node) > 0;
        if (!state_->selectedItems.empty()) {
            std::vector<NodePin*> pins;
            model().pins(node, pins);
            for (NodePin* pin : pins) {
                if (NodeItem* source = selectedSourceOfPin(pin)) {
                    insertPinEntry(pin, node, source);
                    notify = true;
                }
            }
        }
    }
    if (notify) notifySelectionChanged(false);
}

void ChangeManager::sendValueChanged(NodeItem* item) {
    if (item == nullptr) {
        logError(kNullSendItem);
        return;
    }
    sendEvent(ChangeEvent{ITEM_VALUE_CHANGED, nullptr, item, nullptr}, item);
}

void ChangeManager::sendNameChanged(NodeItem* item) {
    if (item == nullptr) {
        logError(kNullSendItem);
        return;
    }
    sendEvent(ChangeEvent{ITEM_NAME_CHANGED, nullptr, item, nullptr}, item);
}

void ChangeManager::sendMoved(NodeItem* item) {
    if (item == nullptr) {
        logError(kNullSendItem);
        return;
    }
    sendEvent(ChangeEvent{ITEM_MOVED, nullptr, item, nullptr}, item);
}

void ChangeManager::sendLinkerOrderChanged(NodeItem* linker) {
    if (linker == nullptr) {
        logError(kNullSendItem);
        return;
    }
    const ChangeItemModel& items = model();
    // Delivered to the observers of the graph that the linker belongs to, while the event itself
    // names the linker.
    sendEvent(ChangeEvent{LINKER_ORDER_CHANGED, items.owner(linker), linker, nullptr}, items.linkerGraph(linker));
}

// ---- Selection ----

namespace {

// The id comes first, so items come out in id order whatever order they were selected in: ids 7
// and 3 are listed as 3, 7.
SelectedKey selectedKey(const ChangeItemModel& items, NodeItem* item) {
    return {items.itemId(item), reinterpret_cast<uintptr_t>(item)};
}

}  // namespace

// The caller holds the registry lock. An existing entry is left untouched, so a pin first selected
// by itself keeps its null source when its source item is selected later, and it survives that
// item's deselection.
bool ChangeManager::insertPinEntry(NodePin* pin, NodeItem* node, NodeItem* source) {
    auto& byPin = state_->pins.get<ByPin>();
    if (byPin.find(pin) != byPin.end()) return false;
    const ChangeItemModel& items = model();
    byPin.insert({pin, node, source, node ? items.itemId(node) : 0, items.pinIndex(pin)});
    return true;
}

// The caller holds the registry lock. Returns whether an item or pin was added; a new value of
// withDestinations on an item already selected is stored but does not count by itself.
bool ChangeManager::addToSelection(NodeItem* item, bool withDestinations) {
    const ChangeItemModel& items = model();
    bool changed = false;
    auto [it, inserted] = state_->selectedItems.try_emplace(selectedKey(items, item), item, withDestinations);
    if (inserted)
        changed = true;
    else
        it->second.second = withDestinations;
    if (!withDestinations) return changed;

    std::vector<NodePin*> pins;
    if (items.isNode(item)) {
        items.destinations(item, pins);
        for (NodePin* pin : pins) changed = insertPinEntry(pin, items.pinNode(pin), item) || changed;
    } else {
        // An item that is not a node feeds others through its output linkers, so each linker, not
        // the item, is recorded as the source of its pins.
        std::vector<NodeItem*> linkers;
        items.outputLinkers(item, linkers);
        for (NodeItem* linker : linkers) {
            items.destinations(linker, pins);
            for (NodePin* pin : pins) changed = insertPinEntry(pin, items.pinNode(pin), linker) || changed;
        }
    }
    return changed;
}

// The caller holds the registry lock. The result tells whether the item itself was selected, and
// withDestinations is written only in that case, so callers must set it beforehand.
bool ChangeManager::removeFromSelection(NodeItem* item, bool* withDestinations) {
    const ChangeItemModel& items = model();
    auto& bySource = state_->pins.get<BySource>();
    auto it = state_->selectedItems.find(selectedKey(items, item));
    if (it != state_->selectedItems.end()) {
        const bool flag = it->second.second;
        if (withDestinations) *withDestinations = flag;
        state_->selectedItems.erase(it);
        // Takes along the pins that came in through this item. Pins selected by themselves have a
        // null source and are not matched.
        if (flag) {
            if (items.isNode(item)) {
                bySource.erase(item);
            } else {
                std::vector<NodeItem*> linkers;
                items.outputLinkers(item, linkers);
                for (NodeItem* linker : linkers) bySource.erase(linker);
            }
        }
        return true;
    }
    // An output linker can be the source of selected pins while only its graph is selected, so its
    // pins are dropped although the linker itself was not found.
    if (items.isOutputLinker(item)) bySource.erase(item);
    return false;
}

// The selection lists the graph, but pin entries name the linker. If graph G is selected with
// destinations and its output linker L feeds the pin, the lookup uses G and the result is L. Null
// means that no item selected with destinations feeds the pin.
NodeItem* ChangeManager::selectedSourceOfPin(NodePin* pin) const {
    const ChangeItemModel& items = model();
    NodeItem* source = items.pinSource(pin);
    if (source == nullptr) return nullptr;
    NodeItem* selected = items.isOutputLinker(source) ? items.linkerGraph(source) : source;
    if (selected == nullptr) return nullptr;
    auto it = state_->selectedItems.find(selectedKey(items, selected));
    return it != state_->selectedItems.end() && it->second.second ? source : nullptr;
}

void ChangeManager::selectItem(NodeItem* item, bool withDestinations, bool activate) {
    if (item == nullptr) {
        logError("Tried to access null item");
        return;
    }
    bool changed;
    {
        const juce::ScopedLock lock(state_->lock);
        changed = addToSelection(item, withDestinations);
    }
    if (changed) notifySelectionChanged(activate);
}

void ChangeManager::deselectItem(NodeItem* item) {
    if (item == nullptr) {
        logError("Tried to access null item");
        return;
    }
    bool wasSelected;
    {
        const juce::ScopedLock lock(state_->lock);
        wasSelected = removeFromSelection(item);
    }
    if (wasSelected) notifySelectionChanged(false);
}

// With withSource, the item feeding the pin is selected too, without its other destinations. An
// item already selected keeps its own destinations setting.
void ChangeManager::selectPin(NodePin* pin, bool withSource) {
    if (pin == nullptr) {
        logError("Tried to access null node pin");
        return;
    }
    const ChangeItemModel& items = model();
    bool changed;
    {
        const juce::ScopedLock lock(state_->lock);
        NodeItem* node = items.pinNode(pin);
        changed = insertPinEntry(pin, node, nullptr);
        if (withSource) {
            if (NodeItem* source = items.pinSource(pin)) {
                NodeItem* selected = items.isOutputLinker(source) ? items.linkerGraph(source) : source;
                if (selected != nullptr)
                    changed = state_->selectedItems.try_emplace(selectedKey(items, selected), selected, false).second ||
                              changed;
            }
        }
        // Nothing was added, so the pin was selected before. Clearing its source makes it a
        // selection of its own, which stays when the source item is deselected. Observers are not
        // told, as the selected pins are the same.
        if (!changed) {
            auto& byPin = state_->pins.get<ByPin>();
            auto it = byPin.find(pin);
            if (it != byPin.end()) byPin.modify(it, [](PinSelectionEntry& entry) { entry.source = nullptr; });
        }
    }
    if (changed) notifySelectionChanged(false);
}

// The item feeding the pin stays selected, as do its other destinations.
void ChangeManager::deselectPin(NodePin* pin) {
    bool erased;
    {
        const juce::ScopedLock lock(state_->lock);
        erased = state_->pins.get<ByPin>().erase(pin) > 0;
    }
    if (erased) notifySelectionChanged(false);
}

// Replaces the whole selection under one lock, so other threads do not see it half built. Null
// entries are logged and skipped, and observers are told even if the result equals the old
// selection.
void ChangeManager::setSelection(const std::vector<NodeItem*>& items, const std::vector<NodePin*>& pins,
                                 bool withDestinations, bool activate) {
    {
        const juce::ScopedLock lock(state_->lock);
        state_->selectedItems.clear();
        state_->pins.clear();
        // Pins go in before items so that they get a null source. In the other order, a pin that
        // is also a destination of a listed item would be recorded as brought in by that item.
        for (NodePin* pin : pins) {
            if (pin == nullptr) {
                logError("Tried to access null node pin");
                continue;
            }
            insertPinEntry(pin, model().pinNode(pin), nullptr);
        }
        for (NodeItem* item : items) {
            if (item == nullptr) {
                logError("Tried to access null item");
                continue;
            }
            addToSelection(item, withDestinations);
        }
    }
    notifySelectionChanged(activate);
}

void ChangeManager::clearSelection() {
    bool anything;
    {
        const juce::ScopedLock lock(state_->lock);
        anything = !state_->selectedItems.empty() || !state_->pins.empty();
        state_->selectedItems.clear();
        state_->pins.clear();
    }
    if (anything) notifySelectionChanged(false);
}

// Hands the old item's place and its destinations setting to the new one. If the old item was not
// selected, nothing happens at all, and the render target manager is not told either.
void ChangeManager::swapSelection(NodeItem* oldItem, NodeItem* newItem) {
    if (oldItem == nullptr || newItem == nullptr) {
        logError("Tried to access null item");
        return;
    }
    {
        const juce::ScopedLock lock(state_->lock);
        if (state_->selectedItems.empty()) return;
        bool withDestinations = false;
        if (!removeFromSelection(oldItem, &withDestinations)) return;
        addToSelection(newItem, withDestinations);
    }
    notifySelectionChanged(false);
    if (RenderTargetManager* renderTargets = ModelServiceSlots::renderTargetManager())
        renderTargets->onItemReplaced(oldItem, newItem);
}

bool ChangeManager::isItemSelected(NodeItem* item) const {
    if (item == nullptr) return false;
    const juce::ScopedLock lock(state_->lock);
    // The key includes the address, so a copy with the same id as a selected item does not count
    // as selected.
    return state_->selectedItems.count(selectedKey(model(), item)) != 0;
}

bool ChangeManager::isPinSelected(NodePin* pin) const {
    const juce::ScopedLock lock(state_->lock);
    return state_->pins.get<ByPin>().count(pin) != 0;
}

size_t ChangeManager::selectedItemCount() const {
    const juce::ScopedLock lock(state_->lock);
    return state_->selectedItems.size();
}

size_t ChangeManager::selectedPinCount() const {
    const juce::ScopedLock lock(state_->lock);
    return state_->pins.size();
}

void ChangeManager::selectedItems(std::vector<NodeItem*>& items) const {
    items.clear();
    const juce::ScopedLock lock(state_->lock);
    for (const auto& [key, entry] : state_->selectedItems) items.push_back(entry.first);
}

void ChangeManager::selectedPins(std::vector<NodePin*>& pins) const {
    pins.clear();
    const juce::ScopedLock lock(state_->lock);
    // Sorted by node id, then pin index: pins recorded as (5,0), (2,1) and (2,0) come out as
    // (2,0), (2,1), (5,0).
    for (const PinSelectionEntry& entry : state_->pins.get<ByOrder>()) pins.push_back(entry.pin);
}

}  // namespace Veltra
