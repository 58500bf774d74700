// The render data compiler's thread, its input hand-over, the compile steps in order and the publication.
#include "render/compiler/RenderDataCompiler.h"

#include "foundation/Cancelable.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "render/integration/IntegrationData.h"
#include "render/scenegraph/SceneGraph.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

// Compiles scene data on a background thread and lets the render target distribute the result.
// Inputs taken from the scene graph gather in the pending fields, promoteInputs moves them to the
// current fields, compile runs the steps on those and publish reports to the target. The cancel
// flag is also the busy marker: promotion lowers it, while a new offer, a cancel or the end of a
// publication raises it, so a flag found raised at publication means the result is outdated. The
// constructor compiles a job without a scene tree before the thread starts.
RenderDataCompiler::RenderDataCompiler(RenderTarget* renderTarget, std::unique_ptr<SceneCompileSteps> steps)
    : juce::Thread("render data compiler"),
      steps_(steps != nullptr ? std::move(steps) : createSceneCompileSteps()),
      renderTarget_(renderTarget) {
    currentJob_ = steps_->createJob(nullptr, 0, 0);
    // A local flag lets this first compile run to its end whatever state cancelled_ is in.
    const bool notCancelled = false;
    steps_->compileSceneGeometry(*currentJob_, &notCancelled);
    // Started last, so that run() cannot touch the first job while it is still being compiled
    // here.
    startThread();
}

RenderDataCompiler::~RenderDataCompiler() {
    requestStop();
    // Releasing the job under a running compile would pull it away from the thread, so after the
    // time limit the destructor logs and then waits without one.
    if (!waitForThreadToExit(kStopWaitMs)) {
        logError("the render data compiler did not stop within 3000 ms, still waiting for it");
        waitForThreadToExit(-1);
    }
    // Promotion on the compile thread can start the timer, so the final stop comes after that
    // thread has ended.
    stopTimer();
    RenderLock lock(mutex_);
    if (progressShown_)
        if (StatusBarComponent* bar = AppServices::statusBar()) bar->removeItem(progressItem_.get());
    progressShown_ = false;
    pendingJob_.reset();
    currentJob_.reset();
    dropPending();
    currentEmitters_ = nullptr;
    currentDisplacements_ = nullptr;
    currentVisibility_ = nullptr;
    geometry_.reset();
}

// ---- inputs ----

bool RenderDataCompiler::takeInputs(SceneGraph& graph, uint64_t level) {
    // A changed tree replaces the pending job. Pending emitters, displacements and visibility were
    // gathered for the older tree, so they are dropped here and refilled below only where their
    // own change level matches.
    if (level == graph.treeChangeLevel()) {
        newJobPending_ = true;
        const uint32_t materials = graph.materialCount();
        pendingJob_ = steps_->createJob(graph.takeTree(), materials, level);
        pendingEmitters_ = nullptr;
        pendingDisplacements_ = nullptr;
        pendingVisibility_ = nullptr;
        pendingUvSet_ = 0;
        pendingChangeLevel_ = level;
    }
    // The other inputs need a job to apply to: the pending one if a new tree is waiting, otherwise
    // the current one.
    if ((newJobPending_ ? pendingJob_.get() : currentJob_.get()) == nullptr) return false;
    if (level == graph.emitterChangeLevel()) {
        pendingEmitters_ = graph.copyEmitterMaterials();
        pendingChangeLevel_ = level;
    }
    if (level == graph.displacementChangeLevel()) {
        pendingDisplacements_ = graph.copyDisplacementMaterials();
        pendingChangeLevel_ = level;
    }
    uint64_t visibilityLevel = 0;
    RefPtr<RefVector<bool>> visibility = graph.bakingVisibility(visibilityLevel);
    // With visibility and UV set unchanged, the answer depends on the kinds above. At level 7 with
    // emitters changed at 7, pendingChangeLevel_ is 7 and the offer counts as taken; if nothing
    // moved it from 6, the offer is refused.
    if (visibilityLevel != level && graph.uvSet() == currentUvSet_) return pendingChangeLevel_ == level;
    pendingVisibility_ = visibility;
    pendingUvSet_ = graph.uvSet();
    pendingChangeLevel_ = level;
    return true;
}

bool RenderDataCompiler::offerInputs(SceneGraphSeam& sceneGraph, uint64_t changeLevel) {
    SceneGraph* graph = dynamic_cast<SceneGraph*>(&sceneGraph);
    // Only a SceneGraph can supply the inputs; another implementation of the seam is refused
    // without touching the pending state.
    if (graph == nullptr) return false;
    RenderLock lock(mutex_);
    const bool taken = takeInputs(*graph, changeLevel);
    if (taken) {
        // Raised under the mutex that promoteInputs holds while lowering the flag, so this request
        // cannot be lost in a promotion. The running compile stops early, and notify() wakes the
        // thread if it is idling.
        Cancelable::raise(&cancelled_);
        notify();
    }
    return taken;
}

void RenderDataCompiler::compileNow(SceneGraph& sceneGraph, uint64_t changeLevel) {
    // Held for the whole compile on the caller's thread, which keeps the compile thread from
    // promoting inputs meanwhile. The mutex has to be recursive, as takeInputs runs under it and
    // promoteInputs and compile lock it again.
    RenderLock lock(mutex_);
    takeInputs(sceneGraph, changeLevel);
    // No progress timer here, and no distribution afterwards: raising the flag just marks the
    // compiler as no longer busy.
    if (promoteInputs(false)) {
        compile();
        Cancelable::raise(&cancelled_);
    }
}

// Moves the pending inputs to the current fields and returns false when there are none, which
// sends the thread back to waiting.
bool RenderDataCompiler::promoteInputs(bool startTimer) {
    RenderLock lock(mutex_);
    if (newJobPending_) {
        currentJob_ = std::move(pendingJob_);
        newJobPending_ = false;
        // The stored geometry belongs to the replaced job, so a snapshot taken before the new
        // compile finishes must not receive it.
        geometry_.reset();
    } else if (pendingEmitters_ == nullptr && pendingDisplacements_ == nullptr && pendingVisibility_ == nullptr) {
        return false;
    }
    // Inputs a cancelled compile left unconsumed stay current unless a newer one of their kind replaces them.
    if (pendingEmitters_ != nullptr) currentEmitters_ = std::exchange(pendingEmitters_, nullptr);
    if (pendingDisplacements_ != nullptr) currentDisplacements_ = std::exchange(pendingDisplacements_, nullptr);
    if (pendingVisibility_ != nullptr) {
        currentVisibility_ = std::exchange(pendingVisibility_, nullptr);
        // The UV set moves together with its visibility list, because takeInputs compares against
        // currentUvSet_ to decide whether a new list is needed.
        currentUvSet_ = pendingUvSet_;
    }
    pendingUvSet_ = 0;
    currentChangeLevel_ = pendingChangeLevel_;
    // Lowered only once the inputs have moved and still under the lock: an offer from here on
    // raises the flag again and so cancels the compile about to start.
    Cancelable::lower(&cancelled_);
    // The item appears only after the delay, so a compile that ends sooner shows no progress at
    // all.
    if (startTimer && AppServices::statusBar() != nullptr) this->startTimer(kProgressDelayMs);
    return true;
}

void RenderDataCompiler::dropPending() {
    newJobPending_ = false;
    pendingJob_.reset();
    pendingEmitters_ = nullptr;
    pendingDisplacements_ = nullptr;
    pendingVisibility_ = nullptr;
    pendingUvSet_ = 0;
    pendingChangeLevel_ = 0;
}

// Discards the waiting inputs and stops the running compile, but leaves the current job and the
// current inputs in place.
void RenderDataCompiler::cancel() {
    RenderLock lock(mutex_);
    if (AppServices::statusBar() != nullptr) hideProgress();
    Cancelable::raise(&cancelled_);
    dropPending();
}

void RenderDataCompiler::requestStop() {
    cancel();
    // Set before notify(), so that the woken loop in run() sees the exit request instead of going
    // back to waiting.
    signalThreadShouldExit();
    notify();
}

// ---- the thread ----

void RenderDataCompiler::run() {
    while (!threadShouldExit()) {
        // publish() also follows a cancelled compile; it finds the flag raised and skips the
        // distribution.
        if (promoteInputs(true)) {
            compile();
            publish();
        } else {
            wait(kIdleWaitMs);
        }
    }
}

void RenderDataCompiler::compile() {
    RefPtr<RefVector<DisplacementMaterialData>> displacements;
    SceneCompileJob* job = nullptr;
    uint64_t level = 0;
    {
        RenderLock lock(mutex_);
        displacements = currentDisplacements_;
        job = currentJob_.get();
        level = currentChangeLevel_;
    }
    // The job and the current inputs change only on this thread (or under compileNow's lock).
    if (displacements != nullptr) steps_->updateDisplacementMaps(*displacements, level, &cancelled_);
    // A finished job is reused when only emitters, displacements or visibility changed, so the
    // geometry is not compiled again.
    if (job != nullptr && !job->done()) {
        steps_->compileSceneGeometry(*job, &cancelled_);
        RenderLock lock(mutex_);
        if (job->done())
            steps_->storeCompiledGeometry(*job, geometry_);
        else
            geometry_.reset();
    }
    RefPtr<RefVector<EmitterMaterialData>> emitters;
    RefPtr<RefVector<bool>> visibility;
    int32_t uvSet = 0;
    const bool done = job != nullptr && job->done();
    {
        RenderLock lock(mutex_);
        currentDisplacements_ = nullptr;
        // Against an unfinished job the emitter records and the visibility stay current for the next compile.
        if (done) {
            // Taken only from a finished job, which is also what makes dereferencing job in the
            // steps below valid.
            emitters = std::exchange(currentEmitters_, nullptr);
            visibility = std::exchange(currentVisibility_, nullptr);
            uvSet = currentUvSet_;
        }
    }
    // Null means the emitters did not change, while an empty list means there are none left and
    // the tables have to be cleared.
    if (emitters != nullptr) {
        if (emitters->empty())
            steps_->clearEmitterTables(level);
        else
            steps_->buildEmitterTables(*job, *emitters, level, &cancelled_);
        // A cancelled build keeps its previous tables: the records stay current for the next compile unless
        // a newer list came in.
        RenderLock lock(mutex_);
        if (Cancelable::isRaised(&cancelled_) && currentEmitters_ == nullptr) currentEmitters_ = emitters;
    }
    // This step gets no cancel flag, so once begun it runs to its end.
    if (visibility != nullptr) steps_->buildUvHierarchy(uvSet, *job, *visibility, level);
}

void RenderDataCompiler::publish() {
    // Gives up when the thread is asked to exit, so a stop never waits for the message thread here.
    const juce::MessageManagerLock messageLock(this);
    if (!messageLock.lockWasGained()) return;
    if (AppServices::statusBar() != nullptr) hideProgress();
    // Without a target there is nobody to distribute to, and raising the flag is all that is
    // needed for idle() to become true.
    if (renderTarget_ == nullptr) {
        RenderLock lock(mutex_);
        Cancelable::raise(&cancelled_);
        return;
    }
    // The distribution takes locks of the compiler mutex's level, so it runs after that mutex is left but
    // still under the main mutex, which every offer and cancel of the target holds: no newer input can come
    // in between.
    RenderLock targetLock(renderTarget_->mainMutex());
    bool current = false;
    {
        RenderLock lock(mutex_);
        // Read before it is raised two lines on: a flag already up means this compile was
        // cancelled or overtaken, and the next pass of run() picks up whatever is pending.
        current = !Cancelable::isRaised(&cancelled_);
        Cancelable::raise(&cancelled_);
    }
    if (current) renderTarget_->distributeIfWaiting();
}

void RenderDataCompiler::publishInto(IntegrationData& snapshot) const {
    RenderLock lock(mutex_);
    snapshot.geometry = geometry_;
    steps_->publishInto(snapshot);
}

// ---- progress ----

void RenderDataCompiler::hideProgress() {
    // The timer stops itself before it shows the item, so either the item is visible or the timer
    // may still be running, and only that one has to be undone.
    RenderLock lock(mutex_);
    if (progressShown_) {
        if (StatusBarComponent* bar = AppServices::statusBar()) bar->removeItem(progressItem_.get());
        progressShown_ = false;
    } else {
        stopTimer();
    }
}

void RenderDataCompiler::timerCallback() {
    // Makes the timer fire once per promotion.
    stopTimer();
    StatusBarComponent* bar = AppServices::statusBar();
    if (bar == nullptr) return;
    RenderLock lock(mutex_);
    // The compile may have ended or been cancelled between the timer firing and the lock being
    // gained, and the item would then stay on the bar.
    if (Cancelable::isRaised(&cancelled_) || progressShown_) return;
    if (progressItem_ == nullptr) {
        progressItem_ = std::make_unique<ProgressBarItem>();
        progressItem_->setProgress("Compiling scene", -1.0);
    }
    bar->addItem(progressItem_.get(), 1);
    progressShown_ = true;
}

bool RenderDataCompiler::compiling() const { return !Cancelable::isRaised(&cancelled_); }

bool RenderDataCompiler::idle() const {
    RenderLock lock(mutex_);
    // Empty pending fields are not enough: after promotion they are empty while the compile still
    // runs, and only the raised flag tells that it is over.
    return !newJobPending_ && pendingEmitters_ == nullptr && pendingDisplacements_ == nullptr &&
           pendingVisibility_ == nullptr && Cancelable::isRaised(&cancelled_);
}

bool RenderDataCompiler::progressShown() const {
    RenderLock lock(mutex_);
    return progressShown_;
}

GeometryData RenderDataCompiler::geometry() const {
    // Returned by value, as a reference would be used after the lock is gone.
    RenderLock lock(mutex_);
    return geometry_;
}

uint64_t RenderDataCompiler::currentChangeLevel() const {
    RenderLock lock(mutex_);
    return currentChangeLevel_;
}

}  // namespace Veltra
