// A fixed pool of worker threads that process submitted tasks cooperatively: every worker takes the oldest
// unfinished task's next item, processes it without the pool lock and comes back for another. The caller
// of runTask waits (without processing items itself) until its task is done.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

class WorkerThreadPool;

class WorkerThreadTaskBase {
public:
    WorkerThreadTaskBase() = default;
    WorkerThreadTaskBase(const WorkerThreadTaskBase&) = delete;
    WorkerThreadTaskBase& operator=(const WorkerThreadTaskBase&) = delete;
    virtual ~WorkerThreadTaskBase() = default;

    // Called by a worker with the pool lock held. Returns false, lock still held, when the task has no item
    // left; otherwise returns true after processing one item, with the lock released.
    virtual bool run(std::unique_lock<std::mutex>& poolLock) = 0;

    // The submission number (1 for the pool's first task); 0 until the task is submitted.
    int64_t sequence() const { return mSequence; }

protected:
    // For run: a worker is about to process an item (pool lock held).
    void enterItem() { ++mWorkersInside; }

private:
    friend class WorkerThreadPool;
    enum class State { Idle, Queued, Done, Abandoned };

    int64_t mSequence = 0;
    bool mFinished = false;
    uint32_t mWorkersInside = 0;
    State mState = State::Idle;
};

template <typename Item>
class WorkerThreadTask : public WorkerThreadTaskBase {
public:
    bool run(std::unique_lock<std::mutex>& poolLock) override {
        Item item{};
        if (!nextItem(item)) return false;
        enterItem();
        poolLock.unlock();
        processItem(item);
        return true;
    }

    // Fills item with the next one; false when none is left. Called with the pool lock held, so the task's
    // item counter needs no lock of its own. Must not throw.
    virtual bool nextItem(Item& item) = 0;
    // Processes one item without the pool lock, concurrently on several workers. Must not throw.
    virtual void processItem(const Item& item) = 0;
};

class WorkerThreadPool {
public:
    explicit WorkerThreadPool(unsigned threadCount);
    // Stops and joins the workers after their current items. Tasks still listed are reported as not done
    // to their waiters (after every item in flight has finished) and logged.
    ~WorkerThreadPool();
    WorkerThreadPool(const WorkerThreadPool&) = delete;
    WorkerThreadPool& operator=(const WorkerThreadPool&) = delete;

    // Submits task (which the caller keeps alive until it has been waited for) behind the listed tasks.
    void addTask(WorkerThreadTaskBase& task);
    // As addTask for a task of a single item: one sleeping worker is woken for it instead of all of them
    // (the others would only find nothing to take). A task of more items still completes, on fewer workers.
    void addSingleItemTask(WorkerThreadTaskBase& task);
    // Waits until task has left the pool. True when all its items were processed; false when the pool was
    // destroyed first or the task was never submitted.
    bool waitForTask(WorkerThreadTaskBase& task);
    // addTask and waitForTask in one.
    bool runTask(WorkerThreadTaskBase& task);

    unsigned threadCount() const { return static_cast<unsigned>(mWorkers.size()); }
    // Number of submitted tasks that have not left the pool yet.
    size_t pendingTaskCount() const;

private:
    void workerThreadMain();
    void enqueueLocked(WorkerThreadTaskBase& task);
    bool waitLocked(std::unique_lock<std::mutex>& lock, WorkerThreadTaskBase& task);
    // Removes a finished task that no worker is inside; wakes its waiters.
    void removeLocked(std::list<WorkerThreadTaskBase*>::iterator it, bool done);

    std::vector<std::thread> mWorkers;
    mutable std::mutex mLock;
    bool mStop = false;
    uint64_t mNextSequence = 1;
    std::list<WorkerThreadTaskBase*> mTasks;
    uint32_t mWaiters = 0;
    std::condition_variable mWorkCondition;
    std::condition_variable mDoneCondition;
};
