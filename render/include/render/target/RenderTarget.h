// The render target: the one object that owns rendering. It follows the render target node (or, for
// previews, a geometry with a camera and a material) and every settings node behind it, keeps one
// change-stamped settings object per kind of setting, has the scene graph follow what is visible and the
// compiler compile what changed, and hands consistent snapshots and film slices to the render threads. It owns
// the beauty and info films, the tonemapped images and the consumer list.
//
// The change level is a counter raised whenever anything that affects the image changed; every settings record
// carries the level at which it last changed, and the render threads work only on data of the level of the
// latest snapshot. The operations are split over several files: construction and the small operations
// (RenderTarget.cpp), the change handler (RenderTargetChanges.cpp), the work distribution
// (RenderTargetDistribution.cpp), the film reconfiguration (RenderTargetFilms.cpp), the render threads'
// hand-off of slices and tonemap jobs (RenderTargetWork.cpp), the passes tonemapped while rendering
// (RenderTargetTonemapPasses.cpp), synchronous tonemaps (RenderTargetSyncTonemap.cpp) and the statistics
// (RenderTargetStatistics.cpp).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "nodes/ChangeManager.h"
#include "nodetypes/cameras/RenderTargetView.h"
#include "render/RenderMutex.h"
#include "render/RenderStatistics.h"
#include "render/RenderTypes.h"
#include "render/TonemapResult.h"
#include "render/events/RenderConsumerEvents.h"
#include "render/film/RenderFilm.h"
#include "render/integration/IntegrationData.h"
#include "render/settings/RenderPassIdSet.h"
#include "render/settings/RenderSettingsFamily.h"
#include "render/target/HeartbeatSubSystem.h"
#include "render/target/PickResult.h"
#include "render/target/RenderDataCompilerSeam.h"
#include "render/target/RenderThread.h"
#include "render/target/SceneGraphSeam.h"
#include "render/target/TonemapJob.h"
#include "render/devicedata/PickLayout.h"

namespace Veltra {

class Node;
class NodeItem;
class Statistics;
class MaterialPreviewManager;

// True when the item's output pin type is PT_TEXTURE, PT_MATERIAL, PT_GEOMETRY or PT_RENDERTARGET; a null item
// counts as the null node.
bool isRenderableItem(const NodeItem* item);

// The name of a render target state for the log; "STATE_???" for any other value.
const char* renderTargetStateName(int32_t state);

class RenderTarget : public NodeItemObserver,
                     public UpdateObserver,
                     public HeartbeatSubSystem,
                     public RenderTargetView,
                     public RenderFilmOwner {
public:
    // The clay modes of the project settings.
    enum ClayMode : int32_t { CLAY_MODE_NONE = 0, CLAY_MODE_GREY = 1, CLAY_MODE_COLOR = 2 };

    // Null seams give the target's own SceneGraph and RenderDataCompiler.
    explicit RenderTarget(std::unique_ptr<SceneGraphSeam> sceneGraph = nullptr,
                          std::unique_ptr<RenderDataCompilerSeam> compiler = nullptr);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // ---- what is rendered ----
    // Refuses ("invalid render target node specified") a render target item whose output type is not
    // PT_RENDERTARGET, a geometry not PT_GEOMETRY, a camera not PT_CAMERA or a material neither PT_MATERIAL
    // nor PT_TEXTURE; otherwise stores the four items and runs the change handler.
    void setRenderNodes(NodeItem* renderTarget, NodeItem* geometry, NodeItem* camera, NodeItem* material);
    bool isRendering() const;

    // ---- the change handler and its helpers ----
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;
    void update() override;
    // Offers the scene graph to the compiler, or distributes at once when it took nothing.
    void commitChanges();
    // Stops a started target: the films are emptied, the snapshot is dropped, event 1 is posted.
    void stop();
    bool heartbeat() override;

    // ---- control ----
    void restartRendering();
    void pauseRendering();
    void continueRendering();
    bool isRenderingPaused() const { return paused_.load(); }
    void setRenderRegion(bool enabled, Vec2<unsigned int> min, Vec2<unsigned int> max, uint32_t featherWidth);
    void getRenderRegion(bool& enabled, Vec2<unsigned int>& min, Vec2<unsigned int>& max,
                         uint32_t& featherWidth) const;

    // ---- reads ----
    // The bounds of the snapshot's geometry (+FLT_MAX / -FLT_MAX for an empty scene).
    void getSceneBounds(Vec3<float>& min, Vec3<float>& max) const;
    // When the snapshot's level is above knownLevel, copies it into snapshot and answers true.
    bool getIntegrationData(uint64_t knownLevel, IntegrationData& snapshot) const;
    uint64_t currentChangeLevel() const { return changeLevel_.load(); }
    uint64_t renderRestartedChangeLevel() const { return restartedChangeLevel_.load(); }
    uint64_t distributedChangeLevel() const;
    // The change level of the current image.
    uint64_t renderImageChangeLevel() const;
    RefPtr<TonemapResult> getTonemapResult() const;
    RenderTargetState currentState() const;
    // The statistics of the moment (sizes, samples, the passes tonemapped while rendering).
    RenderResultStatistics getRenderResultStatistics() const;
    uint32_t maxSamples() const;
    // The project's frames per second (0 without project settings).
    float framesPerSecond() const;
    uint32_t infoMaxSamples() const;
    int32_t subsampling() const;
    // The records the next tonemap jobs follow.
    RefPtr<const ImagerSettingsData> imagerDataInUse() const;
    RefPtr<const CameraSettingsData> cameraDataInUse() const;
    RenderPassIdSet tonemapPassesInUse() const;
    bool beautyPassesTonemapped() const;
    bool infoPassesTonemapped() const;
    // The films; they live as long as the target.
    RenderFilm& beautyFilm() { return *beautyFilm_; }
    RenderFilm& infoFilm() { return *infoFilm_; }

    // ---- render threads ----
    void addRenderThread(RenderThread* thread);
    void removeRenderThread(RenderThread* thread);
    void wakeRenderThreads();
    void wakeRenderThread(RenderThread* thread);
    // True when every registered thread failed, also when none is registered.
    bool allRenderThreadsFailed() const;
    // The next slice for the thread, or null.
    RefPtr<RenderFilmWork> takeWork(RenderThread& thread);
    // Gives a rendered slice (or a failed one, with a null result) back to its film.
    void returnWork(const RefPtr<RenderFilmWork>& work, const RefPtr<RenderFilmResult>& result);
    // Fills the job for the next pass of the pending image; false when there is none.
    bool takeTonemapWork(TonemapJob& job);
    // Books a tonemapped pass (ok) or hands it out again.
    void returnTonemapWork(TonemapJob& job, bool ok);

    // ---- requests of the render threads (RenderTargetRequests.cpp) ----
    // When a pick is pending at the thread's change level: its pixel and serial; the request is then taken.
    bool takePickRequest(const RenderThread& thread, Vec2<unsigned int>& pixel, uint64_t& serial);
    // The answer to the request of that serial; an answer to a request given up (an older serial) is dropped.
    void deliverPickResult(uint64_t serial, std::vector<PickIntersection>& results);
    // When a white-point pick is pending at the thread's change level: its pixel, serial and a job for the
    // beauty film, which stays held until deliverWhitePoint.
    bool takeWhitePointRequest(const RenderThread& thread, Vec2<unsigned int>& pixel, TonemapJob& job,
                               uint64_t& serial);
    // Ends the film's hold; the colour answers the request of that serial unless it was given up.
    void deliverWhitePoint(uint64_t serial, const Vec3<float>& rgb);
    // A pending deep-bin request of the beauty film when the thread is at the snapshot's level.
    bool takeDeepBinRequest(const RenderThread& thread, DeepBinRequest& request);
    void returnDeepBinRequest(bool ok, DeepBinRequest& request);
    // Wakes a requester that waits (the thread's error code is set) and posts the render failure event.
    void reportRenderFailure();
    // Zeroes the usage record (handing a used one to the statistics first) and fills it from the snapshot.
    void resetStatistics();
    // The collector used renders are reported to; none by default.
    void setUsageStatistics(Statistics* statistics);
    // The request fields, for the requesters (read and written under the request mutex).
    struct RenderRequests {
        int32_t pickRequest = 0;  // 0 none, 1 pick, 2 white-point pick
        Vec2<unsigned int> pickPosition{0, 0};
        int32_t pendingRequests = 0;
        std::vector<PickIntersection> pickIntersections;
        Vec3<float> whitePoint{1.0f, 1.0f, 1.0f};
        uint64_t serial = 0;  // raised with every posted request; answers of another serial are dropped
    };
    // Runs fn on the request fields under the request mutex.
    template <typename Fn>
    void withRequests(Fn&& fn) {
        RenderLock lock(requestMutex_);
        fn(requests_);
    }

    // The queue of material previews the render threads serve between film slices; none by default.
    void setMaterialPreviewManager(MaterialPreviewManager* manager) { previewManager_ = manager; }
    MaterialPreviewManager* materialPreviewManager() const { return previewManager_.load(); }

    // ---- the render clock ----
    void startRenderTimer();
    void stopRenderTimer();
    // Total plus the running interval.
    uint32_t renderTimeMs() const;
    double renderTime() const { return renderTimeMs() * 0.001; }
    void clearRenderTime();
    // Replaces the millisecond clock (tests); null restores the steady clock.
    using MillisecondClock = uint32_t (*)();
    void setClockForTesting(MillisecondClock clock) { clock_ = clock; }
    // Replaces the live statistics record (tests of the statistics' readers); the caller posts the event.
    void setStatisticsForTesting(const RenderResultStatistics& statistics);
    void setAsyncUpdateHint(int) {}

    // ---- picking ----
    // What lies under a film pixel: one record per hit (the material or object pin, or the object's geometry
    // item, with the device's hit data). Waits for a render thread to answer, at most kPickWaitLimitMs.
    bool pick(Vec2<unsigned int> position, bool pickObjects, bool filterDuplicates, bool selectMaterial,
              std::vector<PickResult>& results);
    // The colour under a film pixel, for white balancing.
    bool pickWhitePoint(Vec2<unsigned int> position, Vec3<float>& whitePoint);
    static constexpr uint32_t kPickWaitLimitMs = 10000;


    // ---- the passes tonemapped while rendering ----
    void setAsyncTonemapType(TonemapType type);
    TonemapType asyncTonemapType() const;
    // Refuses an empty set ("async tonemap passes set cannot be empty"); a set of the same ids changes nothing.
    bool setAsyncTonemapRenderPasses(const RenderPassIdSet& passes);
    bool setAsyncTonemapRenderPass(RenderPassId id);
    void asyncTonemapRenderPasses(RenderPassIdSet& passes) const;
    // The first pass of the set in effect; 0 when the set is empty or rendering is paused.
    RenderPassId getAsyncTonemapRenderPass() const;
    // The first pass tonemapped at the last distribution, BEAUTY when there is none.
    RenderPassId currentTonemapRenderPass() const;
    // Has a render thread tonemap the requested passes that are rendered and waits for the image; refuses
    // without a working render thread that tonemaps and while another synchronous tonemap runs. An empty
    // intersection answers an empty image at once. The wait fails (with a null result) at once when the target
    // stops or no working tonemapping thread is left, and with a logged error after the wait limit.
    bool synchronousTonemap(const RenderPassIdSet& passes, TonemapType type, RefPtr<TonemapResult>& result);
    static constexpr uint32_t kSyncTonemapWaitLimitMs = 30000;
    void setSyncTonemapWaitLimitMs(uint32_t limit) { syncTonemapWaitLimitMs_ = limit; }

    // ---- distribution ----
    void distributeWork();
    // Called by the compiler after it published a compile: distributes the new data.
    void onCompilePublished();
    // Under the main mutex: when a compile is pending, clears the flag and distributes.
    void distributeIfWaiting();
    // The main mutex, which the compiler takes (after the message-manager lock) to publish.
    RenderMutex& mainMutex() const { return mutex_; }
    SceneGraphSeam& sceneGraph() { return *sceneGraph_; }
    // Publishes the pending image when all its passes are done; called with the main mutex held.
    void deliverTonemapResult();
    // Requests a display image when the films have news; true when it did.
    bool scheduleTonemap();
    // After the beauty film took a saved state: a display image of it as soon as the render threads can make
    // one, although its sample counts may be those of the image shown, or fewer. Wakes the render threads.
    void showLoadedFilmState();

    // ---- consumers ----
    void addRenderConsumer(RenderConsumer* consumer) { consumerEvents_.addRenderConsumer(consumer); }
    void removeRenderConsumer(RenderConsumer* consumer) { consumerEvents_.removeRenderConsumer(consumer); }
    void postConsumerEvent(int32_t event) { consumerEvents_.postConsumerEvent(event); }
    // Posts event 3 after refreshing the statistics.
    void updateStatistics();
    // Recounts the devices and failed render threads and aggregates the devices' memory usage.
    void updateDeviceInfo();
    DeviceMemoryUsage getMemoryUsage() const;
    // The scene counters of the latest snapshot's geometry: triangles, displaced triangles, hair segments,
    // meshes, voxels and spheres.
    void getGeometryStatistics(uint32_t& triangles, uint32_t& displacedTriangles, uint32_t& hairSegments,
                               uint32_t& meshes, uint32_t& voxels, uint32_t& spheres) const;

    // ---- node accessors ----
    Node* renderTargetNode() const override;
    Node* animationSettingsNode() const { return settings_.animation.node(); }
    Node* cameraNode() const { return settings_.camera.node(); }
    Node* filmSettingsNode() const { return settings_.film.node(); }
    Node* environmentNode() const { return settings_.environment.node(); }
    Node* visibleEnvironmentNode() const { return settings_.visibleEnvironment.node(); }
    Node* imagerNode() const { return settings_.imager.node(); }
    Node* postProcessingNode() const { return settings_.postProcessing.node(); }
    Node* kernelNode() const { return settings_.kernel.node(); }
    Node* renderPassesNode() const { return settings_.renderPassBeauty.node(); }
    Node* renderLayerNode() const { return settings_.renderLayer.node(); }
    // The scene graph's geometry root unless it is the material preview mesh.
    NodeItem* geometryNode() const;

    // ---- the camera navigators' view ----
    void getCameraState(float bounds[6]) const override;
    Vec2<int> getFilmResolution(const Node& renderTargetNode) const override;
    // For a render target node: the resolution of its film settings; for null or another type (0, 0), logged.
    static Vec2<unsigned int> filmResolutionOf(const Node* renderTargetNode);

    // ---- the films' owner seam ----
    void onFilmMerged(RenderFilm& film, bool samplesPerPixelChanged) override;
    void releaseRegisteredFilmMemory() override;

private:
    struct NodePair {
        NodeItem* requested = nullptr;
        NodeItem* used = nullptr;
    };

    // RenderTargetChanges.cpp
    void onProjectSettingsChange(Node& projectSettings);
    void readProjectSettings(Node& projectSettings, bool raiseLevels);
    void observeInputs();
    void followInputs(int64_t stamp);
    void refreshSettings(int64_t stamp);
    void applyShutterInterval();
    SceneGraphInputs sceneGraphInputs() const;
    void handRootEntries(int64_t stamp);
    void clearInputs();
    bool anySettingsStamped(int64_t stamp) const;
    void forgetDeletedNode(NodeItem* item);

    // RenderTargetDistribution.cpp
    void refreshSnapshot(bool& beautyChanged, bool& infoChanged, bool& devicesReleased);
    void rebuildTonemapPasses(bool passesChanged, bool tonemapRecordReplaced, bool& devicesReleased);
    void releaseDeviceMemory(bool& devicesReleased);
    bool distributionGateClosed() const;

    // RenderTargetFilms.cpp
    void resetFilms(bool resetBeauty, bool resetInfo, bool useSubsampling, bool& devicesReleased);
    RenderRegion renderRegion() const;

    // RenderTargetWork.cpp
    bool enoughSamplesForImage() const;
    void requestAsyncTonemap();
    bool filmDone(const RenderFilm& film, uint32_t maximum) const;
    bool beautyFilmDone() const;
    bool infoFilmDone() const;
    // RenderTargetStatistics.cpp
    static FilmProgress filmProgress(const RenderFilm& film);
    uint32_t beautyImageSamples() const;
    uint32_t minDisplaySamples() const;
    bool hasUntakenTonemapPass() const;
    bool takeSyncTonemapWork(TonemapJob& job);
    void returnSyncTonemapWork(TonemapJob& job, bool ok);
    void fillTonemapJob(TonemapJob& job, const RefPtr<TonemapResultBuffer>& buffer, uint64_t serial, bool synchronous);

    uint32_t nowMs() const;

    mutable RenderMutex mutex_{RenderLockLevel::MAIN, "render target mutex"};
    // Written under the main and the request mutex, so either one suffices for reading.
    std::vector<RenderThread*> renderThreads_;
    bool started_ = false;
    bool inputsChanged_ = false;
    NodePair renderTargetPair_;
    NodePair geometryPair_;
    NodePair cameraPair_;
    NodePair materialPair_;
    std::atomic<uint64_t> changeLevel_{0};

    RenderSettingsFamily settings_;
    std::unique_ptr<SceneGraphSeam> sceneGraph_;
    std::unique_ptr<RenderDataCompilerSeam> compiler_;
    bool compilePending_ = false;
    bool restartRequested_ = false;
    std::atomic<bool> paused_{false};

    float framesPerSecond_ = 0;
    uint64_t framesPerSecondChangeLevel_ = 0;
    int32_t clayMode_ = CLAY_MODE_NONE;
    uint64_t clayModeChangeLevel_ = 0;
    int32_t subsampling_ = 1;

    bool regionEnabled_ = false;
    Vec2<unsigned int> regionMin_{0, 0};
    Vec2<unsigned int> regionMax_{0, 0};
    uint32_t regionFeatherWidth_ = 0;
    uint64_t regionChangeLevel_ = 0;

    int64_t filmDataStamp_ = 0;
    TonemapType asyncTonemapType_ = LDR_TONEMAP;
    RenderPassIdSet asyncTonemapPasses_{RENDER_PASS_BEAUTY};
    uint64_t asyncTonemapChangeLevel_ = 0;
    IntegrationData integrationData_;
    uint32_t maxSamples_ = 0;
    int32_t maxTileSamples_ = 1;
    bool minimizeNetTraffic_ = false;
    uint32_t infoMaxSamples_ = 0;

    // The records last distributed, which the tonemap jobs follow.
    RefPtr<const ImagerSettingsData> imagerInUse_;
    RefPtr<const RenderPassTonemapSettings> renderPassTonemapInUse_;
    RefPtr<const PostProcSettingsData> postProcInUse_;
    RefPtr<const CameraSettingsData> cameraInUse_;
    RefPtr<const CameraTonemapSettings> cameraTonemapInUse_;
    TonemapType tonemapTypeInUse_ = LDR_TONEMAP;
    RenderPassIdSet tonemapPassesInUse_;
    bool beautyPassesTonemapped_ = true;
    bool infoPassesTonemapped_ = false;
    uint64_t distributedChangeLevel_ = 0;
    std::atomic<uint64_t> restartedChangeLevel_{0};

    RenderResultStatistics statistics_;
    RenderUsageRecord usage_;
    DeviceMemoryUsage memoryUsage_;
    bool filmAlternation_ = true;

    // The current image (never null), the one being tonemapped and the one before, with the levels they
    // belong to and the pending image's pass bookkeeping.
    RefPtr<TonemapResult> tonemapResult_;
    uint64_t tonemapResultLevel_ = 0;
    RefPtr<TonemapResult> pendingTonemapResult_;
    uint64_t pendingTonemapLevel_ = 0;
    // What each film held when the pending image's first job of it was handed out: the image shows these
    // samples, whatever the film merged before the image is delivered.
    struct TonemappedFilmSamples {
        bool taken = false;
        uint32_t finishedSamplesPerPixel = 0;
        uint32_t regionFinishedSamplesPerPixel = 0;
        uint32_t subsampleMode = 1;
    };
    TonemappedFilmSamples pendingBeautySamples_;
    TonemappedFilmSamples pendingInfoSamples_;
    RefPtr<TonemapResult> previousTonemapResult_;
    // A display image is owed whatever the sample counts say (a loaded film state).
    bool tonemapForced_ = false;
    uint32_t tonemapRequestTime_ = 0;
    uint32_t tonemapInterval_ = 0;
    bool deepBinDistributionPending_ = false;

    uint32_t renderTimeTotal_ = 0;
    uint32_t renderTimeStart_ = 0;
    bool renderClockRunning_ = false;

    // Set when destruction begins: merges that finish afterwards tell the target nothing.
    bool filmsStopping_ = false;

    // Serialises synchronous tonemaps (and picks); taken before the request mutex.
    RenderMutex pickMutex_{RenderLockLevel::PICK, "render target pick mutex"};
    mutable RenderMutex requestMutex_{RenderLockLevel::REQUEST, "render target request mutex"};
    // Signalled (with the request mutex) when a render thread answered a request.
    std::condition_variable_any requestDone_;
    RenderRequests requests_;
    Statistics* usageStatistics_ = nullptr;
    std::atomic<MaterialPreviewManager*> previewManager_{nullptr};
    MillisecondClock clock_ = nullptr;
    bool syncTonemapInProgress_ = false;
    bool syncTonemapAnswered_ = false;
    // Set by stop() while a synchronous tonemap waits: the requester gives up.
    bool syncTonemapStopped_ = false;
    std::atomic<uint32_t> syncTonemapWaitLimitMs_{kSyncTonemapWaitLimitMs};
    RenderPassIdSet syncTonemapPasses_;
    TonemapType syncTonemapType_ = LDR_TONEMAP;
    RefPtr<TonemapResult> syncTonemapResult_;

    // Made last and destroyed first: the films call back into the target from their threads.
    std::unique_ptr<RenderFilm> beautyFilm_;
    std::unique_ptr<RenderFilm> infoFilm_;
    RenderConsumerEvents consumerEvents_;
};

}  // namespace Veltra
