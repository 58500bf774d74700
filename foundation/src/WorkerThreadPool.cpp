// The worker thread pool: task list, workers, waiters and shut-down.
#include "foundation/WorkerThreadPool.h"

#include <chrono>

#include "foundation/Log.h"

namespace {
// Waits re-check their state at least this often, in case a wake-up is ever missed.
constexpr std::chrono::milliseconds safetyWait(100);
}  // namespace

WorkerThreadPool::WorkerThreadPool(unsigned threadCount) {
    mWorkers.reserve(threadCount);
    try {
        for (unsigned i = 0; i < threadCount; ++i) mWorkers.emplace_back([this] { workerThreadMain(); });
    } catch (...) {
        {
            std::lock_guard<std::mutex> guard(mLock);
            mStop = true;
        }
        mWorkCondition.notify_all();
        for (std::thread& worker : mWorkers) worker.join();
        throw;
    }
}

WorkerThreadPool::~WorkerThreadPool() {
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (!mTasks.empty()) logError("unprocessed tasks found in thread pool");
        mStop = true;
    }
    mWorkCondition.notify_all();
    for (std::thread& worker : mWorkers) worker.join();

    // No item is in flight any more: what is still listed will not be processed.
    std::unique_lock<std::mutex> lock(mLock);
    while (!mTasks.empty()) removeLocked(mTasks.begin(), false);
    // Waiters still use the lock and the conditions: let them leave first.
    while (mWaiters > 0) mDoneCondition.wait_for(lock, safetyWait);
}

void WorkerThreadPool::addTask(WorkerThreadTaskBase& task) {
    {
        std::lock_guard<std::mutex> guard(mLock);
        enqueueLocked(task);
    }
    mWorkCondition.notify_all();
}

void WorkerThreadPool::addSingleItemTask(WorkerThreadTaskBase& task) {
    {
        std::lock_guard<std::mutex> guard(mLock);
        enqueueLocked(task);
    }
    // A busy worker looks at the list again before it sleeps, so waking one sleeper is enough.
    mWorkCondition.notify_one();
}

bool WorkerThreadPool::waitForTask(WorkerThreadTaskBase& task) {
    std::unique_lock<std::mutex> lock(mLock);
    return waitLocked(lock, task);
}

bool WorkerThreadPool::runTask(WorkerThreadTaskBase& task) {
    std::unique_lock<std::mutex> lock(mLock);
    enqueueLocked(task);
    mWorkCondition.notify_all();
    return waitLocked(lock, task);
}

size_t WorkerThreadPool::pendingTaskCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mTasks.size();
}

void WorkerThreadPool::enqueueLocked(WorkerThreadTaskBase& task) {
    task.mSequence = static_cast<int64_t>(mNextSequence++);
    task.mFinished = false;
    task.mWorkersInside = 0;
    if (mStop) {
        task.mState = WorkerThreadTaskBase::State::Abandoned;
        return;
    }
    task.mState = WorkerThreadTaskBase::State::Queued;
    mTasks.push_back(&task);
}

bool WorkerThreadPool::waitLocked(std::unique_lock<std::mutex>& lock, WorkerThreadTaskBase& task) {
    ++mWaiters;
    while (task.mState == WorkerThreadTaskBase::State::Queued) mDoneCondition.wait_for(lock, safetyWait);
    const bool done = task.mState == WorkerThreadTaskBase::State::Done;
    if (--mWaiters == 0 && mStop) mDoneCondition.notify_all();
    return done;
}

void WorkerThreadPool::removeLocked(std::list<WorkerThreadTaskBase*>::iterator it, bool done) {
    (*it)->mState = done ? WorkerThreadTaskBase::State::Done : WorkerThreadTaskBase::State::Abandoned;
    mTasks.erase(it);
    mDoneCondition.notify_all();
}

void WorkerThreadPool::workerThreadMain() {
    std::unique_lock<std::mutex> lock(mLock);
    while (!mStop) {
        auto it = mTasks.begin();
        while (it != mTasks.end() && (*it)->mFinished) ++it;
        if (it == mTasks.end()) {
            mWorkCondition.wait_for(lock, safetyWait);
            continue;
        }
        WorkerThreadTaskBase* task = *it;
        if (task->run(lock)) {
            lock.lock();
            --task->mWorkersInside;
            if (!task->mFinished) continue;
        } else {
            task->mFinished = true;
        }
        // Finished: the last worker to leave removes it (it stays listed while a worker is inside, so the
        // iterator is still valid after the lock was released).
        if (task->mWorkersInside == 0) removeLocked(it, true);
    }
}
