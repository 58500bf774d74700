// The render thread's copy of the scene on its device: binding and the uploads that never change (the constant
// tables, the default camera, the noise table and a default hierarchy node), and the part-by-part update that
// uploads only what carries a newer change stamp than the device holds. A stamp in uploaded_ moves only when its
// upload succeeded, so a failed upload is retried at the next update.
#include <algorithm>
#include <cmath>
#include <vector>

#include "services/AppServices.h"
#include "nodes/ModelTypes.h"
#include "nodes/Node.h"
#include "render/devicedata/BxhLayout.h"
#include "render/devicedata/DataTextureTable.h"
#include "render/devicedata/EnvironmentLayout.h"
#include "render/devicedata/GeometryParamsLayout.h"
#include "render/kernel/KernelConstantTables.h"
#include "render/settings/AnimationSettings.h"
#include "render/settings/CameraSettings.h"
#include "render/settings/EnvironmentSettings.h"
#include "render/settings/KernelSettings.h"
#include "render/target/RenderTarget.h"
#include "render/thread/DeviceRenderThread.h"

namespace Veltra {

namespace {

using namespace devicedata;

// The scene goes into the render set. The preview set gets just the default hierarchy node here.
constexpr uint32_t kRenderTextureSet = 0;
constexpr uint32_t kPreviewTextureSet = 1;

// Uploads the table as one data texture when its stamp is newer than the one held; an empty or missing table
// goes as no data and 0 bytes. The table is immutable while shared, so the device may keep it in place of a
// copy. The held stamp moves only on success.
template <typename T>
bool uploadTable(RenderDevice& device, uint32_t textureSet, uint32_t index, const SharedTableRef<T>& part,
                 SharedTableRef<T>& held) {
    // An equal stamp means that the device already holds this table, so the call succeeds without
    // touching it.
    if (part.stamp <= held.stamp) return true;
    const RefVector<T>* table = part.table.get();
    const bool empty = table == nullptr || table->empty();
    const void* data = empty ? nullptr : table->data();
    // Widened before the multiplication, so large tables do not overflow a 32-bit size.
    const uint64_t bytes = empty ? 0 : uint64_t(table->size()) * sizeof(T);
    if (!device.uploadSharedDataTexture(textureSet, index, RefPtr<const RefCounter>(part.table), data, bytes))
        return false;
    // Only the stamp is copied, so uploaded_ does not itself keep the table alive.
    held.stamp = part.stamp;
    return true;
}

// Counts in units of elementBytes, not of T: a table of 100 four-byte values counted in 16-byte
// elements gives 25. A missing table gives 0, and elementBytes must not be 0.
template <typename T>
uint64_t elementCount(const SharedTableRef<T>& part, uint64_t elementBytes) {
    const RefVector<T>* table = part.table.get();
    return table != nullptr ? uint64_t(table->size()) * sizeof(T) / elementBytes : 0;
}

template <typename T>
bool hasElements(const SharedTableRef<T>& part) {
    return part.table != nullptr && !part.table->empty();
}

// The default camera of a bound device: every setting 0, a thin lens.
const CameraSettingsData& defaultCameraSettings() {
    // Built once at the first call, which C++ makes safe for several render threads at the same
    // time, and shared from then on.
    static const CameraSettingsData settings = [] {
        CameraSettingsData data;
        data.cameraType = NT_CAM_THINLENS;
        return data;
    }();
    return settings;
}

// The GPU headroom of the out-of-core preferences in bytes; 0 when it is not set or not a usable number.
uint64_t outOfCoreHeadroom() {
    const Node* preferences = AppServices::localPreferences();
    // The attribute is looked up before it is read, so preferences without it give 0.
    if (preferences == nullptr ||
        !preferences->attributes().infoSet().positionOf(A_OUT_OF_CORE_GPU_HEADROOM).has_value())
        return 0;
    const double bytes = preferences->attributes().attribute(A_OUT_OF_CORE_GPU_HEADROOM).getFloat();
    // Written as a negation so that NaN also ends here, along with 0 and negative numbers.
    if (!(bytes > 0.0)) return 0;
    // The constant is 2^64 as a double. Converting a value of that size or more to uint64_t is
    // undefined, so it is clamped first.
    if (bytes >= 18446744073709551615.0) return UINT64_MAX;
    return static_cast<uint64_t>(bytes);
}

}  // namespace

// ---- preparing the device ----

RenderError DeviceRenderThread::prepareDevice() {
    // The records of what the device holds are cleared before binding. With the stamps back at
    // their start, the next update uploads the scene in full, even if the binding below fails.
    device_->clearErrorMessage();
    uploaded_.reset();
    uploadedLevel_ = 0;
    cameraResponseId_ = kNoCameraResponse;
    neutralResponse_ = false;
    // A new binding holds no environment distribution and no work queue: both are built again.
    environment_ = RenderEnvironment();
    visibleEnvironment_ = RenderEnvironment();
    lastSliceKind_ = -1;
    if (!device_->bindToRenderThread()) return RENDER_ERROR_UNSPECIFIED;

    camera_.fill(defaultCameraSettings());
    // There is no film yet, so the camera is prepared for a size of 0 by 0. uploadCamera replaces
    // it once the scene brings a camera.
    camera_.prepare(0, 0);
    if (device_->uploadCamera(camera_, {0, 0}, false)) {
        // These three do not decide the outcome: a device without them renders wrong colours, not nothing.
        const KernelConstantTables& tables = kernelConstantTables();
        // The flat tables are handed over as rows of four floats, so their layout has to match
        // that.
        const auto* colorMatching = reinterpret_cast<const float(*)[4]>(tables.colorMatching.data());
        const auto* basisFirst = reinterpret_cast<const float(*)[4]>(tables.basisFirst.data());
        const auto* basisSecond = reinterpret_cast<const float(*)[4]>(tables.basisSecond.data());
        float xyzToRgb[3][3];
        whiteBalancedXyzToRgb(colorSpace_.matrix, xyzToRgb);
        // The calls stop at the first failure, and the matrix is sent only after both kinds of
        // table arrived.
        if (device_->uploadColorMatchingTables(colorMatching) &&
            device_->uploadRgbBasisSpectra(basisFirst, basisSecond))
            device_->uploadXyzToRgbMatrix(xyzToRgb);
    }

    const KernelConstantTables& tables = kernelConstantTables();
    static const BxhNode3 defaultNode;
    // These two uploads decide the outcome. If either fails the device is unbound again, so a
    // failed preparation leaves no binding behind.
    if (device_->uploadDataTexture(kRenderTextureSet, DATA_TEX_NOISE_PERM, tables.noise.data(),
                                   sizeof(tables.noise)) &&
        device_->uploadDataTexture(kPreviewTextureSet, DATA_TEX_BVH, &defaultNode, sizeof(defaultNode)))
        return RENDER_ERROR_NONE;
    device_->unbindFromRenderThread();
    return RENDER_ERROR_UNSPECIFIED;
}

// ---- updating the device data ----

void DeviceRenderThread::updateDeviceData() {
    // The flag is cleared before the snapshot is taken. A request that arrives during the update
    // sets it again and is served by the next call instead of being lost.
    if (!refreshRequested.exchange(false)) return;
    IntegrationData snapshot;
    if (!renderTarget_->getIntegrationData(uploaded_.changeLevel, snapshot)) return;

    const float framesPerSecond = renderTarget_->framesPerSecond();
    clayMode_ = snapshot.clayMode;
    if (const AnimationSettings* animation = snapshot.animation.record.get()) {
        // Divided by the frame rate: 0.5 at 25 frames per second gives 0.02. A rate of 0 or less
        // gives 0 instead of a division by zero. Without an animation record the earlier values
        // stay.
        shutterTime_ = framesPerSecond > 0.0f ? animation->shutterTime / framesPerSecond : 0.0f;
        shutterAlignment_ = animation->shutterAlignment;
        subframeStart_ = animation->subFrameStart;
        subframeEnd_ = animation->subFrameEnd;
    }
    // Set before the uploads because uploadCamera reads it for the autofocus. If the update fails,
    // the reset below takes it back.
    uploaded_.changeLevel = snapshot.changeLevel;

    updateRenderPasses(snapshot);
    // Cleared before setupFilm can set it, so an earlier allocation failure does not colour this
    // update's error code.
    filmResultAllocationFailed_ = false;
    bool geometryChanged = false;
    bool filmChanged = false;
    // The order matters: uploadCamera needs the film size that setupFilm stores and the change
    // flags of setupFilm and uploadGeometry. The chain stops at the first failure, so later parts
    // are not touched.
    const bool ok = uploadGeometry(snapshot, geometryChanged) && uploadDisplacement(snapshot) &&
                    uploadObjectLayers(snapshot) && setupFilm(snapshot, filmChanged) && uploadShaders(snapshot) &&
                    uploadEnvironment(snapshot.environment, uploaded_.environment, environment_, false) &&
                    uploadEnvironment(snapshot.visibleEnvironment, uploaded_.visibleEnvironment,
                                      visibleEnvironment_, true) &&
                    uploadCamera(snapshot, filmChanged, geometryChanged);
    // The scene is prepared only when its geometry changed and the other parts are in place as
    // well.
    if (ok && geometryChanged) device_->prepareScene();

    // Checked before reportError, so a stop is not recorded as an error of this thread.
    if (!ok && threadShouldExit()) {
        // Stopped while waiting for the film: nothing failed, but nothing partial is trusted either.
        uploaded_.reset();
        uploadedLevel_ = 0;
        return;
    }
    const RenderError code = ok                            ? RENDER_ERROR_NONE
                             : filmResultAllocationFailed_ ? RENDER_ERROR_NOT_ENOUGH_HOST_MEMORY
                                                           : RENDER_ERROR_UNSPECIFIED;
    // The answer of reportError decides, not ok alone, so an error it returns for a good update
    // also drops the held records.
    if (reportError(code) != RENDER_ERROR_NONE) {
        // Everything is uploaded again once the error is over.
        uploaded_.reset();
        uploadedLevel_ = 0;
    } else {
        uploadedLevel_ = uploaded_.changeLevel;
    }
    // Also called after an error, since the device information includes this thread's error code.
    renderTarget_->updateDeviceInfo();
}

// Nothing goes to the device here. The records are kept with their stamps, and each part is
// replaced only by a newer one.
void DeviceRenderThread::updateRenderPasses(const IntegrationData& snapshot) {
    if (snapshot.renderPassBeauty.stamp > uploaded_.renderPassBeauty.stamp)
        uploaded_.renderPassBeauty = snapshot.renderPassBeauty;
    if (snapshot.renderPassInfo.stamp > uploaded_.renderPassInfo.stamp)
        uploaded_.renderPassInfo = snapshot.renderPassInfo;
    if (snapshot.renderLayer.stamp > uploaded_.renderLayer.stamp) uploaded_.renderLayer = snapshot.renderLayer;
}

bool DeviceRenderThread::uploadGeometry(const IntegrationData& snapshot, bool& geometryChanged) {
    geometryChanged = false;
    RenderDevice& device = *device_;
    bool ok = true;
    bool uploadedAny = false;

    const GeometryData& geometry = snapshot.geometry;
    GeometryData& held = uploaded_.geometry;
    if (geometry.changeLevel > held.changeLevel) {
        // Decided by the tables of the new snapshot before any upload, because the texture mode
        // below depends on it.
        noInstanceMatrices_ = !hasElements(geometry.instanceMatrices);
        noVolumes_ = !hasElements(geometry.volumeInstanceMatrices);
        // The largest of the four tables counts, measured in its own element size. 1600 bytes of
        // primitives are 100 elements and 640 bytes of hierarchy nodes are 10, so the count is
        // 100.
        const uint64_t count = std::max({elementCount(geometry.primitives, 16), elementCount(geometry.extraData, 8),
                                         elementCount(geometry.hierarchyNodes, 64),
                                         elementCount(geometry.hierarchyIds, 4)});
        // The mode is chosen before the uploads, which create textures under it.
        device.selectTextureMode(noInstanceMatrices_, count);
        const uint32_t set = kRenderTextureSet;
        ok = uploadTable(device, set, DATA_TEX_TRI_PRIMITIVE, geometry.primitives, held.primitives) &&
             uploadTable(device, set, DATA_TEX_TRI_EXTRA_DATA, geometry.extraData, held.extraData) &&
             uploadTable(device, set, DATA_TEX_BVH, geometry.hierarchyNodes, held.hierarchyNodes) &&
             uploadTable(device, set, DATA_TEX_BVH_ID, geometry.hierarchyIds, held.hierarchyIds) &&
             uploadTable(device, set, DATA_TEX_INSTANCE_MATS, geometry.instanceMatrices, held.instanceMatrices) &&
             uploadTable(device, set, DATA_TEX_VOLUMES, geometry.volumes, held.volumes) &&
             uploadTable(device, set, DATA_TEX_VOLUME_LEAVES, geometry.voxelLeaves, held.voxelLeaves) &&
             uploadTable(device, set, DATA_TEX_VOLUME_NODES, geometry.voxelNodes, held.voxelNodes) &&
             uploadTable(device, set, DATA_TEX_VOLUME_BVH, geometry.volumeHierarchyNodes,
                         held.volumeHierarchyNodes) &&
             uploadTable(device, set, DATA_TEX_VOLUME_BVH_ID, geometry.volumeHierarchyIds,
                         held.volumeHierarchyIds) &&
             uploadTable(device, set, DATA_TEX_VOLUME_INSTANCE_MATS, geometry.volumeInstanceMatrices,
                         held.volumeInstanceMatrices);
        // The level of the whole geometry moves only when every table got through, so the block is
        // entered again after a partial upload.
        if (ok) {
            held.changeLevel = geometry.changeLevel;
            geometryChanged = true;
            uploadedAny = true;
        }
    }

    const EmitterData& emitters = snapshot.emitters;
    // New emitters do not count as changed geometry: they lead to new parameters below, but not to
    // prepareScene. The UV hierarchy works the same way.
    if (ok && emitters.changeLevel > uploaded_.emitters.changeLevel) {
        EmitterData& heldEmitters = uploaded_.emitters;
        ok = uploadTable(device, kRenderTextureSet, DATA_TEX_EMIT_CDF, emitters.emitCdf, heldEmitters.emitCdf) &&
             uploadTable(device, kRenderTextureSet, DATA_TEX_EMIT_ITEMS, emitters.emitItems, heldEmitters.emitItems) &&
             uploadTable(device, kRenderTextureSet, DATA_TEX_EMIT_MATINFO, emitters.emitMatInfo,
                         heldEmitters.emitMatInfo);
        if (ok) {
            heldEmitters.changeLevel = emitters.changeLevel;
            uploadedAny = true;
        }
    }

    const UvHierarchySnapshot& uv = snapshot.uvHierarchy;
    if (ok && uv.changeLevel > uploaded_.uvHierarchy.changeLevel) {
        UvHierarchySnapshot& heldUv = uploaded_.uvHierarchy;
        ok = uploadTable(device, kRenderTextureSet, DATA_TEX_UV_BVH, uv.uvNodes, heldUv.uvNodes) &&
             uploadTable(device, kRenderTextureSet, DATA_TEX_UV_BVH_ID, uv.uvLeafIds, heldUv.uvLeafIds) &&
             uploadTable(device, kRenderTextureSet, DATA_TEX_UV_PRIMITIVE, uv.uvTriangles, heldUv.uvTriangles);
        if (ok) {
            heldUv.changeLevel = uv.changeLevel;
            uploadedAny = true;
        }
    }

    // The parameters carry both the bounds and the emitter counts, so a change in any of the three
    // blocks sends them again.
    if (!ok || !uploadedAny) return ok;
    GeometryParams params;
    // The six bounds are the minimum corner followed by the maximum corner.
    std::copy(geometry.bounds, geometry.bounds + 3, params.boundsMin);
    std::copy(geometry.bounds + 3, geometry.bounds + 6, params.boundsMax);
    return device.uploadGeometryParams(params, emitters.topCount, emitters.blockCount);
}

bool DeviceRenderThread::uploadDisplacement(const IntegrationData& snapshot) {
    const DisplacementMapSnapshot& maps = snapshot.displacementMaps;
    DisplacementMapSnapshot& held = uploaded_.displacementMaps;
    if (maps.changeLevel <= held.changeLevel) return true;
    const bool ok =
        uploadTable(*device_, kRenderTextureSet, DATA_TEX_TRI_DISPLACEMENT, maps.values, held.values) &&
        uploadTable(*device_, kRenderTextureSet, DATA_TEX_TRI_DISPLACEMENT_INDEX, maps.index, held.index);
    // The level moves when both tables are held, since the index is of use only with its values.
    if (ok) held.changeLevel = maps.changeLevel;
    return ok;
}

// These tables have no common change level; the stamp of each decides whether it is sent.
bool DeviceRenderThread::uploadObjectLayers(const IntegrationData& snapshot) {
    return uploadTable(*device_, kRenderTextureSet, DATA_TEX_OBJ_INDEX, snapshot.objectLayerUsers,
                       uploaded_.objectLayerUsers) &&
           uploadTable(*device_, kRenderTextureSet, DATA_TEX_OBJ_LAYERS, snapshot.objectLayerEntries,
                       uploaded_.objectLayerEntries);
}

bool DeviceRenderThread::setupFilm(const IntegrationData& snapshot, bool& filmChanged) {
    filmChanged = false;
    const bool kernelNewer = snapshot.kernel.stamp > uploaded_.kernel.stamp;
    const bool filmNewer = snapshot.filmData.stamp > uploaded_.filmData.stamp;
    // The record is taken over at once, but its stamp follows at the end. If the setup fails, the
    // kernel still counts as newer and the setup runs again.
    if (kernelNewer) uploaded_.kernel.record = snapshot.kernel.record;
    // A changed number of parallel samples also leads to a new setup, because the counts below are
    // multiples of it.
    if (!kernelNewer && !filmNewer && snapshot.parallelSamples == parallelSamples_) return true;

    parallelSamples_ = snapshot.parallelSamples;
    if (const RenderFilmData* film = snapshot.filmData.record.get()) {
        const uint32_t parallel = static_cast<uint32_t>(std::max(parallelSamples_, 0));
        const bool pmc = kernelSettings().payload.kernelType == NT_KERN_PMC;
        const uint64_t pixels = uint64_t(film->beautyResolution[0]) * film->beautyResolution[1];
        // 65536 for each parallel sample: 4 give 262144. It is 0 when the PMC kernel runs without
        // info channels.
        const uint32_t second = !pmc || film->infoKernelChannelFlags != 0 ? parallel * 65536u : 0u;
        // A quarter of the pixels, at most 32768 for each parallel sample. At 1920 by 1080 the
        // quarter is 518400, so 4 parallel samples give 131072 and 16 give 518400.
        const uint32_t workCount =
            pmc ? static_cast<uint32_t>(std::min<uint64_t>(pixels / 4, uint64_t(parallel) * 32768u)) : 0u;
        if (!device_->setupFilm(*film, second, workCount)) return false;
        if (filmNewer) {
            const Vec2<uint32_t> resolution{film->beautyResolution[0], film->beautyResolution[1]};
            // Only another resolution counts as a changed film. A new kernel alone sets the film
            // up again, but leaves the camera as it is.
            filmChanged = resolution.x != filmResolution_.x || resolution.y != filmResolution_.y;
            filmResolution_ = resolution;
        }
        // The film may still be merging the last slice out of this buffer.
        if (!filmResult_->waitUntilFree()) return false;
        if (!filmResult_->resize(film->maxTileBufferSize, film->deepSliceValueBytes, film->deepSliceDepthBytes,
                                 film->deepSliceCountBytes)) {
            // Lets updateDeviceData report a lack of host memory instead of an unspecified error.
            filmResultAllocationFailed_ = true;
            return false;
        }
    }
    uploaded_.kernel.stamp = snapshot.kernel.stamp;
    uploaded_.filmData = snapshot.filmData;
    return true;
}

bool DeviceRenderThread::uploadShaders(const IntegrationData& snapshot) {
    const ShaderSystemData& shaders = snapshot.shaderData;
    ShaderSystemData& held = uploaded_.shaderData;
    // Level 0 means that there is no shader data yet.
    if (shaders.changeLevel == 0 || shaders.changeLevel <= held.changeLevel) return true;
    usesDirt_ = shaders.usesDirt;

    RenderDevice& device = *device_;
    const uint32_t set = kRenderTextureSet;
    bool ok = uploadTable(device, set, DATA_TEX_MATINFO, shaders.materialInfos, held.materialInfos) &&
              uploadTable(device, set, DATA_TEX_RGB_DATA, shaders.colors, held.colors) &&
              uploadTable(device, set, DATA_TEX_FLOAT_DATA, shaders.floats, held.floats) &&
              uploadTable(device, set, DATA_TEX_MATRIX_DATA, shaders.matrices, held.matrices) &&
              uploadTable(device, set, DATA_TEX_GRADIENT, shaders.gradients, held.gradients) &&
              uploadTable(device, set, DATA_TEX_VOLUME_MEDIA, shaders.volumeMedia, held.volumeMedia);

    // Images and links are looked at only when the nodes are newer, so a change to either has to
    // come with a new stamp for the nodes.
    if (ok && shaders.nodes.stamp > held.nodes.stamp) {
        static const std::vector<ShaderImage> noImages;
        static const std::vector<ImageLink> noLinks;
        const std::vector<ShaderImage>& images = shaders.images.table != nullptr ? *shaders.images.table : noImages;
        const std::vector<ImageLink>& links =
            shaders.imageLinks.table != nullptr ? *shaders.imageLinks.table : noLinks;
        // The device writes its image slots into this copy, never into the shared table.
        std::vector<ShaderNode> nodes;
        if (shaders.nodes.table != nullptr) nodes.assign(shaders.nodes.table->begin(), shaders.nodes.table->end());
        const uint64_t nodeBytes = uint64_t(nodes.size()) * sizeof(ShaderNode);

        if (shaders.images.stamp > held.images.stamp) {
            const uint64_t headroom = outOfCoreHeadroom();
            // The sum stops at the largest 64-bit value instead of wrapping round to a small
            // reserve.
            const uint64_t reserve = headroom > UINT64_MAX - nodeBytes ? UINT64_MAX : headroom + nodeBytes;
            ok = device.uploadImages(set, images, reserve);
            // Moved at once: the images are on the device even if the node upload after them
            // fails.
            if (ok) held.images.stamp = shaders.images.stamp;
        }
        if (ok) {
            // The image table comes after the image upload and before the node upload, because it
            // writes the slots into the nodes that are then sent. nodeBytes was taken earlier, so
            // the number of nodes must not change here.
            device.buildImageTable(set, images, links, nodes);
            ok = device.uploadDataTexture(set, DATA_TEX_NODES, nodes.empty() ? nullptr : nodes.data(), nodeBytes);
            if (ok) {
                held.nodes.stamp = shaders.nodes.stamp;
                held.imageLinks.stamp = shaders.imageLinks.stamp;
            }
        }
    }
    if (ok) {
        held.changeLevel = shaders.changeLevel;
        held.usesDirt = shaders.usesDirt;
    }
    return ok;
}

bool DeviceRenderThread::uploadEnvironment(const SharedRecordRef<EnvironmentSettingsData>& part,
                                           SharedRecordRef<EnvironmentSettingsData>& held, RenderEnvironment& state,
                                           bool visible) {
    // A missing record is not an error; the device keeps the environment it has.
    if (part.stamp <= held.stamp || part.record == nullptr) return true;
    const EnvironmentSettingsData& settings = *part.record;
    // Read before the update, so that the comparison below shows whether the update moved it.
    const uint32_t distributionStamp = state.environmentParam();
    state.update(settings);

    // The daylight block stays zero for other environment types and for a black environment.
    DaylightModelData daylight{};
    if (settings.envType == NT_ENV_DAYLIGHT && !state.isBlack()) daylight = state.sunSkyBlock();
    // Only the normal environment is importance sampled; the device rebuilds its distribution when the
    // source moved on.
    const bool rebuild = !visible && state.environmentParam() > distributionStamp;
    if (!device_->uploadEnvironment(state.getSamplingParams(), daylight, visible, rebuild)) return false;
    held.stamp = part.stamp;
    return true;
}

bool DeviceRenderThread::uploadCamera(const IntegrationData& snapshot, bool filmChanged, bool geometryChanged) {
    const CameraSettingsData* settings = snapshot.camera.record.get();
    const bool cameraNewer = snapshot.camera.stamp > uploaded_.camera.stamp;
    // The camera is sent again for a new film size or new geometry too, even if its own settings
    // are old. Without settings the default camera from prepareDevice stays.
    if (settings == nullptr || !(cameraNewer || filmChanged || geometryChanged)) return true;
    camera_.fill(*settings);
    camera_.prepare(filmResolution_.x, filmResolution_.y);
    // The change level is already that of the new snapshot, because updateDeviceData stores it
    // before the uploads.
    const bool autofocus = uploaded_.changeLevel != 0 && settings->autofocus;
    if (!device_->uploadCamera(camera_, filmResolution_, autofocus)) return false;
    uploaded_.camera.stamp = snapshot.camera.stamp;
    return true;
}

}  // namespace Veltra
