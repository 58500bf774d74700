// Threaded builds: the same arrays whatever the worker limit, and cancellation from another thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "HierarchyFixtures.h"
#include "foundation/Cancelable.h"

using namespace geometry;
using namespace hierarchytest;

namespace {

class WorkerLimit {
public:
    explicit WorkerLimit(unsigned limit) { setBuilderWorkerLimitForTesting(limit); }
    ~WorkerLimit() { setBuilderWorkerLimitForTesting(0); }
};

template <unsigned N>
bool sameArrays(const Bxh<N>& a, const Bxh<N>& b) {
    return a.nodes.size() == b.nodes.size() && a.leafIds == b.leafIds &&
           std::memcmp(a.nodes.data(), b.nodes.data(), a.nodes.size() * sizeof(typename Bxh<N>::Node)) == 0 &&
           std::memcmp(&a.bounds, &b.bounds, sizeof a.bounds) == 0;
}

void expectSameSpatialBuilds(const TriangleScene& scene) {
    const auto list = scene.pointers();
    Bxh<3u> reference;
    {
        const WorkerLimit limit(1);
        ASSERT_TRUE(reference.buildSpatial(list));
    }
    for (unsigned workers : {2u, 8u}) {
        const WorkerLimit limit(workers);
        Bxh<3u> threaded;
        ASSERT_TRUE(threaded.buildSpatial(list));
        EXPECT_TRUE(sameArrays(reference, threaded)) << workers << " workers";
    }
}

// Runs build on another thread, raises the flag shortly after, and expects the build to end canceled.
template <typename Build>
void expectCanceledFromAnotherThread(bool& flag, Build&& build) {
    auto result = std::async(std::launch::async, build);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Cancelable::raise(&flag);
    // A stopped build returns within milliseconds; the bound only keeps a build that never stops from hanging
    // the suite, and is wide because a loaded sanitizer machine can starve the build thread for seconds.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "the build did not stop";
    EXPECT_FALSE(result.get());
}

}  // namespace

TEST(BuilderThreads, SpatialBuildIsTheSameForAnyWorkerCount) {
    expectSameSpatialBuilds(randomTriangles(100000, 21, 0.01f));
}

// A million triangles take minutes under the sanitizers; the optimised build runs them.
TEST(BuilderThreads, MillionTriangleSpatialBuildIsTheSameForAnyWorkerCount) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "runs in builds without sanitizers";
#endif
    expectSameSpatialBuilds(randomTriangles(1000000, 22, 0.004f));
}

TEST(BuilderThreads, TopLevelBuildIsTheSameForAnyWorkerCount) {
    const std::vector<Box3> boxes = randomBoxes(100000, 23);
    for (int32_t kind : {1, 0}) {
        Bxh<3u> reference;
        {
            const WorkerLimit limit(1);
            ASSERT_TRUE(reference.buildTopLevel(boxes, kind));
        }
        for (unsigned workers : {2u, 8u}) {
            const WorkerLimit limit(workers);
            Bxh<3u> threaded;
            ASSERT_TRUE(threaded.buildTopLevel(boxes, kind));
            EXPECT_TRUE(sameArrays(reference, threaded)) << workers << " workers, kind " << kind;
        }
    }
}

TEST(BuilderThreads, SpatialBuildStopsWhenCanceled) {
    const TriangleScene scene = randomTriangles(1000000, 24, 0.004f);
    const auto list = scene.pointers();
    bool flag = false;
    Bxh<3u> bxh(&flag);
    expectCanceledFromAnotherThread(flag, [&] { return bxh.buildSpatial(list); });
    EXPECT_TRUE(bxh.wasCanceled());
    EXPECT_EQ(bxh.nodeCount(), 1u);
}

TEST(BuilderThreads, TopLevelBuildStopsWhenCanceled) {
    const std::vector<Box3> boxes = randomBoxes(1000000, 25);
    bool flag = false;
    Bxh<3u> bxh(&flag);
    expectCanceledFromAnotherThread(flag, [&] { return bxh.buildTopLevel(boxes, kInstanceHierarchy); });
    EXPECT_TRUE(bxh.wasCanceled());
}

TEST(BuilderThreads, RaisedFlagStopsASerialBuild) {
    const TriangleScene scene = randomTriangles(300, 26);
    bool flag = true;
    Bxh<3u> bxh(&flag);
    EXPECT_FALSE(bxh.buildSpatial(scene.pointers()));
    EXPECT_TRUE(bxh.wasCanceled());
    const std::vector<Box3> boxes = randomBoxes(300, 27);
    EXPECT_FALSE(bxh.buildTopLevel(boxes, 0));
    Cancelable::lower(&flag);
    bxh.clear();
    EXPECT_TRUE(bxh.buildTopLevel(boxes, 0));
    EXPECT_FALSE(bxh.wasCanceled());
}
