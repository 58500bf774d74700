// The render target's change handling: which nodes it renders, the node events it observes, the change
// handler that refreshes the settings objects and the scene graph and raises the change level, handing the
// changes to the compiler, and stopping.
#include <cmath>

#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/Project.h"
#include "nodes/Statistics.h"
#include "render/device/RenderDeviceManager.h"
#include "render/target/RenderTarget.h"
#include "ChangeTests.h"
#include "NodeAttributeLookups.h"

namespace Veltra {

namespace {

// Masks of the observed nodes: the used nodes and the linkers passed on the way to them.
constexpr uint32_t kUsedNodeMask = ITEM_ADDED | ITEM_DELETE | CONNECTION_CHANGED | ITEM_VALUE_CHANGED;
using changetests::kLinkerMask;

// Gives null when there is no project manager, no current project or no settings node, so callers
// must test the result.
Node* projectSettingsNode() {
    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    return project != nullptr ? project->projectSettings() : nullptr;
}

using nodelookups::outputTypeOf;

// The item feeding a pin of the node (its own item or the connected source); null without the pin.
NodeItem* inputOf(NodeItem* node, PinId id) {
    // Only nodes have pins to look up, so null and other items give no input.
    if (node == nullptr || !node->isNode()) return nullptr;
    NodePin* pin = static_cast<Node*>(node)->pin(id);
    if (pin == nullptr) return nullptr;
    return pin->ownedItem() != nullptr ? pin->ownedItem() : static_cast<NodeItem*>(pin->source());
}

// A frame-rate comparison in which a NaN always differs.
using changetests::differs;

// Fetches only the stamp through the out parameter and drops the data.
template <typename T>
int64_t recordStamp(const RenderSettings<T>& settings) {
    int64_t stamp = 0;
    settings.getData(stamp);
    return stamp;
}

}  // namespace

void RenderTarget::setRenderNodes(NodeItem* renderTarget, NodeItem* geometry, NodeItem* camera, NodeItem* material) {
    // All four items are checked before any is stored, so a rejected call leaves the earlier
    // selection whole. Null is valid and means that the input is not set; a material may also be a
    // texture.
    const bool valid = (renderTarget == nullptr || outputTypeOf(renderTarget) == PT_RENDERTARGET) &&
                       (geometry == nullptr || outputTypeOf(geometry) == PT_GEOMETRY) &&
                       (camera == nullptr || outputTypeOf(camera) == PT_CAMERA) &&
                       (material == nullptr || outputTypeOf(material) == PT_MATERIAL ||
                        outputTypeOf(material) == PT_TEXTURE);
    if (!valid) {
        logError("invalid render target node specified");
        return;
    }
    RenderLock lock(mutex_);
    // Only the requested items are stored here. observeInputs() later finds the used items behind
    // them, which differ when a request is a linker.
    renderTargetPair_.requested = renderTarget;
    geometryPair_.requested = geometry;
    cameraPair_.requested = camera;
    materialPair_.requested = material;
    inputsChanged_ = true;
    // update() and commitChanges() lock mutex_ again on this thread, so the mutex has to be
    // recursive.
    update();
}

// Changes of the project settings are handled at once. Other events only set a flag, so three
// events before the next update() cost one pass over the inputs and one raised level.
void RenderTarget::onNodeItemChange(const ChangeEvent& event, void*) {
    Node* projectSettings = projectSettingsNode();
    if (projectSettings != nullptr && event.item == static_cast<NodeItem*>(projectSettings)) {
        onProjectSettingsChange(*projectSettings);
        return;
    }
    RenderLock lock(mutex_);
    inputsChanged_ = true;
    // Deleted items are forgotten now rather than at the next update(), as the accessors would
    // otherwise hand out their pointers until then.
    if (event.type == ITEM_DELETE) forgetDeletedNode(event.item);
}

void RenderTarget::forgetDeletedNode(NodeItem* item) {
    if (item == nullptr) return;
    // Losing only the used item keeps the request, which may be a linker that can be resolved
    // again. Losing the requested item clears the whole pair.
    if (renderTargetPair_.used == item) renderTargetPair_.used = nullptr;
    if (renderTargetPair_.requested == item) renderTargetPair_ = {};
    if (geometryPair_.used == item) geometryPair_.used = nullptr;
    if (geometryPair_.requested == item) geometryPair_ = {};
    if (cameraPair_.used == item) cameraPair_.used = nullptr;
    if (cameraPair_.requested == item) cameraPair_ = {};
    // The material preview geometry goes with its material.
    if (materialPair_.used == item) {
        materialPair_.used = nullptr;
        geometryPair_ = {};
    }
    if (materialPair_.requested == item) {
        materialPair_ = {};
        geometryPair_ = {};
    }
}

void RenderTarget::onProjectSettingsChange(Node& projectSettings) {
    RenderLock lock(mutex_);
    readProjectSettings(projectSettings, true);
}

// With raiseLevels false the values are just taken over, because update() has already raised the
// level when it comes here through observeInputs(). With true, each changed value gets its own new
// level.
void RenderTarget::readProjectSettings(Node& projectSettings, bool raiseLevels) {
    AttributeSet& attributes = projectSettings.attributes();
    const float framesPerSecond = attributes.attribute(A_FRAMES_PER_SECOND).getFloat();
    const int32_t clayMode = attributes.attribute(A_CLAY_MODE).getInt();
    subsampling_ = attributes.attribute(A_SUBSAMPLING).getInt();
    if (!raiseLevels) {
        framesPerSecond_ = framesPerSecond;
        clayMode_ = clayMode;
        return;
    }
    bool frameRateChanged = false;
    if (differs(framesPerSecond, framesPerSecond_)) {
        framesPerSecond_ = framesPerSecond;
        framesPerSecondChangeLevel_ = ++changeLevel_;
        frameRateChanged = true;
        if (ChangeManager* changes = AppServices::changeManager())
            changes->notifyTimeChanged({TimeChangeEvent::FRAME_RATE_CHANGED, nullptr});
    }
    // Work is distributed once even if both values changed: from level 20, the frame rate gets 21
    // and the clay mode 22, then one distribution covers both.
    if (clayMode != clayMode_) {
        clayMode_ = clayMode;
        clayModeChangeLevel_ = ++changeLevel_;
        distributeWork();
    } else if (frameRateChanged) {
        distributeWork();
    }
}

// Works in one of two ways. After an input change it raises the level, resolves the nodes again
// and always commits. Otherwise it refreshes the settings and the scene graph under a trial level
// and commits only if something took that level or a kernel value differs.
void RenderTarget::update() {
    RenderLock lock(mutex_);
    if (inputsChanged_) {
        const int64_t level = static_cast<int64_t>(++changeLevel_);
        // Cleared before the inputs are read, so a change reported during the pass sets it again
        // for the next update.
        inputsChanged_ = false;
        observeInputs();
        if (renderTargetPair_.used != nullptr) {
            if (!started_) {
                if (RenderDeviceManager* devices = renderDeviceManager()) devices->startRenderThreads();
                // Tested again so that the start event is posted once, should started_ have been
                // set while the threads were starting.
                if (!started_) {
                    started_ = true;
                    postConsumerEvent(RENDER_EVENT_START);
                }
            }
            // The order matters: the scene graph inputs are read from the refreshed settings, and
            // the root entries handed back to the settings exist only after the scene graph
            // update.
            followInputs(level);
            sceneGraph_->setInputs(sceneGraphInputs());
            sceneGraph_->update(static_cast<uint64_t>(level));
            handRootEntries(level);
        } else {
            // stop() runs before the inputs are cleared, so the running render is ended first. A
            // later start then begins neither paused nor with an old restart request.
            if (started_) stop();
            clearInputs();
            restartRequested_ = false;
            paused_ = false;
        }
        commitChanges();
        return;
    }
    if (renderTargetPair_.used == nullptr) return;

    // The next level is only tried out. At level 41 everything is refreshed with stamp 42; if
    // nothing takes that stamp, the level stays 41 and the next call tries 42 again.
    const int64_t level = static_cast<int64_t>(changeLevel_ + 1);
    // Taken before the refresh, since refreshed settings can point to other nodes. The scene graph
    // gets new inputs only if the two sets differ.
    const SceneGraphInputs before = sceneGraphInputs();
    refreshSettings(level);
    const SceneGraphInputs after = sceneGraphInputs();
    if (!after.sameAs(before)) sceneGraph_->setInputs(after);
    sceneGraph_->update(static_cast<uint64_t>(level));
    handRootEntries(level);

    // Compares the kernel's sampling values with those the target last took over, so a difference
    // there leads to a commit even when no stamp matches.
    const bool kernelValuesSame = static_cast<uint32_t>(settings_.kernel.maxSamples()) == maxSamples_ &&
                                  settings_.kernel.parallelSamples() == integrationData_.parallelSamples &&
                                  settings_.kernel.maxTileSamples() == maxTileSamples_ &&
                                  settings_.kernel.minimizeNetTraffic() == minimizeNetTraffic_;
    if (!anySettingsStamped(level) && sceneGraph_->latestChangeLevel() != static_cast<uint64_t>(level) &&
        kernelValuesSame)
        return;
    // The trial level becomes the real one before the commit, which passes it to the compiler.
    changeLevel_ = static_cast<uint64_t>(level);
    commitChanges();
}

// Drops all observations and sets them up again, so nodes and linkers no longer in use stop
// sending events and none is registered twice. Along the way it fills the used item of each pair.
void RenderTarget::observeInputs() {
    ChangeManager* changes = AppServices::changeManager();
    if (changes != nullptr) changes->stopObserving(this);
    if (Node* projectSettings = projectSettingsNode()) {
        // The project settings must be observed again too, because stopObserving() dropped them
        // with the rest.
        if (changes != nullptr) changes->observeItem(projectSettings, this, ITEM_VALUE_CHANGED, nullptr);
        readProjectSettings(*projectSettings, false);
    }
    const ChangeItemModel& model = ChangeItemModel::standard();
    for (NodePair* pair : {&renderTargetPair_, &geometryPair_, &cameraPair_, &materialPair_}) {
        if (pair->requested == nullptr) {
            pair->used = nullptr;
            continue;
        }
        // The change manager observes both the linkers and the node they lead to. Without one, the
        // linkers are followed by hand and nothing is observed.
        if (changes != nullptr) {
            changes->observeThroughLinkers(pair->requested, pair->used, this, kUsedNodeMask, nullptr, this,
                                           kLinkerMask, nullptr);
        } else {
            NodeItem* item = pair->requested;
            while (item != nullptr && model.isLinker(item)) item = model.pinSource(model.firstPin(item));
            pair->used = item;
        }
    }
}

// Turns the shutter time, a fraction of a frame, into an interval around the frame time. At 25
// frames per second a shutter time of 0.5 gives 0.04 * 0.5 = 0.02 seconds: -0.01 to 0.01 when
// symmetric, -0.02 to 0 before the frame, and 0 to 0.02 otherwise.
void RenderTarget::applyShutterInterval() {
    int64_t stamp = 0;
    RefPtr<const AnimationSettings> animation = settings_.animation.getData(stamp);
    // Without animation data the camera keeps the interval it had.
    if (animation == nullptr) return;
    // Without a frame rate (no project settings) the shutter stays closed rather than becoming NaN.
    const bool rateKnown = framesPerSecond_ > 0 && std::isfinite(framesPerSecond_);
    const float length = rateKnown ? (1.0f / framesPerSecond_) * animation->shutterTime : 0.0f;
    float begin = 0;
    float end = length;
    if (animation->shutterAlignment == SHUTTER_ALIGNMENT_SYMMETRIC) {
        begin = -length / 2;
        end = length / 2;
    } else if (animation->shutterAlignment == SHUTTER_ALIGNMENT_BEFORE) {
        begin = -length;
        end = 0;
    }
    settings_.camera.setShutterInterval(begin, end);
}

// Connects each settings object to its pin's input and refreshes it. The animation comes first,
// since the shutter interval has to reach the camera settings before they are refreshed.
void RenderTarget::followInputs(int64_t stamp) {
    NodeItem* node = renderTargetPair_.used;
    RenderSettingsFamily& s = settings_;
    s.animation.setSourceItem(inputOf(node, P_ANIMATION));
    s.animation.refresh(stamp);
    applyShutterInterval();
    // A camera set through setRenderNodes() wins over the one connected to the render target.
    s.camera.setSourceItem(cameraPair_.used != nullptr ? cameraPair_.used : inputOf(node, P_CAMERA));
    s.camera.refresh(stamp);
    s.environment.setSourceItem(inputOf(node, P_ENVIRONMENT));
    s.environment.refresh(stamp);
    s.visibleEnvironment.setSourceItem(inputOf(node, P_VISIBLE_ENVIRONMENT));
    s.visibleEnvironment.refresh(stamp);
    s.kernel.setSourceItem(inputOf(node, P_KERNEL));
    s.kernel.refresh(stamp);
    s.film.setSourceItem(inputOf(node, P_FILM_SETTINGS));
    s.film.refresh(stamp);
    s.imager.setSourceItem(inputOf(node, P_IMAGER));
    s.imager.refresh(stamp);
    s.postProcessing.setSourceItem(inputOf(node, P_POST_PROCESSING));
    s.postProcessing.refresh(stamp);
    // The tonemap settings read the node that the camera settings found, so they must come after
    // the camera refresh.
    s.cameraTonemap.setSourceItem(s.camera.node());
    s.cameraTonemap.refresh(stamp);
    NodeItem* passes = inputOf(node, P_RENDER_PASSES);
    // The four pass objects all read the same render passes node, each for its own part.
    for (RenderSettingsBase* object : std::initializer_list<RenderSettingsBase*>{
             &s.renderPassBeauty, &s.renderPassInfo, &s.renderPassTarget, &s.renderPassTonemap}) {
        object->setSourceItem(passes);
        object->refresh(stamp);
    }
    s.renderLayer.setSourceItem(inputOf(node, P_RENDER_LAYER));
    s.renderLayer.refresh(stamp);
}

// Refreshes in the order of followInputs() but keeps the sources, as no input changed. Only the
// camera tonemap is connected again, because the camera's node can be a different one after its
// refresh.
void RenderTarget::refreshSettings(int64_t stamp) {
    RenderSettingsFamily& s = settings_;
    s.animation.refresh(stamp);
    applyShutterInterval();
    s.camera.refresh(stamp);
    for (RenderSettingsBase* object : std::initializer_list<RenderSettingsBase*>{
             &s.environment, &s.visibleEnvironment, &s.kernel, &s.film, &s.imager, &s.postProcessing})
        object->refresh(stamp);
    s.cameraTonemap.setSourceItem(s.camera.node());
    s.cameraTonemap.refresh(stamp);
    for (RenderSettingsBase* object : std::initializer_list<RenderSettingsBase*>{
             &s.renderPassBeauty, &s.renderPassInfo, &s.renderPassTarget, &s.renderPassTonemap, &s.renderLayer})
        object->refresh(stamp);
}

SceneGraphInputs RenderTarget::sceneGraphInputs() const {
    SceneGraphInputs inputs;
    int64_t stamp = 0;
    inputs.animation = settings_.animation.getData(stamp);
    // Geometry set explicitly wins over the mesh pin of the render target.
    inputs.geometry = geometryPair_.used != nullptr ? geometryPair_.used : inputOf(renderTargetPair_.used, P_MESH);
    inputs.material = materialPair_.used;
    inputs.environment = settings_.environment.node();
    inputs.visibleEnvironment = settings_.visibleEnvironment.node();
    // Without camera data the baking group and UV set keep the defaults of SceneGraphInputs.
    if (RefPtr<const CameraSettingsData> camera = settings_.camera.getData(stamp)) {
        inputs.bakingGroupId = camera->bakingGroupId;
        inputs.uvSet = camera->uvSet;
    }
    if (RefPtr<const KernelSettingsData> kernel = settings_.kernel.getData(stamp))
        inputs.kernelTextureRoot = kernel->aoTextureNode;
    return inputs;
}

// Hands the entries built by the scene graph to the settings that use them. In update() this must
// come before anySettingsStamped(), so that entries set with the trial stamp are counted.
void RenderTarget::handRootEntries(int64_t stamp) {
    const SceneGraphRootEntries entries = sceneGraph_->rootEntries();
    settings_.environment.setShaderEntry(entries.environmentEntry, stamp);
    settings_.environment.setShaderTag(entries.environmentTag, stamp);
    settings_.visibleEnvironment.setShaderEntry(entries.visibleEnvironmentEntry, stamp);
    settings_.visibleEnvironment.setShaderTag(entries.visibleEnvironmentTag, stamp);
    settings_.kernel.setAoTextureEntry(entries.kernelTextureEntry, stamp);
}

void RenderTarget::clearInputs() {
    renderTargetPair_.used = nullptr;
    RenderSettingsFamily& s = settings_;
    // update() has already raised the level, so the cleared settings are stamped with the current
    // one.
    const int64_t level = static_cast<int64_t>(changeLevel_.load());
    for (RenderSettingsBase* object : std::initializer_list<RenderSettingsBase*>{
             &s.animation, &s.camera, &s.environment, &s.visibleEnvironment, &s.kernel, &s.film, &s.imager,
             &s.postProcessing, &s.cameraTonemap, &s.renderPassBeauty, &s.renderPassInfo, &s.renderPassTarget,
             &s.renderPassTonemap, &s.renderLayer}) {
        object->setSourceItem(nullptr);
        object->refresh(level);
    }
    SceneGraphInputs empty;
    // The scene graph gets default animation settings instead of a null pointer.
    empty.animation = RefPtr<const AnimationSettings>(new AnimationSettings());
    sceneGraph_->setInputs(empty);
    sceneGraph_->update(static_cast<uint64_t>(level));
}

// Tells whether any record carries the trial stamp. The animation is not in the list; its changes
// go on to the camera as the shutter interval and to the scene graph as an input.
bool RenderTarget::anySettingsStamped(int64_t stamp) const {
    const RenderSettingsFamily& s = settings_;
    const int64_t stamps[] = {recordStamp(s.camera),           recordStamp(s.environment),
                              recordStamp(s.visibleEnvironment), recordStamp(s.kernel),
                              recordStamp(s.film),             recordStamp(s.imager),
                              recordStamp(s.postProcessing),   recordStamp(s.cameraTonemap),
                              recordStamp(s.renderPassBeauty), recordStamp(s.renderPassInfo),
                              recordStamp(s.renderPassTarget), recordStamp(s.renderPassTonemap),
                              recordStamp(s.renderLayer)};
    for (int64_t value : stamps)
        if (value == stamp) return true;
    return false;
}

void RenderTarget::commitChanges() {
    RenderLock lock(mutex_);
    const bool taken = compiler_->offerInputs(*sceneGraph_, changeLevel_);
    // An offer that is not taken does not end an earlier wait: work goes out at once only if no
    // compile was pending and this offer started none.
    compilePending_ = compilePending_ || taken;
    if (!compilePending_) distributeWork();
}

// The wait must end before the distribution, so that threads added from now on are served directly
// by addRenderThread().
void RenderTarget::onCompilePublished() {
    RenderLock lock(mutex_);
    compilePending_ = false;
    distributeWork();
}

// Ends the wait without a published compile. When nothing waits it does nothing, so work already
// handed out is not distributed twice.
void RenderTarget::distributeIfWaiting() {
    RenderLock lock(mutex_);
    if (!compilePending_) return;
    compilePending_ = false;
    distributeWork();
}

void RenderTarget::stop() {
    RenderLock lock(mutex_);
    // Makes repeated stops harmless: usage is reported and the stop event posted once per started
    // render.
    if (!started_) return;
    // A render that counted as used is reported once, before the films forget it.
    if (Statistics* statistics = AppServices::statistics()) reportRenderUsage(usage_, *statistics);
    compiler_->cancel();
    // A cancelled compile is never published, so nothing may wait for it.
    compilePending_ = false;
    // A finished image still waiting is delivered before the state it belongs to is reset.
    if (pendingTonemapResult_ != nullptr) deliverTonemapResult();
    pendingTonemapResult_ = nullptr;
    integrationData_.reset();
    imagerInUse_ = nullptr;
    renderPassTonemapInUse_ = nullptr;
    postProcInUse_ = nullptr;
    cameraInUse_ = nullptr;
    cameraTonemapInUse_ = nullptr;
    tonemapTypeInUse_ = LDR_TONEMAP;
    distributedChangeLevel_ = 0;
    beautyFilm_->reset();
    infoFilm_->reset();
    previousTonemapResult_ = tonemapResult_;
    // A new empty result keeps getTonemapResult() from returning null, while the last image stays
    // available as the previous one.
    tonemapResult_ = new TonemapResult();
    tonemapResultLevel_ = 0;
    started_ = false;
    {
        // A synchronous tonemap that waits gets no image of this render.
        RenderLock request(requestMutex_);
        // Set only while a synchronous tonemap is running, so the next one does not start out as
        // stopped.
        if (syncTonemapInProgress_) syncTonemapStopped_ = true;
    }
    // Wakes the waiting requesters after the flag is set and the request mutex is free, so they
    // can see the stop straight away.
    requestDone_.notify_all();
    updateStatistics();
    postConsumerEvent(RENDER_EVENT_STOP);
}

}  // namespace Veltra
