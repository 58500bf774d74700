// The loader threads of the scene import: the two tasks and what they post, the progress of the geometry
// loading, stops during the walk and during the loading, imports off the message thread, and the loading
// loop's handling of failed objects.
#include <thread>
#include <utility>

#include "ImportTestSupport.h"
#include "SceneImportSupport.h"
#include "foundation/ThreadWithStatus.h"
#include "foundation/WorkerThreadPool.h"
#include "importers/alembic/AlembicLoaderThreads.h"
#include "importers/alembic/AlembicSceneImporter.h"
#include "nodes/ChangeManager.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace sceneimporttest;
using testsupport::AbcFixtureBuilder;
using testsupport::LogCapture;
using Posts = std::vector<std::pair<std::string, int>>;

// Runs each task on a thread of its own, like the status-bar runner, and records what it was told. The run
// of index cancelRun is asked to stop before it starts.
class ThreadedRunner : public ProgressRunner {
public:
    ThreadedRunner() { previous = setProgressRunner(this); }
    ~ThreadedRunner() override { setProgressRunner(previous); }
    bool runWithProgress(ThreadWithStatus& task) override {
        names.push_back(task.threadName());
        determinate.push_back(task.isDeterminate());
        cancellable.push_back(task.isCancellable());
        if (cancelRun == int(names.size()) - 1) task.requestStop();
        current = &task;
        std::thread worker([&] { task.run(); });
        worker.join();
        current = nullptr;
        return !task.threadShouldExit();
    }
    void postStatus(ThreadWithStatus&, const std::string& text, int percentage) override {
        statuses.emplace_back(text, percentage);
    }
    void postDone(ThreadWithStatus&) override { ++done; }

    int cancelRun = -1;
    std::atomic<ThreadWithStatus*> current{nullptr};
    std::vector<std::string> names;
    std::vector<bool> determinate;
    std::vector<bool> cancellable;
    Posts statuses;
    int done = 0;
    ProgressRunner* previous;
};

// Records every progress report of the geometry loading.
class ProgressRecorder {
public:
    ProgressRecorder() { previous = setGeometryProgressObserver(&record, this); }
    ~ProgressRecorder() { setGeometryProgressObserver(previous, nullptr); }
    Posts posts;

private:
    static void record(const std::string& text, int percentage, void* context) {
        static_cast<ProgressRecorder*>(context)->posts.emplace_back(text, percentage);
    }
    GeometryProgressObserver previous;
};

// Asks the running task to stop once the graph got its count-th new item.
class StopAfterItems : public NodeItemObserver {
public:
    StopAfterItems(ThreadedRunner& runner, int count) : mRunner(runner), mLeft(count) {}
    void onNodeItemChange(const ChangeEvent& event, void*) override {
        if (event.type != ITEM_ADDED || --mLeft != 0) return;
        if (ThreadWithStatus* task = mRunner.current.load()) task->requestStop();
    }

private:
    ThreadedRunner& mRunner;
    int mLeft;
};

class AlembicLoaderThreads : public SceneImportTest {
protected:
    ThreadedRunner runner;

    std::set<uint32_t> itemIds() const {
        std::set<uint32_t> ids;
        for (const auto& [item, index] : graph->items()) ids.insert(item->id());
        return ids;
    }
    // Four meshes m0 … m3 below the top object.
    bool importFourMeshes() {
        return importBuilt("four.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
            for (int i = 0; i < 4; ++i) b.polyMesh(top, std::string("m").append(std::to_string(i)), {triangle()});
        });
    }
};

TEST_F(AlembicLoaderThreads, TheWalkAndTheLoadingRunAsTwoCancellableTasks) {
    ProgressRecorder progress;
    ASSERT_TRUE(importFixture("markers.abc"));
    EXPECT_EQ(runner.names, (std::vector<std::string>{"Alembic loader", "Alembic loader"}));
    EXPECT_EQ(runner.determinate, (std::vector<bool>{false, true}));
    EXPECT_EQ(runner.cancellable, (std::vector<bool>{true, true}));
    EXPECT_EQ(runner.done, 2);
    ASSERT_FALSE(runner.statuses.empty());
    EXPECT_EQ(runner.statuses.front(), (std::pair<std::string, int>{"Loading markers.abc\u2026", -1}));
    EXPECT_EQ(progress.posts, (Posts{{"Loading prototype", 0}}));
}

TEST_F(AlembicLoaderThreads, EachLoadedObjectReportsItsShareBefore100) {
    ProgressRecorder progress;
    ASSERT_TRUE(importFourMeshes());
    EXPECT_EQ(progress.posts, (Posts{{"Loading m0", 0}, {"Loading m1", 25}, {"Loading m2", 50}, {"Loading m3", 75}}));
    // Only the first reaches the runner: the others come within 101 ms of it.
    EXPECT_EQ(runner.statuses, (Posts{{"Loading four.abc\u2026", -1}, {"Loading m0", 0}}));
}

TEST_F(AlembicLoaderThreads, NothingToLoadPostsNoProgress) {
    ProgressRecorder progress;
    ASSERT_TRUE(importFixture("empty.abc"));
    EXPECT_EQ(runner.names.size(), 2u);
    EXPECT_EQ(runner.statuses, (Posts{{"Loading empty.abc\u2026", -1}}));
    EXPECT_TRUE(progress.posts.empty());
}

TEST_F(AlembicLoaderThreads, AStopDuringTheWalkDeletesWhatItMadeAndRestoresTheFile) {
    ASSERT_TRUE(importFixture("markers.abc"));
    const std::set<uint32_t> before = itemIds();
    StopAfterItems stop(runner, 2);
    changes.observeItem(graph, &stop, ITEM_ADDED, nullptr);
    EXPECT_FALSE(importFixture("xform_hierarchy.abc"));
    changes.stopObserving(&stop);
    EXPECT_EQ(runner.names.size(), 3u);  // the walk stopped: no geometry loading
    EXPECT_EQ(itemIds(), before);
    EXPECT_EQ(std::string(graph->attributes().attribute(A_FILENAME).getString()), abctest::fixturePath("markers.abc"));
}

TEST_F(AlembicLoaderThreads, AStopDuringTheLoadingEndsItAfterTheObjectBeingRead) {
    ASSERT_TRUE(importFixture("markers.abc"));
    const std::set<uint32_t> before = itemIds();
    ProgressRecorder progress;
    runner.cancelRun = 3;  // the second import's geometry loading
    EXPECT_FALSE(importFourMeshes());
    EXPECT_TRUE(progress.posts.empty());
    EXPECT_EQ(itemIds(), before);
}

TEST_F(AlembicLoaderThreads, AStopWithReadsOnTheWorkersWaitsForThemAndDiscardsThem) {
    WorkerThreadPool workers(3);
    importer.setWorkerPool(&workers);
    ASSERT_TRUE(importFixture("markers.abc"));
    const std::set<uint32_t> before = itemIds();
    ProgressRecorder progress;
    runner.cancelRun = 3;
    EXPECT_FALSE(importFourMeshes());
    EXPECT_TRUE(progress.posts.empty());
    EXPECT_EQ(itemIds(), before);
    EXPECT_EQ(workers.pendingTaskCount(), 0u);
    importer.setWorkerPool(nullptr);
}

TEST_F(AlembicLoaderThreads, AnImportOffTheMessageThreadShowsNothing) {
    ProgressRecorder progress;
    bool imported = false;
    std::thread([&] { imported = importFourMeshes(); }).join();
    EXPECT_TRUE(imported);
    EXPECT_TRUE(runner.names.empty());
    EXPECT_TRUE(runner.statuses.empty());
    EXPECT_TRUE(progress.posts.empty());
    EXPECT_EQ(nodes(NT_GEO_MESH).size(), 4u);
}

TEST_F(AlembicLoaderThreads, AFailedRootObjectClearsTheRootAndTheLoadingGoesOn) {
    const auto archive = makeRef<AlembicArchive>(importtest::fixtureName("xform_hierarchy.abc"));
    ASSERT_TRUE(archive->isOpen());
    AlembicSceneImporter importer("xform_hierarchy.abc", archive);
    Node* first = add(NT_GEO_MESH, "first");
    Node* second = add(NT_GEO_MESH, "second");
    // Transforms are no geometry: their loading fails with 2.
    importer.pendingGeometry = {{archive->findObject("/root_xf"), first}, {archive->findObject("/static_xf"), second}};
    {
        LogCapture log;
        NodeItem* root = first;
        EXPECT_EQ(loadPendingGeometry(importer, &root, nullptr), kAlembicOk);
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(log.count("unsupported Alembic schema"), 2);
    }
    {
        // A stop takes effect after the object being read: the second is not read.
        LogCapture log;
        NodeItem* root = second;
        AbcMeshLoaderThread thread(importer, &root);
        thread.requestStop();
        thread.run();
        EXPECT_EQ(thread.result(), kAlembicCancelled);
        EXPECT_EQ(log.count("unsupported Alembic schema"), 1);
        EXPECT_EQ(root, second);
    }
}

}  // namespace
