// The second observer identity: events reach the owner's handler unchanged, and its registrations end with it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RenderSceneFixture.h"
#include "render/observers/SecondNodeItemObserver.h"

namespace {

using namespace Veltra;

// Stands in for the real owner. It copies the type, item and user value out of each event, so the
// checks don't depend on the event object outliving the callback.
class RecordingOwner : public NodeItemObserver {
public:
    struct Call {
        ChangeEventType type;
        NodeItem* item;
        void* userValue;
    };
    std::vector<Call> calls;
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override {
        calls.push_back({event.type, event.item, userValue});
    }
};

using SecondNodeItemObserverTest = rendertest::RenderSceneTest;

TEST_F(SecondNodeItemObserverTest, ForwardsEventsAndUnregistersWhenDestroyed) {
    Node* node = add(NT_FLOAT);
    RecordingOwner owner;
    // The address of tag is the user value; the integer itself is never read.
    int tag = 0;
    auto second = std::make_unique<SecondNodeItemObserver>(owner);
    // The registered observer is the second identity, yet the call is expected in the owner's
    // list.
    changes.observeItem(node, second.get(), ITEM_VALUE_CHANGED | ITEM_NAME_CHANGED, &tag);
    changes.sendValueChanged(node);
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls[0].type, ITEM_VALUE_CHANGED);
    EXPECT_EQ(owner.calls[0].item, node);
    EXPECT_EQ(owner.calls[0].userValue, &tag);
    // The owner's own registrations are separate from the second identity's.
    EXPECT_FALSE(changes.isObserving(&owner));

    // Saved before the reset so that the registration can be looked up afterwards; the test never
    // dereferences it.
    NodeItemObserver* address = second.get();
    second.reset();
    EXPECT_FALSE(changes.isObserving(address));
    changes.sendValueChanged(node);
    // Still one call: destroying the second identity removed its registration, so this change
    // reaches nobody here.
    EXPECT_EQ(owner.calls.size(), 1u);
}

}  // namespace
