#include "nodes/ChangeManager.h"

#include <atomic>

struct ChangeManager::State {};

const char* changeEventTypeName(uint32_t) { return "UNKNOWN_EVENT"; }
std::string changeEventMaskText(uint32_t) { return {}; }

void MessageThreadNodeItemObserver::dispatch(const ChangeEvent& event, void* userValue) {
    onNodeItemChange(event, userValue);
}
void MessageThreadTimeObserver::dispatch(const TimeChangeEvent& event) { onTimeChanged(event); }
void MessageThreadSelectionObserver::selectionChanged(bool) {}

int messageThreadWaitLimitMs() { return 10000; }
void setMessageThreadWaitLimitMs(int) {}

namespace {

// Until the node model installs its own: every item is an ownerless graph without linkers.
class OpaqueItemModel final : public ChangeItemModel {
public:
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
std::atomic<const ChangeItemModel*> standardModel{nullptr};

}  // namespace

const ChangeItemModel* ChangeItemModel::setStandard(const ChangeItemModel* model) {
    return standardModel.exchange(model);
}

const ChangeItemModel& ChangeItemModel::standard() {
    const ChangeItemModel* model = standardModel.load();
    return model ? *model : opaqueModel;
}

ChangeManager::ChangeManager(const ChangeItemModel* model) : model_(model), state_(std::make_unique<State>()) {}
ChangeManager::~ChangeManager() = default;
const ChangeItemModel& ChangeManager::model() const { return model_ ? *model_ : ChangeItemModel::standard(); }

void ChangeManager::observeItem(NodeItem*, NodeItemObserver*, uint32_t, void*) {}
void ChangeManager::observeThroughLinkers(NodeItem* start, NodeItem*& lastNode, NodeItemObserver*, uint32_t, void*,
                                          NodeItemObserver*, uint32_t, void*) {
    lastNode = start;
}
void ChangeManager::stopObservingItem(NodeItem*, NodeItemObserver*) {}
void ChangeManager::stopObserving(NodeItemObserver*) {}
bool ChangeManager::isObserving(NodeItemObserver*) const { return false; }
uint32_t ChangeManager::observedEventMask(NodeItem*, NodeItemObserver*) const { return 0; }
void ChangeManager::addTimeObserver(TimeObserver*) {}
void ChangeManager::removeTimeObserver(TimeObserver*) {}
void ChangeManager::addSelectionObserver(SelectionObserver*) {}
void ChangeManager::removeSelectionObserver(SelectionObserver*) {}
void ChangeManager::addUpdateObserver(UpdateObserver*) {}
void ChangeManager::removeUpdateObserver(UpdateObserver*) {}
void ChangeManager::notifyTimeChanged(const TimeChangeEvent&) {}
void ChangeManager::notifyUpdate() {}
void ChangeManager::notifySelectionChanged(bool) {}
void ChangeManager::sendItemAdded(NodeItem*) {}
void ChangeManager::sendItemDeleted(NodeItem*) {}
void ChangeManager::sendConnectionChanged(NodePin*, NodeItem*) {}
void ChangeManager::sendPinsChanged(NodeItem*) {}
void ChangeManager::sendValueChanged(NodeItem*) {}
void ChangeManager::sendNameChanged(NodeItem*) {}
void ChangeManager::sendMoved(NodeItem*) {}
void ChangeManager::sendLinkerOrderChanged(NodeItem*) {}
void ChangeManager::sendEvent(const ChangeEvent&, NodeItem*) {}
void ChangeManager::selectItem(NodeItem*, bool, bool) {}
void ChangeManager::deselectItem(NodeItem*) {}
void ChangeManager::selectPin(NodePin*, bool) {}
void ChangeManager::deselectPin(NodePin*) {}
void ChangeManager::setSelection(const std::vector<NodeItem*>&, const std::vector<NodePin*>&, bool, bool) {}
void ChangeManager::clearSelection() {}
void ChangeManager::swapSelection(NodeItem*, NodeItem*) {}
bool ChangeManager::isItemSelected(NodeItem*) const { return false; }
bool ChangeManager::isPinSelected(NodePin*) const { return false; }
size_t ChangeManager::selectedItemCount() const { return 0; }
size_t ChangeManager::selectedPinCount() const { return 0; }
void ChangeManager::selectedItems(std::vector<NodeItem*>& items) const { items.clear(); }
void ChangeManager::selectedPins(std::vector<NodePin*>& pins) const { pins.clear(); }
bool ChangeManager::addToSelection(NodeItem*, bool) { return false; }
bool ChangeManager::removeFromSelection(NodeItem*, bool*) { return false; }
NodeItem* ChangeManager::selectedSourceOfPin(NodePin*) const { return nullptr; }
bool ChangeManager::insertPinEntry(NodePin*, NodeItem*, NodeItem*) { return false; }
