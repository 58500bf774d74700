// The background image-saving service: a pool of worker threads that write queued jobs, the completion
// message that reports each one on the message thread, and the wait for pending saves.
//
// The service state is touched only on the message thread. A pool job is shared by counted references: the
// service holds one while the job is in the pool, the completion message another; the completion handler
// lets the service's go only once the pool has finished its own bookkeeping of the job.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <OpenEXR/ImfThreading.h>
#include <juce_events/juce_events.h>

#include "foundation/FileLock.h"
#include "foundation/Log.h"
#include "foundation/WorkerThreadPool.h"
#include "imaging/ImageSaving.h"
#include "services/AppServices.h"
#include "services/StatusBar.h"

namespace {

constexpr int kStatusMessageMs = 5000;

bool onMessageThread() {
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

// A job of the worker pool: writes one save job once, then posts its completion.
class JuceImageSaveJob : public RefCounter, public WorkerThreadTask<int> {
public:
    JuceImageSaveJob(const RefPtr<ImageSaveJob>& saveJob, std::unique_ptr<Veltra::StatusBarItem> statusIcon)
        : job(saveJob), icon(std::move(statusIcon)) {
        // Held until the job runs; a file that does not exist yet (or is no regular file, which opening could
        // block on), or a lock refused, leaves it empty.
        std::error_code error;
        if (std::filesystem::is_regular_file(job->fileName, error)) lock.lock(FileName(job->fileName));
    }
    ~JuceImageSaveJob() override {
        lock.unlock();
        icon.reset();
        job.reset();
    }

    bool nextItem(int& item) override {
        if (mTaken) return false;
        mTaken = true;
        item = 0;
        return true;
    }
    void processItem(const int&) override;

    const std::string& name() const { return job->fileName; }

    RefPtr<ImageSaveJob> job;
    std::unique_ptr<Veltra::StatusBarItem> icon;  // touched on the message thread only
    FileReadLock lock;

private:
    bool mTaken = false;
};

// Reports a finished pool job on the message thread.
class ImageSavedMessage : public juce::CallbackMessage {
public:
    ImageSavedMessage(const RefPtr<JuceImageSaveJob>& job, bool succeeded) : poolJob(job), success(succeeded) {}
    void messageCallback() override;

    RefPtr<JuceImageSaveJob> poolJob;
    bool success;
};

struct JobIdentityLess {
    bool operator()(const RefPtr<ImageSaveJob>& a, const RefPtr<ImageSaveJob>& b) const { return a.get() < b.get(); }
};

struct ImageSavingState {
    // A service still running at process exit finishes its saves before the pool and its jobs go.
    ~ImageSavingState() { finishAndStopPool(); }
    void finishAndStopPool() {
        if (!pool) return;
        for (const RefPtr<JuceImageSaveJob>& poolJob : inPool) pool->waitForTask(*poolJob);
        inPool.clear();
        pool.reset();
    }

    std::vector<RefPtr<JuceImageSaveJob>> inPool;  // pool jobs the pool has not yet finished with
    std::unique_ptr<WorkerThreadPool> pool;
    std::multiset<RefPtr<ImageSaveJob>, JobIdentityLess> pending;
    int pendingCount = 0;
    bool waiting = false;
    std::vector<std::function<void()>> whenFinished;  // run once no save is pending
    std::unique_ptr<ImageSavingWindow> window;
    ImageSavingIconFactory iconFactory;
    ImageSavingWindowFactory windowFactory;
};

ImageSavingState& state() {
    static ImageSavingState instance;
    return instance;
}

// Drops the service's reference to a pool job once the pool has let it go.
void releaseFromPool(JuceImageSaveJob* poolJob) {
    ImageSavingState& s = state();
    auto it = std::find_if(s.inPool.begin(), s.inPool.end(), [&](const auto& held) { return held.get() == poolJob; });
    if (it == s.inPool.end()) return;  // the service stopped after waiting for it
    if (s.pool) s.pool->waitForTask(*poolJob);
    s.inPool.erase(it);
}

void JuceImageSaveJob::processItem(const int&) {
    lock.unlock();
    bool written = false;
    try {
        written = runImageSaveJob(*job);
    } catch (const std::exception& e) {
        logError("saving %s failed: %s", job->fileName.c_str(), e.what());
    }
    (new ImageSavedMessage(RefPtr<JuceImageSaveJob>(this), written))->post();
}

void ImageSavedMessage::messageCallback() {
    ImageSavingState& s = state();
    const RefPtr<ImageSaveJob> job = poolJob->job;
    Veltra::StatusBarComponent* bar = Veltra::AppServices::statusBar();
    if (bar != nullptr) {
        bar->showMessage(success ? "Saved " + job->fileName : "Saving " + job->fileName + " failed", kStatusMessageMs);
    }
    if (poolJob->icon) {
        if (bar != nullptr) bar->removeItem(poolJob->icon.get());
        poolJob->icon.reset();
    }
    const size_t removed = s.pending.erase(job);
    s.pendingCount = s.pending.empty() ? 0 : s.pendingCount - int(removed);
    if (s.waiting && s.pendingCount > 0) updateImageSavingWindow();
    releaseFromPool(poolJob.get());
    poolJob.reset();
    if (s.pendingCount == 0) {
        // A callback may queue saves or ask again: those belong to the next round.
        std::vector<std::function<void()>> callbacks = std::exchange(s.whenFinished, {});
        for (const auto& callback : callbacks) callback();
    }
}

}  // namespace

void startImageSaving(int threadCount) {
    ImageSavingState& s = state();
    if (s.pool) return;
    const int count = std::max(1, threadCount);
    s.pool = std::make_unique<WorkerThreadPool>(unsigned(count));
    Imf::setGlobalThreadCount(count);
}

void stopImageSaving() {
    // Every accepted save runs to its end; none is dropped and none is cut short.
    state().finishAndStopPool();
}

bool isImageSavingStarted() { return state().pool != nullptr; }

bool queueImageSave(const RefPtr<ImageSaveJob>& job) {
    if (!job) return false;
    // Other threads never touch the service state: they write the job themselves.
    if (!onMessageThread()) return runImageSaveJob(*job);
    ImageSavingState& s = state();
    if (!s.pool) return runImageSaveJob(*job);

    // The writers create the file themselves (through a temporary file beside it), so only its folder must be
    // there and writable.
    const FileName target(job->fileName);
    if (!target.isAbsolute()) return false;
    const juce::File folder = target.toJuceFile().getParentDirectory();
    if (!folder.createDirectory().wasOk() || !folder.isDirectory() || !folder.hasWriteAccess()) return false;

    std::unique_ptr<Veltra::StatusBarItem> icon;
    if (Veltra::StatusBarComponent* bar = Veltra::AppServices::statusBar()) {
        if (s.iconFactory) icon = s.iconFactory("Saving " + job->fileName);
        if (icon) bar->addItem(icon.get(), 0);
        bar->showMessage("Saving image...", kStatusMessageMs);
    }
    auto poolJob = makeRef<JuceImageSaveJob>(job, std::move(icon));
    s.inPool.push_back(poolJob);
    s.pool->addTask(*poolJob);
    s.pending.insert(job);
    ++s.pendingCount;
    return true;
}

void updateImageSavingWindow() {
    ImageSavingState& s = state();
    if (!s.waiting || !s.window) return;
    if (s.pendingCount == 1 && !s.pending.empty()) {
        s.window->setText("saving " + (*s.pending.begin())->fileName + "...");
    } else {
        s.window->setText("saving " + std::to_string(s.pendingCount) + " images...");
    }
}

void waitForImageSaves() {
    ImageSavingState& s = state();
    if (s.waiting || s.pendingCount == 0 || !onMessageThread()) return;
    s.waiting = true;
    if (s.windowFactory) s.window = s.windowFactory();
    updateImageSavingWindow();
    // The completion messages arrive through this loop; the last one leaves no save pending.
    auto* manager = juce::MessageManager::getInstance();
    while (s.pendingCount > 0) {
        if (!manager->runDispatchLoopUntil(20)) break;  // the loop is quitting: nothing more will arrive
    }
    s.window.reset();
    s.waiting = false;
}

void whenImageSavesFinished(std::function<void()> callback) {
    if (!callback) return;
    ImageSavingState& s = state();
    if (s.pendingCount == 0) {
        callback();
        return;
    }
    s.whenFinished.push_back(std::move(callback));
}

int pendingImageSaveCount() { return state().pendingCount; }

ImageSavingIconFactory setImageSavingIconFactory(ImageSavingIconFactory factory) {
    return std::exchange(state().iconFactory, std::move(factory));
}

ImageSavingWindowFactory setImageSavingWindowFactory(ImageSavingWindowFactory factory) {
    return std::exchange(state().windowFactory, std::move(factory));
}
