// The render target's life, its small operations (control, region, reads, render thread registry) and the
// camera navigators' view of it.
#include "render/target/RenderTarget.h"

#include <algorithm>
#include <cfloat>
#include <chrono>

#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/Statistics.h"
#include "render/compiler/RenderDataCompiler.h"
#include "render/scenegraph/SceneGraph.h"

namespace Veltra {

// A null scene graph or compiler is replaced by the real one, so callers pass their own only to
// substitute it. The default compiler receives this while the target is still being built.
RenderTarget::RenderTarget(std::unique_ptr<SceneGraphSeam> sceneGraph,
                           std::unique_ptr<RenderDataCompilerSeam> compiler)
    : sceneGraph_(sceneGraph != nullptr ? std::move(sceneGraph) : std::make_unique<SceneGraph>()),
      compiler_(compiler != nullptr ? std::move(compiler) : std::make_unique<RenderDataCompiler>(this)),
      tonemapResult_(new TonemapResult()) {
    tonemapPassesInUse_.add(RENDER_PASS_BEAUTY);
    beautyFilm_ = std::make_unique<RenderFilm>("beauty", this);
    infoFilm_ = std::make_unique<RenderFilm>("info", this);
    if (ChangeManager* changes = AppServices::changeManager()) changes->addUpdateObserver(this);
    updateStatistics();
}

// Teardown runs in two locked phases with the film joins between them. The compiler goes first, as
// it is offered the scene graph, and the scene graph goes only after the films have ended.
RenderTarget::~RenderTarget() {
    {
        RenderLock lock(mutex_);
        if (Statistics* statistics = AppServices::statistics()) reportRenderUsage(usage_, *statistics);
        // Set under the lock before the joins, so film threads that take the mutex afterwards can
        // see that the target is going away.
        filmsStopping_ = true;
        compiler_.reset();
        if (ChangeManager* changes = AppServices::changeManager()) {
            changes->removeUpdateObserver(this);
            changes->stopObserving(this);
        }
    }
    // The film threads take the main mutex after their merges, so they are joined without it.
    infoFilm_.reset();
    beautyFilm_.reset();
    RenderLock lock(mutex_);
    sceneGraph_.reset();
    integrationData_.reset();
    pendingTonemapResult_ = nullptr;
    previousTonemapResult_ = nullptr;
    tonemapResult_ = nullptr;
}

bool RenderTarget::isRendering() const {
    RenderLock lock(mutex_);
    return started_;
}

// The answer is always true; what counts is that it comes at all, since the call returns only once
// the mutex could be taken.
bool RenderTarget::heartbeat() {
    RenderLock lock(mutex_);
    return true;
}

// A restart also ends a pause, and the raised level makes the current integration data out of date
// even though no input changed.
void RenderTarget::restartRendering() {
    RenderLock lock(mutex_);
    restartRequested_ = true;
    paused_ = false;
    ++changeLevel_;
    distributeWork();
}

// Leaves the change level alone, so continueRendering() can tell whether anything changed during
// the pause.
void RenderTarget::pauseRendering() {
    RenderLock lock(mutex_);
    paused_ = true;
    updateStatistics();
}

void RenderTarget::continueRendering() {
    RenderLock lock(mutex_);
    if (!paused_) return;
    paused_ = false;
    // If the target was paused at level 7 and the integration data is still at 7, the threads just
    // carry on. If the level has reached 8 meanwhile, it goes to 9 and the work is distributed
    // anew.
    if (changeLevel_ == integrationData_.changeLevel) {
        wakeRenderThreads();
        updateStatistics();
        return;
    }
    ++changeLevel_;
    distributeWork();
}

void RenderTarget::setRenderRegion(bool enabled, Vec2<unsigned int> min, Vec2<unsigned int> max,
                                   uint32_t featherWidth) {
    {
        RenderLock lock(mutex_);
        // While the region is off, new corners or feather widths are ignored, so they do not
        // disturb the render. An identical active region is ignored below for the same reason.
        if (!enabled && !regionEnabled_) return;
        if (enabled && regionEnabled_ && min == regionMin_ && max == regionMax_ &&
            featherWidth == regionFeatherWidth_)
            return;
        regionEnabled_ = enabled;
        regionMin_ = min;
        regionMax_ = max;
        regionFeatherWidth_ = featherWidth;
        // The region's own level takes the value of the new overall level: from 12, both become
        // 13.
        regionChangeLevel_ = ++changeLevel_;
        distributeWork();
    }
    logFmt("Setting render region to '%s', [%u, %u] .. [%u, %u], feather %u", enabled ? "active" : "inactive",
           min.x, min.y, max.x, max.y, featherWidth);
}

void RenderTarget::getRenderRegion(bool& enabled, Vec2<unsigned int>& min, Vec2<unsigned int>& max,
                                   uint32_t& featherWidth) const {
    RenderLock lock(mutex_);
    enabled = regionEnabled_;
    min = regionMin_;
    max = regionMax_;
    featherWidth = regionFeatherWidth_;
}

void RenderTarget::getSceneBounds(Vec3<float>& min, Vec3<float>& max) const {
    RenderLock lock(mutex_);
    // The six floats hold the minimum x, y, z and then the maximum x, y, z.
    const float* bounds = integrationData_.geometry.bounds;
    min = {bounds[0], bounds[1], bounds[2]};
    max = {bounds[3], bounds[4], bounds[5]};
}

// Copies only data newer than the caller's level: with data at level 5, a caller that knows 4 gets
// a copy and one that knows 5 gets false. On false the snapshot is left untouched.
bool RenderTarget::getIntegrationData(uint64_t knownLevel, IntegrationData& snapshot) const {
    RenderLock lock(mutex_);
    if (integrationData_.changeLevel <= knownLevel) return false;
    snapshot = integrationData_;
    return true;
}

uint64_t RenderTarget::distributedChangeLevel() const {
    RenderLock lock(mutex_);
    return distributedChangeLevel_;
}

uint64_t RenderTarget::renderImageChangeLevel() const {
    RenderLock lock(mutex_);
    return tonemapResultLevel_;
}

// The returned reference keeps the result alive even when stop() puts a new one in its place.
RefPtr<TonemapResult> RenderTarget::getTonemapResult() const {
    RenderLock lock(mutex_);
    return tonemapResult_;
}

RenderResultStatistics RenderTarget::getRenderResultStatistics() const {
    RenderLock lock(mutex_);
    return statistics_;
}

void RenderTarget::setStatisticsForTesting(const RenderResultStatistics& statistics) {
    RenderLock lock(mutex_);
    statistics_ = statistics;
}

uint32_t RenderTarget::maxSamples() const {
    RenderLock lock(mutex_);
    return maxSamples_;
}

uint32_t RenderTarget::infoMaxSamples() const {
    RenderLock lock(mutex_);
    return infoMaxSamples_;
}

int32_t RenderTarget::subsampling() const {
    RenderLock lock(mutex_);
    return subsampling_;
}

RefPtr<const ImagerSettingsData> RenderTarget::imagerDataInUse() const {
    RenderLock lock(mutex_);
    return imagerInUse_;
}

RefPtr<const CameraSettingsData> RenderTarget::cameraDataInUse() const {
    RenderLock lock(mutex_);
    return cameraInUse_;
}

RenderPassIdSet RenderTarget::tonemapPassesInUse() const {
    RenderLock lock(mutex_);
    return tonemapPassesInUse_;
}

bool RenderTarget::beautyPassesTonemapped() const {
    RenderLock lock(mutex_);
    return beautyPassesTonemapped_;
}

bool RenderTarget::infoPassesTonemapped() const {
    RenderLock lock(mutex_);
    return infoPassesTonemapped_;
}

// ---- render threads ----

void RenderTarget::addRenderThread(RenderThread* thread) {
    if (thread == nullptr) return;
    RenderLock lock(mutex_);
    {
        // Picks read the list under the request mutex alone.
        RenderLock request(requestMutex_);
        renderThreads_.push_back(thread);
    }
    updateDeviceInfo();
    // While a compile is pending no work is handed out; onCompilePublished() or
    // distributeIfWaiting() does it for this thread too.
    if (compilePending_) return;
    // Level 0 means that no integration data has been made yet, so it must be distributed first.
    // Otherwise the new thread alone is woken and the others are not disturbed.
    if (integrationData_.changeLevel != 0)
        wakeRenderThread(thread);
    else
        distributeWork();
}

void RenderTarget::removeRenderThread(RenderThread* thread) {
    RenderLock lock(mutex_);
    {
        // The request mutex is taken inside the main mutex here, in addRenderThread() and in
        // stop(). Taking them the other way round could deadlock.
        RenderLock request(requestMutex_);
        auto found = std::find(renderThreads_.begin(), renderThreads_.end(), thread);
        if (found != renderThreads_.end()) renderThreads_.erase(found);
    }
    // A requester may have waited for this thread.
    requestDone_.notify_all();
    updateDeviceInfo();
}

// Wakes the threads without asking them to refresh, unlike wakeRenderThread(), which sets
// refreshRequested.
void RenderTarget::wakeRenderThreads() {
    RenderLock lock(mutex_);
    for (RenderThread* thread : renderThreads_) thread->notify();
}

void RenderTarget::wakeRenderThread(RenderThread* thread) {
    // Set before the notification, so the woken thread finds the request.
    thread->refreshRequested = true;
    thread->notify();
}

bool RenderTarget::allRenderThreadsFailed() const {
    RenderLock lock(mutex_);
    // With no registered thread all_of gives true, so an empty list also counts as failed.
    return std::all_of(renderThreads_.begin(), renderThreads_.end(),
                       [](const RenderThread* thread) { return thread->errorCode() != 0; });
}

void RenderTarget::releaseRegisteredFilmMemory() {
    RenderLock lock(mutex_);
    for (RenderThread* thread : renderThreads_) thread->releaseRegisteredMemory();
}

// ---- node accessors and the navigators' view ----

Node* RenderTarget::renderTargetNode() const {
    RenderLock lock(mutex_);
    NodeItem* used = renderTargetPair_.used;
    return used != nullptr && used->isNode() ? static_cast<Node*>(used) : nullptr;
}

NodeItem* RenderTarget::geometryNode() const {
    RenderLock lock(mutex_);
    NodeItem* root = sceneGraph_->geometryRoot();
    // The material ball stands in as geometry for previews; it is reported as no geometry node.
    if (root != nullptr && root == static_cast<NodeItem*>(AppServices::materialBallMesh())) return nullptr;
    return root;
}

void RenderTarget::getCameraState(float bounds[6]) const {
    Vec3<float> min;
    Vec3<float> max;
    getSceneBounds(min, max);
    bounds[0] = min.x;
    bounds[1] = min.y;
    bounds[2] = min.z;
    bounds[3] = max.x;
    bounds[4] = max.y;
    bounds[5] = max.z;
}

Vec2<int> RenderTarget::getFilmResolution(const Node& renderTargetNode) const {
    const Vec2<unsigned int> resolution = filmResolutionOf(&renderTargetNode);
    return {static_cast<int>(resolution.x), static_cast<int>(resolution.y)};
}

// Finds the resolution by going from the film settings pin through any linkers to the film node.
// An invalid target node gives 0 x 0 and a log message, while a missing film node or resolution
// pin gives the default resolution of fresh film settings.
Vec2<unsigned int> RenderTarget::filmResolutionOf(const Node* renderTargetNode) {
    if (renderTargetNode == nullptr || renderTargetNode->type() != NT_RENDERTARGET) {
        logError("can't fetch film resolution from invalid render target node handle");
        return {0, 0};
    }
    const ChangeItemModel& model = ChangeItemModel::standard();
    NodePin* filmPin = renderTargetNode->pin(P_FILM_SETTINGS);
    NodeItem* item = nullptr;
    // An item owned by the pin takes precedence over a connected source.
    if (filmPin != nullptr) item = filmPin->ownedItem() != nullptr ? filmPin->ownedItem() : static_cast<NodeItem*>(filmPin->source());
    while (item != nullptr && model.isLinker(item)) item = model.pinSource(model.firstPin(item));
    Vec2<int> resolution;
    NodePin* resolutionPin =
        item != nullptr && item->isNode() ? static_cast<Node*>(item)->pin(P_RESOLUTION) : nullptr;
    if (resolutionPin != nullptr) {
        resolution = resolutionPin->getInt2();
    } else {
        const FilmSettings fresh;
        resolution = fresh.defaults().resolution;
    }
    // Negative sizes are raised to 0 before the cast, which would otherwise turn them into huge
    // values: -5 x 1080 becomes 0 x 1080.
    return {static_cast<unsigned int>(std::max(resolution.x, 0)), static_cast<unsigned int>(std::max(resolution.y, 0))};
}

uint32_t RenderTarget::nowMs() const {
    if (clock_ != nullptr) return clock_();
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the value wraps to 0 after about 49.7 days. Intervals
    // should be taken as uint32_t differences, which stay right across one wrap.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace Veltra
