// ApiThread and ApiLock: stopping without killing, wait and notify, recursive and foreign entries, and calls
// handed to the message thread.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"
#include "veltra/ApiThread.h"

namespace Veltra {
namespace {

// Tests the API's threads and locks with real threads: a stop request against functions that do or
// do not poll, the notify and wait pair, lock entries from several threads, and calls passed to
// the message thread. Worker is the state shared between a test and its thread function; its flags
// are atomic because both sides touch them, and thread has to be set before startThread, since a
// polling function reads it.
struct Worker {
    ApiThread* thread = nullptr;
    std::atomic<bool> released{false};
    std::atomic<bool> finished{false};
};

void pollsExit(void* data) {
    auto* worker = static_cast<Worker*>(data);
    while (!worker->thread->threadShouldExit()) ApiThread::sleep(2);
    worker->finished = true;
}

void ignoresExit(void* data) {
    auto* worker = static_cast<Worker*>(data);
    while (!worker->released) ApiThread::sleep(2);
    worker->finished = true;
}

TEST(ApiThreadTest, StopEndsAPollingThreadAndNeverKillsOneThatDoesNotPoll) {
    Worker polling;
    polling.thread = ApiThread::create(nullptr, pollsExit, &polling);
    polling.thread->startThread();
    EXPECT_TRUE(polling.thread->stopThread(1000));
    EXPECT_TRUE(polling.finished);
    polling.thread->destroy();

    Worker stubborn;
    stubborn.thread = ApiThread::create("stubborn", ignoresExit, &stubborn);
    stubborn.thread->startThread();
    {
        testsupport::LogCapture log;
        // The function ignores the request, so the 50 ms run out: false comes back, the log names
        // the thread, and the request stays set while the thread runs on.
        EXPECT_FALSE(stubborn.thread->stopThread(50));
        EXPECT_TRUE(log.contains("\"stubborn\"")) << ::testing::PrintToString(log.lines());
    }
    EXPECT_TRUE(stubborn.thread->isThreadRunning());
    EXPECT_TRUE(stubborn.thread->threadShouldExit());
    stubborn.released = true;
    EXPECT_TRUE(stubborn.thread->waitForThreadToExit(-1));
    EXPECT_TRUE(stubborn.finished);
    stubborn.thread->destroy();
}

TEST(ApiThreadTest, OneNotifyReleasesOneWaitEvenBeforeIt) {
    ApiThread* thread = ApiThread::create("events", nullptr, nullptr);
    thread->notify();
    // The notification came before the wait and is kept for it; this wait uses it up, so the next
    // one times out after 10 ms.
    EXPECT_TRUE(thread->wait(-1));
    EXPECT_FALSE(thread->wait(10));
    std::thread notifier([&] {
        ApiThread::sleep(5);
        thread->notify();
    });
    EXPECT_TRUE(thread->wait(-1));
    notifier.join();
    thread->destroy();
}

TEST(ApiLockTest, EntriesAreRecursiveAndForeignThreadsWait) {
    ApiLock* lock = ApiLock::create();
    lock->enter();
    EXPECT_TRUE(lock->tryEnter());
    bool foreign = true;
    std::thread([&] { foreign = lock->tryEnter(); }).join();
    EXPECT_FALSE(foreign);
    lock->exit();
    std::thread([&] { foreign = lock->tryEnter(); }).join();
    EXPECT_FALSE(foreign) << "one entry is still held";
    lock->exit();
    std::thread([&] {
        foreign = lock->tryEnter();
        // The thread that entered has to leave the lock itself, or the destroy below would find it
        // held.
        if (foreign) lock->exit();
    }).join();
    EXPECT_TRUE(foreign);
    lock->destroy();
}

TEST(ApiLockTest, AHeldLockIsNotFreed) {
    ApiLock* lock = ApiLock::create();
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        lock->enter();
        held = true;
        while (!release) std::this_thread::yield();
        lock->exit();
    });
    while (!held) std::this_thread::yield();
    {
        testsupport::LogCapture log;
        // A destroy while another thread holds the lock logs one line and keeps the lock, which is
        // why it can be entered and destroyed again below.
        lock->destroy();
        EXPECT_EQ(log.lines().size(), 1u);
    }
    release = true;
    holder.join();
    EXPECT_TRUE(lock->tryEnter());
    lock->exit();
    lock->destroy();
}

void* onMessageThread(void* argument) {
    *static_cast<bool*>(argument) = ApiThread::isThisTheMessageThread();
    return argument;
}

class ApiMessageThreadTest : public testsupport::MessageLoopTest {};

TEST_F(ApiMessageThreadTest, AWorkersCallRunsOnTheMessageThread) {
    bool ranThere = false;
    EXPECT_EQ(ApiThread::callFunctionOnMessageThread(onMessageThread, &ranThere), &ranThere);
    EXPECT_TRUE(ranThere);

    ranThere = false;
    std::atomic<void*> result{nullptr};
    std::atomic<bool> workerOnMessageThread{true};
    std::thread worker([&] {
        workerOnMessageThread = ApiThread::isThisTheMessageThread();
        result = ApiThread::callFunctionOnMessageThread(onMessageThread, &ranThere);
    });
    // The worker's call is answered by this thread, so the loop has to run before the join;
    // joining first would wait forever. A null result stands for not yet done, which works because
    // the function returns its non-null argument.
    EXPECT_TRUE(runLoopUntil([&] { return result.load() != nullptr; }));
    worker.join();
    EXPECT_FALSE(workerOnMessageThread);
    EXPECT_EQ(result.load(), &ranThere);
    EXPECT_TRUE(ranThere);
}

}  // namespace
}  // namespace Veltra
