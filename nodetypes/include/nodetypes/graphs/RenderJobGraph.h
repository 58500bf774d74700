// The render job graph (GT_RENDER_JOB): a scripted graph that renders a sequence of frames. A driver (the
// render job dialog) writes A_ACTION (START_ITERATION, RENDER with A_INDEX, FINISH_ITERATION) and evaluates
// the graph; the graph asks its script for each frame's render target node, hands it to the render target
// and reports the frame's outcome in A_STATUS. It follows the time (a changed animation interval or frame
// rate lets the script recount its frames) and, while iterating, the render events. The frame bookkeeping
// attributes (A_OUTPUT_DIRECTORY, A_INDEX, A_ACTION, A_STATUS, A_TOTAL_FRAMES) are not saved.
#pragma once

#include <cstdint>

#include "nodes/ChangeManager.h"
#include "nodetypes/graphs/ScriptedGraph.h"
#include "nodetypes/services/RenderJobTarget.h"

namespace Veltra {

class RenderJobGraph : public ScriptedGraph, public TimeObserver, public RenderJobListener {
public:
    // The values of A_ACTION and A_STATUS.
    enum Action : int32_t { ACTION_NONE = 0, START_ITERATION = 1, FINISH_ITERATION = 2, RENDER = 3 };
    enum Status : int32_t { STATUS_NONE = 0, COMPLETED = 2, RENDER_ERROR = 3, SAVE_ERROR = 4, SKIPPED = 5 };

    RenderJobGraph(NodeItemOwner* owner, const std::string& name, Vec2<float> position);
    // Stops following the time and, when it is still iterating, the render events.
    ~RenderJobGraph() override;

    // Builds the graph with the render job description, whatever info it is given.
    static NodeItem* create(const NodeGraphInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            Vec2<float> position);

    bool isAttributeSaved(AttributeId id) const override;
    // Runs the action of A_ACTION (reset to 0): RENDER iterates the frame A_INDEX (true); FINISH_ITERATION
    // stops following the render events and answers the script's onFinishIteration; START_ITERATION follows
    // them and calls onStartIteration (false: no change is sent); any other value evaluates the scripted graph
    // (true). An action that needs the script logs "script not found" without one.
    bool onEvaluate() override;
    // Asks the script for the frame's node: a skipped frame is SKIPPED, a node that renders waits for its
    // image, anything else is RENDER_ERROR.
    void iterate(int32_t frameIndex);

    // A changed animation interval or frame rate runs the script (A_EXECUTE 1); a plain time change does not.
    void onTimeChanged(const TimeChangeEvent& event) override;
    // The finished image of the frame handed to the render target: SAVE_ERROR, then the script's onEvaluate
    // saves it (and sets COMPLETED).
    void onNewImage() override;
    // RENDER_ERROR once no active device is left working.
    void onRenderFailure() override;

    Vec2<float> lastTimeSpan() const { return lastTimeSpan_; }
    // The render target's change level when the current frame was handed to it; 0 when idle.
    uint64_t frameChangeLevel() const { return frameChangeLevel_; }
    bool followsRenderEvents() const { return listeningTo_ != nullptr; }

private:
    void setStatusAndEvaluate(int32_t status);
    void stopFollowingRenderEvents();

    Vec2<float> lastTimeSpan_{0.0f, 0.0f};
    uint64_t frameChangeLevel_ = 0;
    // A frame was handed to the render target and has no outcome yet.
    bool framePending_ = false;
    ChangeManager* timeSource_ = nullptr;
    RenderJobTarget* listeningTo_ = nullptr;
};

}  // namespace Veltra
