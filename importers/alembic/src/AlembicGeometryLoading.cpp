// The geometry loading of an Alembic import: every pending object loaded in the walk's order, on the loading
// thread alone or with the first reads of the objects that start readers of their own running on the
// importer's workers, a window of one read per worker ahead of the in-order pass.
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "foundation/Log.h"
#include "foundation/WorkerThreadPool.h"
#include "importers/alembic/AlembicLoaderThreads.h"
#include "importers/alembic/AlembicMeshAnimator.h"
#include "importers/alembic/AlembicSceneImporter.h"
#include "importers/alembic/archive/Exception.h"

namespace Veltra {

namespace {

// One object's first read on a worker.
class FirstReadTask : public WorkerThreadTask<int> {
public:
    FirstReadTask(const PreparedGeometry& prepared, float time) : mPrepared(prepared), mTime(time) {}

    bool nextItem(int& item) override {
        if (mTaken) return false;
        mTaken = true;
        item = 0;
        return true;
    }
    void processItem(const int&) override {
        try {
            result = AlembicSceneImporter::firstUpdate(mPrepared, mTime);
        } catch (const std::exception& error) {
            logErrorFmt("%s", error.what());
            result = kAlembicError;
        }
    }

    AlembicStatus result = kAlembicError;

private:
    const PreparedGeometry& mPrepared;
    const float mTime;
    bool mTaken = false;
};

// What the in-order pass does with one entry when its turn comes.
struct LoadStep {
    PreparedGeometry prepared;
    uint32_t instanceId = 0;
    // Steps 4 to 7 were done by the pre-pass (an object of a reader of its own).
    bool preparedAhead = false;
    std::unique_ptr<FirstReadTask> task;
};

// Ends a failed entry as the loading does: a failed root clears the root.
bool afterEntry(AlembicSceneImporter& importer, NodeItem** root, ThreadWithStatus* thread, size_t i, size_t count,
                AlembicStatus status, AlembicStatus& result) {
    const PendingGeometry& entry = importer.pendingGeometry[i];
    if (thread != nullptr) {
        if (thread->threadShouldExit()) {
            result = kAlembicCancelled;
            return false;
        }
        reportGeometryProgress(*thread, entry.object.getName(), i, count);
    }
    if (status != kAlembicOk) {
        if (root != nullptr && *root == entry.meshNode) *root = nullptr;
        if (status == kAlembicCancelled) {
            result = kAlembicCancelled;
            return false;
        }
    }
    return true;
}

AlembicStatus loadInOrder(AlembicSceneImporter& importer, NodeItem** root, ThreadWithStatus* thread) {
    const size_t count = importer.pendingGeometry.size();
    AlembicStatus result = kAlembicOk;
    for (size_t i = 0; i < count; ++i) {
        // A copy: the loaders may queue nothing, but they must not see the entry move under them.
        const PendingGeometry entry = importer.pendingGeometry[i];
        const AlembicStatus status = importer.loadObjectGeometry(entry.object, entry.meshNode);
        if (!afterEntry(importer, root, thread, i, count, status, result)) return result;
    }
    return result;
}

AlembicStatus loadWithWorkers(AlembicSceneImporter& importer, NodeItem** root, ThreadWithStatus* thread) {
    WorkerThreadPool& workers = *importer.workers;
    const size_t count = importer.pendingGeometry.size();
    const float time = importer.loadTime();
    std::vector<LoadStep> steps(count);
    // Pre-pass in walk order: the ids (detection enters its keys in this order), and for every object that
    // starts a reader of its own the reader, its UV sets and the animator.
    std::vector<size_t> ahead;
    std::set<uint32_t> idsSeen;
    for (size_t i = 0; i < count; ++i) {
        const PendingGeometry& entry = importer.pendingGeometry[i];
        LoadStep& step = steps[i];
        try {
            AlembicStatus status = kAlembicOk;
            step.instanceId = importer.geometryInstanceId(entry.object, status);
            step.prepared.status = status;
            if (status != kAlembicOk) continue;
            if (step.instanceId != 0 && !idsSeen.insert(step.instanceId).second) continue;
            step.prepared = importer.prepareGeometry(entry.object, entry.meshNode, step.instanceId);
            step.preparedAhead = true;
            if (step.prepared.status == kAlembicOk) {
                step.task = std::make_unique<FirstReadTask>(step.prepared, time);
                ahead.push_back(i);
            }
        } catch (const abc::Exception& error) {
            logErrorFmt("%s", error.what());
            step.prepared.status = kAlembicError;
            step.preparedAhead = true;
        }
    }

    size_t submitted = 0;
    size_t taken = 0;
    const size_t window = std::max<size_t>(1, workers.threadCount());
    auto submitUpTo = [&](size_t limit) {
        for (; submitted < ahead.size() && submitted < limit; ++submitted)
            workers.addSingleItemTask(*steps[ahead[submitted]].task);
    };
    auto waitForAll = [&] {
        for (size_t k = taken; k < submitted; ++k) workers.waitForTask(*steps[ahead[k]].task);
    };

    AlembicStatus result = kAlembicOk;
    for (size_t i = 0; i < count; ++i) {
        const PendingGeometry& entry = importer.pendingGeometry[i];
        LoadStep& step = steps[i];
        AlembicStatus status = step.prepared.status;
        try {
            if (step.task) {
                submitUpTo(taken + window);
                if (!workers.waitForTask(*step.task)) step.task->result = kAlembicError;
                ++taken;
                status = step.task->result;
            } else if (!step.preparedAhead && status == kAlembicOk) {
                // An object of a shared reader: its turn comes after the first object of its id was read.
                step.prepared = importer.prepareGeometry(entry.object, entry.meshNode, step.instanceId);
                status = step.prepared.status;
                if (status == kAlembicOk) status = AlembicSceneImporter::firstUpdate(step.prepared, time);
            }
            if (status == kAlembicOk) importer.finishGeometry(step.prepared, entry.meshNode);
        } catch (const abc::Exception& error) {
            logErrorFmt("%s", error.what());
            status = kAlembicError;
        }
        if (!afterEntry(importer, root, thread, i, count, status, result)) break;
    }
    // A stop discards the reads in flight, once they are done.
    waitForAll();
    return result;
}

}  // namespace

AlembicStatus loadPendingGeometry(AlembicSceneImporter& importer, NodeItem** root, ThreadWithStatus* thread) {
    if (importer.workers == nullptr) return loadInOrder(importer, root, thread);
    return loadWithWorkers(importer, root, thread);
}

}  // namespace Veltra
