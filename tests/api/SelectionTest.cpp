// ApiSelectionManager: item order, pin entries, observers added twice, removed from their own callbacks and
// racing a worker's notifications.
#include <atomic>
#include <thread>
#include <vector>

#include "ApiFixtures.h"
#include "testsupport/LogCapture.h"
#include "veltra/ApiSelectionManager.h"

namespace Veltra::apitest {
namespace {

using Selection = ApiSelectionManager;

// Drives the static selection manager with the nodes of a small scene and checks its lists, its
// handling of invalid pin entries and its notifications. Counter and SelfRemover carry their own
// observer record, whose data pointer leads back to the object, so that a static callback can act
// on it; the same record is what a removal takes. The selection outlives a single test, so
// observers are removed before their objects go and TearDown empties the selection.
struct Counter {
    Selection::Observer record{&Counter::count, this};
    std::atomic<int> calls{0};
    static void count(bool, void* self) { ++static_cast<Counter*>(self)->calls; }
};

class SelectionTest : public ApiSceneTest {
protected:
    Node* one = node(NT_FLOAT, "one");
    Node* two = node(NT_FLOAT, "two");
    Node* three = node(NT_FLOAT, "three");
    Node* mix = node(NT_MAT_MIX, "mix", nullptr, 0, true);

    // Runs while the scene still exists, so no handle of this scene's nodes stays selected for the
    // next test.
    void TearDown() override { Selection::clearSelection(); }
    static const ApiItem& item(NodeItem* i) { return *handle(i); }
    static ApiNode* apiNode(Node* n) { return apiHandle(n); }
};

TEST_F(SelectionTest, ItemsListByIdWhateverTheOrderOfSelection) {
    ApiArray<ApiItem*> items;
    Selection::getSelection(items);
    // Even an empty selection gives an array to hand back, with a non-null data pointer; the
    // delete call is what sets it to null.
    EXPECT_NE(items.data, nullptr);
    EXPECT_EQ(items.size, 0u);
    Selection::deleteSelectionArray(items);

    Selection::select(item(three), false, false);
    Selection::select(item(one), false, false);
    Selection::select(item(two), false, false);
    EXPECT_EQ(Selection::selectedItemCount(), 3u);
    Selection::getSelection(items);
    EXPECT_EQ(std::vector<ApiItem*>(items.data, items.data + items.size), inIdOrder({three, one, two}));
    Selection::deleteSelectionArray(items);
    EXPECT_EQ(items.data, nullptr);
    EXPECT_EQ(items.size, 0u);
}

TEST_F(SelectionTest, PinEntriesPastTheLastPinChangeNothing) {
    const uint32_t pins = mix->pinCount();
    testsupport::LogCapture log;
    // Pin indices run from 0 to pins - 1, so pins is the first invalid one; this entry and the
    // null node give one log line each.
    Selection::select(Selection::PinSelection{apiNode(mix), pins}, false);
    Selection::select(Selection::PinSelection{nullptr, 0}, false);
    EXPECT_EQ(log.count("passed in invalid pin selection!"), 2);
    EXPECT_EQ(Selection::selectedPinCount(), 0u);

    Selection::select(Selection::PinSelection{apiNode(mix), pins - 1}, false);
    ApiArray<Selection::PinSelection> selected;
    Selection::getSelection(selected);
    ASSERT_EQ(selected.size, 1u);
    EXPECT_EQ(selected.data[0].node, apiNode(mix));
    EXPECT_EQ(selected.data[0].pinIndex, pins - 1);
    EXPECT_TRUE(Selection::isPinSelectedIx(*apiNode(mix), selected.data[0].pinIndex));
    EXPECT_TRUE(Selection::isPinSelected(*apiNode(mix), mix->pinIx(pins - 1)->name()));
    Selection::deletePinSelectionArray(selected);

    log.clear();
    EXPECT_FALSE(Selection::isPinSelected(*apiNode(mix), "no such pin"));
    EXPECT_TRUE(log.lines().empty());
    Selection::deselect(Selection::PinSelection{apiNode(mix), pins});
    EXPECT_EQ(Selection::selectedPinCount(), 1u);
}

TEST_F(SelectionTest, ObserversRunOncePerRegistrationAndOnlyOnChanges) {
    Counter counter;
    Selection::addSelectionObserver(counter.record);
    Selection::addSelectionObserver(counter.record);
    Selection::select(item(one), false, true);
    EXPECT_EQ(counter.calls, 2);
    Selection::removeSelectionObserver(counter.record);
    Selection::select(item(two), false, true);
    // One of two registrations is left, so this change adds one call: 2 + 1 = 3.
    EXPECT_EQ(counter.calls, 3);
    Selection::clearSelection();
    EXPECT_EQ(counter.calls, 4);
    Selection::clearSelection();
    EXPECT_EQ(counter.calls, 4) << "an empty selection notifies nobody";
    // Neither item is selected after the clear, so there is nothing to swap and no call.
    Selection::swapSelection(item(one), item(two));
    EXPECT_EQ(counter.calls, 4);
    Selection::removeSelectionObserver(counter.record);
    Selection::removeSelectionObserver(counter.record);
    Selection::select(item(one), false, true);
    EXPECT_EQ(counter.calls, 4);
}

struct SelfRemover {
    Selection::Observer record{&SelfRemover::run, this};
    NodeItem* next;
    int calls = 0;
    static void run(bool, void* data) {
        auto* self = static_cast<SelfRemover*>(data);
        ++self->calls;
        // Removing before the nested select keeps the count at 1, as that select notifies in turn.
        // Both run inside a notification, so they must neither deadlock nor upset the round in
        // progress.
        Selection::removeSelectionObserver(self->record);
        Selection::select(*apiHandle(self->next), false, false);
    }
};

TEST_F(SelectionTest, ACallbackMayRemoveItselfAndChangeTheSelection) {
    SelfRemover remover{.next = two};
    Selection::addSelectionObserver(remover.record);
    Selection::select(item(one), false, false);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_TRUE(Selection::isItemSelected(item(two)));
}

TEST_F(SelectionTest, ARemovalRacingAWorkersNotificationsIsClean) {
    Counter counter;
    Selection::addSelectionObserver(counter.record);
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) changes.notifySelectionChanged(false);
    });
    // The removal starts once the worker's notifications reach the adapter.
    while (counter.calls == 0) std::this_thread::yield();
    // The counter is on this stack, so the removal has to wait for a callback in progress; the
    // count read next may then no longer grow, however many of the 1000 rounds the worker has
    // left.
    Selection::removeSelectionObserver(counter.record);
    const int afterRemoval = counter.calls;
    worker.join();
    EXPECT_EQ(counter.calls, afterRemoval) << "no call after the removal returned";
}

}  // namespace
}  // namespace Veltra::apitest
