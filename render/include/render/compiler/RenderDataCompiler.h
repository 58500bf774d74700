// The render data compiler: the render target's background thread ("render data compiler") that turns the
// parts of the scene graph that changed into compiled render data (displacement maps, the scene geometry,
// emitter tables, the UV hierarchy of baking cameras) and then has the render target distribute them.
//
// On the target's update path it takes the parts whose change level is the level being built (the tree is
// moved, the records copied, the visibility shared); its thread promotes them, compiles and publishes. New
// inputs cancel a running compile, which then publishes nothing; a compile running longer than 300 ms shows
// a busy "Compiling scene" item on the status bar until it is published or cancelled.
//
// Lock order: the message-manager lock, the render target's main mutex, then the compiler's mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <juce_events/juce_events.h>

#include "services/StatusBar.h"
#include "render/MaterialGeometryRecord.h"
#include "render/RenderMutex.h"
#include "render/compiler/SceneCompileSteps.h"
#include "render/integration/GeometryData.h"
#include "render/target/RenderDataCompilerSeam.h"

namespace Veltra {

class RenderTarget;
class SceneGraph;

class RenderDataCompiler : private juce::Thread, private juce::Timer, public RenderDataCompilerSeam {
public:
    static constexpr int kProgressDelayMs = 300;
    static constexpr int kIdleWaitMs = 1000;
    static constexpr int kStopWaitMs = 3000;

    // renderTarget may be null (nothing is distributed); steps null: the installed factory's.
    explicit RenderDataCompiler(RenderTarget* renderTarget, std::unique_ptr<SceneCompileSteps> steps = nullptr);
    ~RenderDataCompiler() override;
    RenderDataCompiler(const RenderDataCompiler&) = delete;
    RenderDataCompiler& operator=(const RenderDataCompiler&) = delete;

    // ---- the render target's side ----
    // Takes the parts of a SceneGraph changed at the level; a running compile is cancelled and the thread
    // woken when anything was taken. Another kind of scene graph gives nothing.
    bool offerInputs(SceneGraphSeam& sceneGraph, uint64_t changeLevel) override;
    // Takes, promotes and compiles on the calling thread.
    void compileNow(SceneGraph& sceneGraph, uint64_t changeLevel);
    // Abandons the running compile and drops every pending input.
    void cancel() override;
    // Cancels and asks the thread to end.
    void requestStop();
    void publishInto(IntegrationData& snapshot) const override;

    // ---- reads for the target and tests ----
    // Whether a compile is promoted and not yet published or cancelled.
    bool compiling() const;
    // Nothing pending and nothing compiling.
    bool idle() const;
    bool progressShown() const;
    GeometryData geometry() const;
    uint64_t currentChangeLevel() const;
    SceneCompileSteps& steps() { return *steps_; }

private:
    void run() override;
    void timerCallback() override;

    // Called with mutex_ held.
    bool takeInputs(SceneGraph& sceneGraph, uint64_t changeLevel);
    bool promoteInputs(bool startTimer);
    void compile();
    void publish();
    void hideProgress();
    void dropPending();

    std::unique_ptr<ProgressBarItem> progressItem_;
    bool progressShown_ = false;
    std::unique_ptr<SceneCompileSteps> steps_;
    mutable RenderMutex mutex_{RenderLockLevel::COMPILER, "render data compiler mutex"};
    RenderTarget* renderTarget_;
    // The cancel flag of every compile step; also "nothing is running" once a compile was published.
    bool cancelled_ = true;  // raised and read through Cancelable
    bool newJobPending_ = false;
    std::unique_ptr<SceneCompileJob> pendingJob_;
    RefPtr<RefVector<EmitterMaterialData>> pendingEmitters_;
    RefPtr<RefVector<DisplacementMaterialData>> pendingDisplacements_;
    RefPtr<RefVector<bool>> pendingVisibility_;
    int32_t pendingUvSet_ = 0;
    uint64_t pendingChangeLevel_ = 0;
    std::unique_ptr<SceneCompileJob> currentJob_;
    RefPtr<RefVector<EmitterMaterialData>> currentEmitters_;
    RefPtr<RefVector<DisplacementMaterialData>> currentDisplacements_;
    RefPtr<RefVector<bool>> currentVisibility_;
    int32_t currentUvSet_ = 0;
    uint64_t currentChangeLevel_ = 0;
    GeometryData geometry_;
};

}  // namespace Veltra
