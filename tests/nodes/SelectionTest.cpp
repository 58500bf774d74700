// The item and pin selection of the change manager and its selection observers.
#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "ServiceDoubles.h"
#include "StandInItems.h"
#include "nodes/ChangeManager.h"
#include "testsupport/MessageLoop.h"

using namespace Veltra;

namespace {

using standin::handle;

class CountingSelectionObserver : public SelectionObserver {
public:
    std::vector<bool> notifications;
    std::function<void()> onChange;
    void selectionChanged(bool activate) override {
        // The flag is stored before the callback runs, so a notification nested inside the
        // callback lands after the outer one.
        notifications.push_back(activate);
        if (onChange) onChange();
    }
};

// A graph with a source node feeding two pins of a consumer node, and a nested graph whose output linker
// feeds a third pin.
class SelectionTest : public testsupport::MessageLoopTest {
protected:
    // Order matters here: the manager takes a pointer to the world, and the services take pointers
    // to the manager and the doubles, so each is declared after what it refers to.
    standin::World world;
    ChangeManager changes{&world};
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingRenderTargetManager renderTargets;
    testdoubles::ScopedServices services{&changes, &projects, &renderTargets};
    CountingSelectionObserver observer;

    standin::Item& root = world.graph(1);
    // Of the four pins, 0 and 1 read the source and 2 reads the linker. Pin 3 stays unconnected,
    // so it can be selected only by itself.
    standin::Item& consumer = world.node(20, &root, 4);
    standin::Item& source = world.node(10, &root);
    standin::Item& nested = world.graph(30, &root);
    standin::Item& linker = world.outputLinker(31, nested);

    void SetUp() override {
        standin::World::connect(source, *consumer.pins[0]);
        standin::World::connect(source, *consumer.pins[1]);
        standin::World::connect(linker, *consumer.pins[2]);
        changes.addSelectionObserver(&observer);
    }
    // The observer is declared after the manager and so destroyed before it. It has to be
    // unregistered first.
    void TearDown() override { changes.removeSelectionObserver(&observer); }

    NodePin* pin(int index) { return handle(consumer.pins[static_cast<size_t>(index)]); }
    std::vector<NodePin*> selectedPins() {
        std::vector<NodePin*> pins;
        changes.selectedPins(pins);
        return pins;
    }
    std::vector<NodeItem*> selectedItems() {
        std::vector<NodeItem*> items;
        changes.selectedItems(items);
        return items;
    }
};

TEST_F(SelectionTest, ANodeSelectedWithDestinationsSelectsThePinsItFeeds) {
    changes.selectPin(pin(3), false);
    // Pins 0 and 1 join through the source, next to pin 3. Deselecting the source takes away just
    // the two that came with it.
    changes.selectItem(handle(source), true, true);
    EXPECT_EQ(observer.notifications, (std::vector<bool>{false, true}));
    EXPECT_EQ(selectedPins(), (std::vector<NodePin*>{pin(0), pin(1), pin(3)}));

    changes.deselectItem(handle(source));
    EXPECT_EQ(observer.notifications.back(), false);
    EXPECT_FALSE(changes.isItemSelected(handle(source)));
    EXPECT_EQ(selectedPins(), std::vector<NodePin*>{pin(3)});  // selected by itself: stays
}

TEST_F(SelectionTest, AGraphSelectedWithDestinationsSelectsThePinsItsOutputLinkersFeed) {
    // The pin is fed by the linker inside the graph, not by the graph, so the manager has to look
    // through the graph's output linkers to find it.
    changes.selectItem(handle(nested), true, false);
    EXPECT_TRUE(changes.isPinSelected(pin(2)));
    changes.deselectItem(handle(nested));
    EXPECT_EQ(changes.selectedPinCount(), 0u);
}

TEST_F(SelectionTest, ReselectingChangesTheFlagWithoutNotifyingUnlessPinsWereAdded) {
    changes.selectItem(handle(source), false, false);
    ASSERT_EQ(observer.notifications.size(), 1u);
    EXPECT_EQ(changes.selectedPinCount(), 0u);
    changes.selectItem(handle(source), true, false);  // adds the two pins
    EXPECT_EQ(observer.notifications.size(), 2u);
    // Dropping the flag leaves pins 0 and 1 selected. Setting it again therefore adds nothing, and
    // the count stays at 2.
    changes.selectItem(handle(source), false, false);  // flag only
    changes.selectItem(handle(source), true, false);   // the pins are still there
    EXPECT_EQ(observer.notifications.size(), 2u);
    EXPECT_EQ(changes.selectedItemCount(), 1u);
}

TEST_F(SelectionTest, ClearNotifiesOnlyWhenSomethingWasSelectedAndSetAlwaysNotifies) {
    changes.clearSelection();
    EXPECT_TRUE(observer.notifications.empty());
    changes.setSelection({handle(source)}, {pin(3)}, true, true);
    // The same selection set twice still notifies twice, unlike a selectItem call that adds
    // nothing.
    changes.setSelection({handle(source)}, {pin(3)}, true, true);
    EXPECT_EQ(observer.notifications, (std::vector<bool>{true, true}));
    EXPECT_EQ(selectedPins(), (std::vector<NodePin*>{pin(0), pin(1), pin(3)}));
    changes.clearSelection();
    EXPECT_EQ(observer.notifications.size(), 3u);
    EXPECT_EQ(changes.selectedItemCount() + changes.selectedPinCount(), 0u);
}

TEST_F(SelectionTest, SelectingAPinSelectedThroughItsSourceMakesItSelectedByItself) {
    changes.selectItem(handle(source), true, false);
    // The pin is in the selection already, but now it no longer depends on its source. Deselecting
    // the source then removes pin 1 and keeps pin 0.
    changes.selectPin(pin(0), true);  // nothing new: no notification
    EXPECT_EQ(observer.notifications.size(), 1u);
    changes.deselectItem(handle(source));
    EXPECT_EQ(selectedPins(), std::vector<NodePin*>{pin(0)});
}

TEST_F(SelectionTest, SelectingAPinWithItsSourceSelectsTheSourceOrTheLinkersGraph) {
    changes.selectPin(pin(0), true);
    changes.selectPin(pin(2), true);
    // For pin 2 the nested graph is selected in place of the linker that feeds it.
    EXPECT_EQ(selectedItems(), (std::vector<NodeItem*>{handle(source), handle(nested)}));
    // Deselecting a pin does not deselect the source that was selected along with it.
    changes.deselectPin(pin(0));
    EXPECT_TRUE(changes.isItemSelected(handle(source)));
    EXPECT_EQ(observer.notifications, (std::vector<bool>{false, false, false}));
    changes.deselectPin(pin(0));  // not selected: nothing
    EXPECT_EQ(observer.notifications.size(), 3u);
}

TEST_F(SelectionTest, SwapPutsTheNewItemInTheOldItemsPlace) {
    standin::Item& replacement = world.node(11, &root);
    changes.swapSelection(handle(source), handle(replacement));  // nothing selected
    changes.selectItem(handle(nested), false, false);
    // The old item has to be selected for a swap to happen. The single notification counted below
    // is that of selecting the nested graph.
    changes.swapSelection(handle(source), handle(replacement));  // old one not selected
    EXPECT_EQ(observer.notifications.size(), 1u);
    EXPECT_TRUE(renderTargets.replacements.empty());

    changes.selectItem(handle(source), true, false);
    // The replacement now feeds the pins.
    for (int i : {0, 1}) {
        standin::World::disconnect(*consumer.pins[static_cast<size_t>(i)]);
        standin::World::connect(replacement, *consumer.pins[static_cast<size_t>(i)]);
    }
    observer.notifications.clear();
    // The swap sends one notification, keeps pins 0 and 1 selected through the replacement, and
    // tells the render target manager about the pair. The two earlier calls that did nothing did
    // not reach it.
    changes.swapSelection(handle(source), handle(replacement));
    EXPECT_EQ(observer.notifications, std::vector<bool>{false});
    EXPECT_FALSE(changes.isItemSelected(handle(source)));
    EXPECT_TRUE(changes.isItemSelected(handle(replacement)));
    EXPECT_EQ(selectedPins(), (std::vector<NodePin*>{pin(0), pin(1)}));
    ASSERT_EQ(renderTargets.replacements.size(), 1u);
    EXPECT_EQ(renderTargets.replacements[0], std::make_pair(handle(source), handle(replacement)));
}

TEST_F(SelectionTest, DeletingASelectedNodeRemovesItAndItsPinsAndNotifiesOnce) {
    changes.selectItem(handle(consumer), false, false);
    changes.selectPin(pin(3), false);
    changes.selectItem(handle(source), true, false);
    observer.notifications.clear();
    // Pins 0, 1 and 3 all belong to the consumer, so the pin count drops from 3 to 0, while the
    // source stays selected. Item and pins go in one step with one notification.
    changes.sendItemDeleted(handle(consumer));
    EXPECT_EQ(observer.notifications, std::vector<bool>{false});
    EXPECT_FALSE(changes.isItemSelected(handle(consumer)));
    EXPECT_EQ(changes.selectedPinCount(), 0u);
    EXPECT_EQ(selectedItems(), std::vector<NodeItem*>{handle(source)});

    // An unselected item notifies nobody.
    changes.sendItemDeleted(handle(nested));
    EXPECT_EQ(observer.notifications.size(), 1u);
}

TEST_F(SelectionTest, ConnectionChangesKeepThePinSelectionInStep) {
    changes.selectItem(handle(source), true, false);
    changes.selectPin(pin(3), false);
    observer.notifications.clear();

    // The world only changes the wiring. The manager learns of it through the call that follows,
    // so the two always go in this order.
    standin::World::connect(source, *consumer.pins[3]);
    changes.sendConnectionChanged(pin(3), handle(source));  // selected by itself: left alone
    EXPECT_TRUE(observer.notifications.empty());

    standin::World::disconnect(*consumer.pins[0]);
    changes.sendConnectionChanged(pin(0), nullptr);
    EXPECT_FALSE(changes.isPinSelected(pin(0)));
    standin::World::connect(source, *consumer.pins[0]);
    changes.sendConnectionChanged(pin(0), handle(source));
    EXPECT_TRUE(changes.isPinSelected(pin(0)));
    // One notification for the pin that left and one for its return.
    EXPECT_EQ(observer.notifications.size(), 2u);

    // Through an output linker whose graph is selected with destinations.
    changes.selectItem(handle(nested), true, false);
    standin::World::disconnect(*consumer.pins[2]);
    changes.sendConnectionChanged(pin(2), nullptr);
    EXPECT_FALSE(changes.isPinSelected(pin(2)));
    standin::World::connect(linker, *consumer.pins[2]);
    // The linker is passed as the new source, and the manager has to find the selected graph
    // around it.
    changes.sendConnectionChanged(pin(2), handle(linker));
    EXPECT_TRUE(changes.isPinSelected(pin(2)));
}

TEST_F(SelectionTest, PinChangesRebuildTheNodesPinEntries) {
    changes.selectItem(handle(source), true, false);
    changes.selectPin(pin(3), false);
    observer.notifications.clear();
    // All entries of the node are dropped and rebuilt from the selected sources, with one
    // notification for the whole rebuild.
    changes.sendPinsChanged(handle(consumer));
    EXPECT_EQ(observer.notifications, std::vector<bool>{false});
    // Entries from a selected source come back; a pin selected by itself does not.
    EXPECT_EQ(selectedPins(), (std::vector<NodePin*>{pin(0), pin(1)}));
}

TEST_F(SelectionTest, SelectedItemsAndPinsComeOutInIdAndPinOrder) {
    // Items are selected with ids 30, 20, 5 and come out as 5, 20, 30. Pins sort by their node
    // first and then by index, so pin 1 of node 5 comes before pins 0 and 2 of node 20.
    standin::Item& other = world.node(5, &root, 2);
    changes.selectItem(handle(nested), false, false);
    changes.selectItem(handle(consumer), false, false);
    changes.selectItem(handle(other), false, false);
    EXPECT_EQ(selectedItems(), (std::vector<NodeItem*>{handle(other), handle(consumer), handle(nested)}));
    changes.selectPin(pin(2), false);
    changes.selectPin(handle(other.pins[1]), false);
    changes.selectPin(pin(0), false);
    EXPECT_EQ(selectedPins(), (std::vector<NodePin*>{handle(other.pins[1]), pin(0), pin(2)}));
}

TEST_F(SelectionTest, AnObserverMayCallTheManagerOnTheSameThread) {
    size_t seen = 0;
    observer.onChange = [&] {
        seen = changes.selectedItemCount();
        // The nested notification runs this callback again with the count still 1, but pin 3 is
        // selected by then, so that call notifies nobody and the recursion ends.
        if (seen == 1) changes.selectPin(pin(3), false);  // a nested change, notified in turn
    };
    changes.setSelection({handle(source)}, {}, false, true);
    EXPECT_EQ(seen, 1u);
    EXPECT_EQ(observer.notifications, (std::vector<bool>{true, false}));
    EXPECT_TRUE(changes.isPinSelected(pin(3)));
}

// Observers that wait for the message thread, which itself calls the manager, must not hold the manager's
// lock while they wait.
TEST_F(SelectionTest, ObserversThatWaitForTheMessageThreadDoNotDeadlock) {
    struct UpdateWaiter : UpdateObserver {
        std::function<void()> wait;
        void update() override { wait(); }
    } updateWaiter;
    std::atomic<int> served{0};
    std::atomic<int> timedOut{0};
    // Asks the message thread to read the selection and waits a bounded time for the answer.
    auto waitForMessageThread = [&] {
        // Shared ownership keeps the event alive for the posted call even if the wait has timed
        // out and this function has returned.
        auto answered = std::make_shared<juce::WaitableEvent>();
        juce::MessageManager::callAsync([this, answered, &served] {
            changes.selectedItemCount();
            ++served;
            answered->signal();
        });
        // The limit of 2000 ms turns a deadlock into a counted failure instead of a hanging test.
        if (!answered->wait(2000)) ++timedOut;
    };
    updateWaiter.wait = waitForMessageThread;
    observer.onChange = waitForMessageThread;
    changes.addUpdateObserver(&updateWaiter);

    // The order makes each step change something: setSelection leaves the nested graph out, so
    // selectItem has an item to add, and clearSelection has something to clear.
    const std::vector<std::pair<const char*, std::function<void()>>> triggers = {
        {"notifyUpdate", [&] { changes.notifyUpdate(); }},
        {"setSelection", [&] { changes.setSelection({handle(source)}, {pin(3)}, true, false); }},
        {"selectItem", [&] { changes.selectItem(handle(nested), true, false); }},
        {"clearSelection", [&] { changes.clearSelection(); }},
    };
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        const int before = served;
        std::atomic<bool> done{false};
        // The trigger runs on a worker because this thread must stay free to run the message loop
        // that answers the observer.
        std::thread worker([&] {
            trigger();
            done = true;
        });
        EXPECT_TRUE(runLoopUntil([&] { return done.load(); }));
        worker.join();
        // Exactly one answer per trigger also shows that the observer was called, without which
        // the absence of a deadlock would mean nothing.
        EXPECT_EQ(served, before + 1);
    }
    EXPECT_EQ(timedOut, 0);
    changes.removeUpdateObserver(&updateWaiter);
}

TEST_F(SelectionTest, NullArgumentsLeaveTheSelectionAlone) {
    changes.selectItem(nullptr, true, true);
    changes.selectPin(nullptr, true);
    changes.deselectItem(nullptr);
    // A null old item matches nothing, so the source must not slip into the selection through the
    // swap.
    changes.swapSelection(nullptr, handle(source));
    EXPECT_EQ(changes.selectedItemCount() + changes.selectedPinCount(), 0u);
    EXPECT_TRUE(observer.notifications.empty());
    EXPECT_FALSE(changes.isItemSelected(nullptr));
}

}  // namespace
