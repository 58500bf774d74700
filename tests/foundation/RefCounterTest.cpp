// Reference counts, RefPtr, and the last drop racing on two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "foundation/RefCounter.h"
#include "foundation/RefString.h"

namespace {

// Follows reference counts through direct addRef and releaseRef calls, through RefPtr, and through
// two threads that drop the last references together. The destructor of Counted raises gDestroyed,
// which tells how many objects are gone without touching a deleted one. Tests that read this
// shared counter set it to 0 first.
std::atomic<int> gDestroyed{0};

struct Counted : RefCounter {
    ~Counted() override { gDestroyed.fetch_add(1); }
};

TEST(RefCounterTest, LastDropDeletesOnce) {
    gDestroyed = 0;
    auto* object = new Counted;
    // A plain new starts at 0, whereas makeRef below returns a pointer that already holds one
    // reference.
    EXPECT_EQ(object->refCount(), 0);
    object->addRef();
    object->addRef();
    EXPECT_FALSE(object->isUniquelyHeld());
    object->releaseRef();
    EXPECT_TRUE(object->isUniquelyHeld());
    EXPECT_EQ(gDestroyed, 0);
    object->releaseRef();
    EXPECT_EQ(gDestroyed, 1);
}

TEST(RefCounterTest, RefPtrCopiesMovesAndResets) {
    gDestroyed = 0;
    {
        RefPtr<Counted> a = makeRef<Counted>();
        EXPECT_EQ(a->refCount(), 1);
        RefPtr<Counted> b = a;
        EXPECT_EQ(a->refCount(), 2);
        // A move hands the reference over: b becomes empty and the count stays at 2.
        RefPtr<Counted> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(c->refCount(), 2);
        RefPtr<RefCounter> base = c;
        EXPECT_EQ(a->refCount(), 3);
        c = a;  // same object: count unchanged
        EXPECT_EQ(a->refCount(), 3);
        a = a;
        EXPECT_EQ(a->refCount(), 3);
        base.reset();
        c = nullptr;
        EXPECT_TRUE(a->isUniquelyHeld());
        EXPECT_EQ(gDestroyed, 0);
    }
    EXPECT_EQ(gDestroyed, 1);
}

TEST(RefCounterTest, CopyOfCountedObjectStartsUnreferenced) {
    RefPtr<RefString> text = makeRef<RefString>("shared");
    // Had the count been copied along with the text, the copy would stand at 2 with one holder and
    // never be deleted.
    RefPtr<RefString> copy = makeRef<RefString>(*text);
    EXPECT_EQ(*copy, "shared");
    EXPECT_EQ(copy->refCount(), 1);
    EXPECT_EQ(text->refCount(), 1);
}

// Two threads each hold one reference and drop it at the same moment: exactly one deletes the object.
TEST(RefCounterTest, ConcurrentLastDropsDestroyExactlyOnce) {
    constexpr int rounds = 100000;
    gDestroyed = 0;
    std::atomic<Counted*> shared{nullptr};
    // Three parties: both droppers and the main thread. The finish barrier keeps the main thread
    // from reading gDestroyed or replacing the object until both drops are done.
    std::barrier start(3), finish(3);
    auto dropper = [&] {
        for (int i = 0; i < rounds; ++i) {
            start.arrive_and_wait();
            shared.load()->releaseRef();
            finish.arrive_and_wait();
        }
    };
    std::thread first(dropper), second(dropper);
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        auto* object = new Counted;
        // One reference for each dropper and none for this thread, which therefore must not use
        // the object after the start barrier.
        object->addRef();
        object->addRef();
        shared = object;
        start.arrive_and_wait();
        finish.arrive_and_wait();
        if (gDestroyed != i + 1) ++failures;
    }
    first.join();
    second.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(gDestroyed, rounds);
}

}  // namespace
