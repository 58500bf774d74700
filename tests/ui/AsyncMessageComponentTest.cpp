// Messages to components posted from other threads: delivered on the message thread in posting order, and
// dropped for a component deleted before delivery or one of another kind.
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/MessageLoop.h"
#include "widgets/AsyncMessageComponent.h"

namespace {

using Veltra::AsyncMessageComponent;

class Recipient : public AsyncMessageComponent {
public:
    // The message carries only a pointer, read at delivery, so the posted int has to live until
    // the loop has run.
    void handleAsyncMessage(void* data) override {
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        received.push_back(*static_cast<int*>(data));
    }
    std::vector<int> received;
    bool onMessageThread = true;
};

class AsyncMessages : public testsupport::MessageLoopTest {};

TEST_F(AsyncMessages, ArriveOnTheMessageThreadInPostingOrder) {
    Recipient recipient;
    int first = 1, second = 2;
    std::thread poster([&] {
        AsyncMessageComponent::postMessage(&recipient, &first);
        AsyncMessageComponent::postMessage(&recipient, &second);
    });
    // Both messages are posted by the time the join returns, so the empty list below shows that
    // delivery waits for the loop.
    poster.join();
    EXPECT_TRUE(recipient.received.empty()) << "nothing runs before the loop does";
    ASSERT_TRUE(runLoopUntil([&] { return recipient.received.size() == 2; }, 2000));
    EXPECT_EQ(recipient.received, (std::vector<int>{1, 2}));
    EXPECT_TRUE(recipient.onMessageThread);
}

TEST_F(AsyncMessages, AreDroppedForGoneOrOtherComponents) {
    auto gone = std::make_unique<Recipient>();
    Recipient witness;
    juce::Component plain;
    int value = 7;
    std::thread poster([&] {
        AsyncMessageComponent::postMessage(gone.get(), &value);
        AsyncMessageComponent::postMessage(&plain, &value);
        AsyncMessageComponent::postMessage(nullptr, &value);
        // The witness is posted to last. As messages arrive in posting order, its 7 shows that the
        // three before it have already been dealt with.
        AsyncMessageComponent::postMessage(&witness, &value);
    });
    poster.join();
    // The recipient goes after the post but before the loop runs, so its message is still pending
    // when it is deleted.
    gone.reset();
    ASSERT_TRUE(runLoopUntil([&] { return !witness.received.empty(); }, 2000));
    // A little more loop time, so that a second delivery to the witness would show up as another
    // 7.
    runLoopFor(20);
    EXPECT_EQ(witness.received, (std::vector<int>{7}));
}

}  // namespace
