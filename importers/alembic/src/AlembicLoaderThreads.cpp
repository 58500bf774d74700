// The loader threads of an Alembic import and the two phases that run in them: on the message thread each
// phase runs through ThreadWithStatus::runWithProgress while the message thread waits, elsewhere directly on
// the calling thread without progress.
#include "importers/alembic/AlembicLoaderThreads.h"

#include <atomic>

#include <juce_events/juce_events.h>

#include "importers/alembic/AlembicSceneImporter.h"

namespace Veltra {

namespace {

// The function to call with loading progress and the pointer handed to it. Both are atomic because
// they can be set on one thread while a loader thread reads them.
struct ProgressObserverSlot {
    std::atomic<GeometryProgressObserver> observer{nullptr};
    std::atomic<void*> context{nullptr};
};

// A function-local static is built on first use, and C++ guarantees that this happens once even if
// several threads arrive together.
ProgressObserverSlot& progressObserverSlot() {
    static ProgressObserverSlot slot;
    return slot;
}

// Also false when no message manager exists, so a process without one takes the direct path in
// both phases.
bool onMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }

// Lets the importer see the running phase's stop request for as long as the phase runs.
class CurrentPhase {
public:
    CurrentPhase(AlembicSceneImporter& importer, ThreadWithStatus* thread) : mImporter(importer) {
        mImporter.setCurrentThread(thread);
    }
    // Runs on every way out of the phase, exceptions included, so the importer keeps no pointer to
    // a finished thread.
    ~CurrentPhase() { mImporter.setCurrentThread(nullptr); }
    CurrentPhase(const CurrentPhase&) = delete;
    CurrentPhase& operator=(const CurrentPhase&) = delete;

private:
    AlembicSceneImporter& mImporter;
};

}  // namespace

// The context is stored before the function, so a thread that picks up the new function finds its
// context in place. Returns the previous function; passing null turns the calls off.
GeometryProgressObserver setGeometryProgressObserver(GeometryProgressObserver observer, void* context) {
    ProgressObserverSlot& slot = progressObserverSlot();
    slot.context.store(context);
    return slot.observer.exchange(observer);
}

AbcSceneLoaderThread::AbcSceneLoaderThread(AlembicSceneImporter& importer, const abc::IObject& object)
    : ThreadWithStatus(kAlembicLoaderThreadName, true, false), mImporter(importer), mObject(object) {}

AbcSceneLoaderThread::~AbcSceneLoaderThread() { mObject = abc::IObject(); }

void AbcSceneLoaderThread::run() {
    setStatus("Loading " + mImporter.displayName + "\u2026", -1);
    const abc::IObject object = mObject;
    mResult = mImporter.walkObject(object, false);
    // Signalled last, after mResult is written, because runSceneWalk() takes the result once
    // runWithProgress() returns.
    signalDone();
}

AbcMeshLoaderThread::AbcMeshLoaderThread(AlembicSceneImporter& importer, NodeItem** root)
    : ThreadWithStatus(kAlembicLoaderThreadName, true, true), mImporter(importer), mRoot(root) {}

AbcMeshLoaderThread::~AbcMeshLoaderThread() = default;

void AbcMeshLoaderThread::run() {
    mResult = loadPendingGeometry(mImporter, mRoot, this);
    signalDone();
}

// The percentage is index * 100 / count, multiplied first so the integer division keeps its
// digits: 3 of 8 gives 37. A count of 0 gives 0 instead of a division by zero. The observer runs
// on the reporting thread.
void reportGeometryProgress(ThreadWithStatus& thread, const std::string& objectName, size_t index, size_t count) {
    const std::string text = "Loading " + objectName;
    const int percentage = count == 0 ? 0 : static_cast<int>(index * 100 / count);
    ProgressObserverSlot& slot = progressObserverSlot();
    if (GeometryProgressObserver observer = slot.observer.load()) observer(text, percentage, slot.context.load());
    thread.setStatus(text, percentage);
}

NodeItem* AlembicSceneImporter::runSceneWalk(const abc::IObject& top) {
    if (!onMessageThread()) return walkObject(top, false);
    AbcSceneLoaderThread thread(*this, top);
    // Declared after thread and so destroyed before it: the importer drops its pointer while the
    // thread object still exists. runGeometryLoading() relies on the same order.
    const CurrentPhase phase(*this, &thread);
    thread.runWithProgress();
    return thread.result();
}

AlembicStatus AlembicSceneImporter::runGeometryLoading(NodeItem** root) {
    if (!onMessageThread()) return loadPendingGeometry(*this, root, nullptr);
    AbcMeshLoaderThread thread(*this, root);
    const CurrentPhase phase(*this, &thread);
    thread.runWithProgress();
    return thread.result();
}

}  // namespace Veltra
