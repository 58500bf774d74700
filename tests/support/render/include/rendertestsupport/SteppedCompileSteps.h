// A stand-in for the render data compile steps: a geometry compile is a number of steps of known length,
// each checking the cancel flag, and a finished job's geometry holds counts taken from its tree (instances:
// the leaves reached, triangles: 1 per mesh leaf reached, materials: the job's material count, change level:
// the job's). It counts what it was asked to do; read the counters once the compiler is idle.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "foundation/Cancelable.h"
#include "render/compiler/SceneCompileSteps.h"
#include "render/integration/GeometryData.h"

namespace rendertestsupport {

// Simulates slow, cancelable geometry compiles and tallies the calls made. A job from createJob
// carries its tree, material count and level through compileSceneGeometry, which sleeps in steps
// and marks the job done only if no cancel was seen, and then storeCompiledGeometry turns the same
// job into counts. The tallies live outside the steps object, which holds only a reference, so
// they must outlive it. They are atomic so that one thread can compile while another reads.
struct SteppedCompileCounters {
    std::atomic<int> jobsCreated{0};
    std::atomic<int> compilesStarted{0};
    std::atomic<int> compilesFinished{0};
    std::atomic<int> compilesCancelled{0};
    std::atomic<int> emitterBuilds{0};
    std::atomic<int> emitterClears{0};
    std::atomic<int> uvBuilds{0};
    std::atomic<int> displacementUpdates{0};
    std::atomic<uint64_t> lastCompiledLevel{0};
    std::atomic<int32_t> lastUvSet{0};
};

class SteppedCompileSteps : public Veltra::SceneCompileSteps {
public:
    // With 5 steps of 10 ms a compile that runs through sleeps at least 50 ms and looks at the
    // cancel flag 6 times.
    SteppedCompileSteps(SteppedCompileCounters& counters, int steps, int stepMs)
        : counters_(counters), steps_(steps), stepMs_(stepMs) {}

    class Job : public Veltra::SceneCompileJob {
    public:
        // Stays false for a cancelled job, since only the end of a full compile sets the flag.
        bool done() const override { return done_.load(); }
        RefPtr<scenetree::SceneGraphNode> tree;
        uint32_t materialCount = 0;
        uint64_t changeLevel = 0;
        std::atomic<bool> done_{false};
    };

    std::unique_ptr<Veltra::SceneCompileJob> createJob(RefPtr<scenetree::SceneGraphNode> tree, uint32_t materialCount,
                                                       uint64_t changeLevel) override {
        auto job = std::make_unique<Job>();
        job->tree = std::move(tree);
        job->materialCount = materialCount;
        job->changeLevel = changeLevel;
        ++counters_.jobsCreated;
        return job;
    }
    void updateDisplacementMaps(const RefVector<Veltra::DisplacementMaterialData>&, uint64_t, const bool*) override {
        ++counters_.displacementUpdates;
    }
    void compileSceneGeometry(Veltra::SceneCompileJob& job, const bool* cancel) override {
        // The cast is unchecked, here and in storeCompiledGeometry: the job must come from
        // createJob of this class.
        Job& stepped = static_cast<Job&>(job);
        // The compiler's first, empty job is compiled at once.
        const int steps = stepped.tree != nullptr ? steps_ : 0;
        ++counters_.compilesStarted;
        for (int i = 0; i < steps; ++i) {
            // Checked before each sleep, so a cancel is noticed after at most one further step.
            if (Cancelable::isRaised(cancel)) {
                ++counters_.compilesCancelled;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(stepMs_));
        }
        // Catches a cancel raised during the last sleep. It is also the only check a job without a
        // tree gets, because its loop runs zero times.
        if (Cancelable::isRaised(cancel)) {
            ++counters_.compilesCancelled;
            return;
        }
        // The job is marked done before the counters move, so a thread that sees done() may still
        // read old counts. The level is written before compilesFinished, so whoever sees the new
        // count also sees its level.
        stepped.done_ = true;
        counters_.lastCompiledLevel = stepped.changeLevel;
        ++counters_.compilesFinished;
    }
    void storeCompiledGeometry(const Veltra::SceneCompileJob& job, GeometryData& geometry) override {
        const Job& stepped = static_cast<const Job&>(job);
        // Clears what an earlier job left, as only the four fields below are written afterwards.
        geometry.reset();
        uint32_t leaves = 0;
        uint32_t meshes = 0;
        // A job without a tree leaves both counts at 0.
        countLeaves(stepped.tree.get(), leaves, meshes);
        geometry.instanceCount = leaves;
        geometry.triangleCount = meshes;
        geometry.materialCount = stepped.materialCount;
        geometry.changeLevel = stepped.changeLevel;
    }
    void clearEmitterTables(uint64_t) override { ++counters_.emitterClears; }
    void buildEmitterTables(const Veltra::SceneCompileJob&, const RefVector<Veltra::EmitterMaterialData>&, uint64_t,
                            const bool*) override {
        ++counters_.emitterBuilds;
    }
    void buildUvHierarchy(int32_t uvSet, const Veltra::SceneCompileJob&, const RefVector<bool>&, uint64_t) override {
        // Set before the build is counted, so a reader that sees the new count does not get the
        // previous set.
        counters_.lastUvSet = uvSet;
        ++counters_.uvBuilds;
    }
    void publishInto(IntegrationData&) const override {}

private:
    // Walks the tree depth first. A group holding two mesh leaves and a transform over a volume
    // leaf gives 3 leaves and 2 meshes. A node reachable by two paths is counted once per path,
    // which makes the leaf count an instance count.
    static void countLeaves(const scenetree::SceneGraphNode* node, uint32_t& leaves, uint32_t& meshes) {
        if (node == nullptr) return;
        switch (node->kind) {
            case scenetree::kMeshLeaf: ++leaves; ++meshes; return;
            case scenetree::kVolumeLeaf: ++leaves; return;
            case scenetree::kGroupNode:
                for (const auto& child : static_cast<const scenetree::GroupSceneGraphNode*>(node)->children)
                    countLeaves(child.get(), leaves, meshes);
                return;
            case scenetree::kTransformNode:
                countLeaves(static_cast<const scenetree::TransformSceneGraphNode*>(node)->child.get(), leaves, meshes);
                return;
            // Other node kinds add nothing, and nothing below them is visited.
            default: return;
        }
    }

    SteppedCompileCounters& counters_;
    int steps_;
    int stepMs_;
};

}  // namespace rendertestsupport
