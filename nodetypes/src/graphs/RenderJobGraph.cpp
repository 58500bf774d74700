// The render job graph: its actions, the frames it hands to the render target and their outcome, and the
// time changes that let its script recount the frames.
#include "nodetypes/graphs/RenderJobGraph.h"

#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodetypes/descriptions/GraphTypes.h"

namespace Veltra {

namespace {

// Runs a scripted render job as a small state machine driven by the action attribute. Evaluation
// takes the action and either starts the iteration, hands one frame to the render target or
// finishes, calling the script at each step. A frame that starts well gets no status at once; its
// outcome arrives later through onNewImage() or onRenderFailure(), matched by the pending flag and
// the change level. Each outcome is stored as the status and the graph is evaluated again so that
// it can move on. Time changes run the script again outside this cycle.
void setIntAttribute(AttributeSet& set, AttributeId id, int32_t value) {
    Attribute& attribute = set.attribute(id);
    if (attribute.getInt() == value) return;
    attribute.setInt(value);
    attribute.setChanged(true);
    set.markDirty(true);
}

// An item without a root graph gets the empty interval 0 to 0.
Vec2<float> animationIntervalOf(const NodeItem& item) {
    const RootNodeGraph* root = item.rootGraph();
    return root != nullptr ? root->animationTimeSpan() : Vec2<float>{0.0f, 0.0f};
}

}  // namespace

RenderJobGraph::RenderJobGraph(NodeItemOwner* owner, const std::string& name, Vec2<float> position)
    : ScriptedGraph(renderJobGraphInfo(), owner, name, position) {
    frameChangeLevel_ = 0;
    timeSource_ = AppServices::changeManager();
    if (timeSource_ != nullptr) timeSource_->addTimeObserver(this);
    // The baseline for onTimeChanged(), so that the first event is compared with the interval the
    // job was created under.
    lastTimeSpan_ = animationIntervalOf(*this);
}

RenderJobGraph::~RenderJobGraph() {
    // The stored pointer is used only while it is still the current manager; one that has been
    // replaced may no longer exist. stopFollowingRenderEvents() guards the render target in the
    // same way.
    if (timeSource_ != nullptr && AppServices::changeManager() == timeSource_) timeSource_->removeTimeObserver(this);
    // A job deleted while iterating must not stay among the render target's consumers.
    stopFollowingRenderEvents();
}

NodeItem* RenderJobGraph::create(const NodeGraphInfo& /*info*/, NodeItemOwner* owner, const char* name,
                                 bool /*interactive*/, Vec2<float> position) {
    return new RenderJobGraph(owner, name != nullptr ? name : "", position);
}

bool RenderJobGraph::isAttributeSaved(AttributeId id) const {
    // A range test that depends on the order of the ids: any id placed between these two is left
    // out of the saved scene too.
    if (id >= A_OUTPUT_DIRECTORY && id <= A_TOTAL_FRAMES) return false;
    return ScriptedGraph::isAttributeSaved(id);
}

void RenderJobGraph::stopFollowingRenderEvents() {
    if (listeningTo_ == nullptr) return;
    if (RenderJobTargets::target() == listeningTo_) listeningTo_->removeListener(this);
    listeningTo_ = nullptr;
}

bool RenderJobGraph::onEvaluate() {
    AttributeSet& set = attributes();
    const int32_t action = set.attribute(A_ACTION).getInt();
    // Cleared before the action runs, because iterate() evaluates this graph again through
    // setStatusAndEvaluate(). The nested evaluation then sees ACTION_NONE and takes the default
    // branch instead of rendering the frame a second time.
    setIntAttribute(set, A_ACTION, ACTION_NONE);
    switch (action) {
        case RENDER:
            iterate(set.attribute(A_INDEX).getInt());
            return true;
        case FINISH_ITERATION:
            frameChangeLevel_ = 0;
            // Dropped before the script is told, so an image that arrives late no longer counts as
            // a frame's outcome.
            framePending_ = false;
            stopFollowingRenderEvents();
            if (script() == nullptr) {
                logError("script not found");
                return false;
            }
            return script()->onFinishIteration(*this);
        case START_ITERATION:
            // A second start without a finish in between keeps the existing registration, so the
            // job is not added as a listener twice.
            if (listeningTo_ == nullptr) {
                listeningTo_ = RenderJobTargets::target();
                if (listeningTo_ != nullptr) listeningTo_->addListener(this);
            }
            if (script() == nullptr)
                logError("script not found");
            else
                script()->onStartIteration(*this);
            return false;
        default:
            ScriptedGraph::onEvaluate();
            return true;
    }
}

void RenderJobGraph::setStatusAndEvaluate(int32_t status) {
    setIntAttribute(attributes(), A_STATUS, status);
    evaluate(false, true);
}

void RenderJobGraph::iterate(int32_t frameIndex) {
    if (script() == nullptr) {
        logError("script not found");
        return;
    }
    Node* node = nullptr;
    bool skipFrame = false;
    // When the script reports failure, whatever it wrote to its outputs is discarded; the null
    // node then leads to RENDER_ERROR below.
    if (!script()->onIterate(*this, frameIndex, node, skipFrame)) {
        node = nullptr;
        skipFrame = false;
    }
    framePending_ = false;
    if (skipFrame) {
        setStatusAndEvaluate(SKIPPED);
        return;
    }
    RenderJobTarget* target = RenderJobTargets::target();
    if (target == nullptr) {
        frameChangeLevel_ = 0;
        setStatusAndEvaluate(RENDER_ERROR);
        return;
    }
    if (node != nullptr) target->setRenderNode(node);
    // Read after setRenderNode(), so the level belongs to this frame and onNewImage() can tell its
    // image from earlier ones.
    frameChangeLevel_ = target->currentChangeLevel();
    framePending_ = true;
    uint32_t failed = 0;
    const uint32_t active = target->activeDeviceCount(failed);
    // Rendering goes on while at least one device works: 2 active with 1 failed waits for the
    // image, while 2 with 2 failed, or none at all, is an error.
    if (node != nullptr && target->isRendering() && active != failed) return;
    setStatusAndEvaluate(RENDER_ERROR);
}

void RenderJobGraph::onNewImage() {
    const RenderJobTarget* target = RenderJobTargets::target();
    if (!framePending_ || target == nullptr || !target->renderFinished()) return;
    // An image of another change level belongs to other content: with level 12 awaited, a finished
    // image of level 11 is ignored and the frame stays pending.
    if (target->renderImageChangeLevel() != frameChangeLevel_) return;
    // One outcome per frame: a later image of the same finished render is not saved again.
    framePending_ = false;
    setStatusAndEvaluate(SAVE_ERROR);
}

void RenderJobGraph::onRenderFailure() {
    const RenderJobTarget* target = RenderJobTargets::target();
    uint32_t failed = 0;
    const uint32_t active = target != nullptr ? target->activeDeviceCount(failed) : 0;
    // Without a target both counts are 0, so that case is reported as an error too; with 3 active
    // and 1 failed the frame carries on.
    if (active == failed) setStatusAndEvaluate(RENDER_ERROR);
}

void RenderJobGraph::onTimeChanged(const TimeChangeEvent& event) {
    const Vec2<float> interval = animationIntervalOf(*this);
    const bool intervalChanged = interval.x != lastTimeSpan_.x || interval.y != lastTimeSpan_.y;
    if (script() != nullptr && (intervalChanged || event.kind == TimeChangeEvent::FRAME_RATE_CHANGED)) {
        // The value 1 asks for a run of the loaded script without initialising it again, which the
        // value 2 would do in ScriptedGraph::onEvaluate().
        setIntAttribute(attributes(), A_EXECUTE, 1);
        evaluate(false, true);
    }
    // Updated even without a script, so a script loaded later does not react to an old change.
    lastTimeSpan_ = interval;
}

}  // namespace Veltra
