// The render engine facade: what is rendered, the render region and asynchronous tonemapping, the render
// settings kept in the project, render control and change levels, picking and material previews.
#include "veltra/ApiRenderEngine.h"

#include <cstring>
#include <vector>

#include "ApiHandles.h"
#include "ApiLogFlags.h"
#include "ApiRenderConsumer.h"
#include "RenderServices.h"
#include "render/device/RenderDeviceManager.h"
#include "foundation/Log.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodetypes/preview/MaterialPreviewManager.h"
#include "render/passes/RenderPassTable.h"
#include "render/settings/RenderPassIdSet.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

namespace {

using namespace renderservices;

static_assert(sizeof(ApiRenderEngine::PickIntersection) - offsetof(ApiRenderEngine::PickIntersection, depth) == 92);
static_assert(PickResult::kHitBytes >= 92);

// The node's pin index of the pin: the first index whose pin it is, 0 when none.
uint32_t pinIndexOf(const Node& node, const NodePin* pin) {
    for (uint32_t i = 0; i < node.pinCount(); ++i)
        if (node.pinIx(i) == pin) return i;
    return 0;
}

}  // namespace

bool ApiRenderEngine::setRenderTargetNode(ApiNode* handle) {
    NodeItem* item = modelItem(handle);
    VELTRA_RENDER_TRACE("Setting render target to %s", describeItem(item).c_str());
    if (item != nullptr && (!item->isNode() || static_cast<Node*>(item)->type() != NT_RENDERTARGET)) {
        logError("%s is not a valid render target node that can be used for rendering.", describeItem(item).c_str());
        return false;
    }
    RenderTarget* target = renderTarget();
    if (target == nullptr) {
        logError("there is no render target to render %s", describeItem(item).c_str());
        return false;
    }
    target->setRenderNodes(item, nullptr, nullptr, nullptr);
    target->addRenderConsumer(&ApiRenderConsumer::instance());
    return true;
}

ApiNode* ApiRenderEngine::getRenderTargetNode() {
    RenderTarget* target = renderTarget();
    return target != nullptr ? apiHandle(target->renderTargetNode()) : nullptr;
}

void ApiRenderEngine::setRenderRegion(bool active, Vec2<unsigned int> min, Vec2<unsigned int> max,
                                      unsigned featherWidth) {
    VELTRA_RENDER_TRACE("Setting render region to '%s', [%u, %u] .. [%u, %u], feather %u",
                        active ? "active" : "inactive", min.x, min.y, max.x, max.y, featherWidth);
    if (RenderTarget* target = renderTarget()) target->setRenderRegion(active, min, max, featherWidth);
}

void ApiRenderEngine::getRenderRegion(bool& active, Vec2<unsigned int>& min, Vec2<unsigned int>& max,
                                      unsigned& featherWidth) {
    active = false;
    min = max = {0, 0};
    featherWidth = 0;
    uint32_t feather = 0;
    if (RenderTarget* target = renderTarget()) target->getRenderRegion(active, min, max, feather);
    featherWidth = feather;
}

void ApiRenderEngine::setAsyncTonemapType(TonemapType type) {
    VELTRA_RENDER_TRACE("Setting the asynchronous tonemap type to %d", static_cast<int>(type));
    if (RenderTarget* target = renderTarget()) target->setAsyncTonemapType(type);
}

TonemapType ApiRenderEngine::asyncTonemapType() {
    RenderTarget* target = renderTarget();
    return target != nullptr ? target->asyncTonemapType() : LDR_TONEMAP;
}

bool ApiRenderEngine::setAsyncTonemapRenderPasses(const ApiArray<RenderPassId>& passes) {
    const ApiArray<RenderPassId>* array = boundAddress(const_cast<ApiArray<RenderPassId>&>(passes));
    const size_t count = array != nullptr && array->data != nullptr ? array->size : 0;
    if (apiRender != 0 && count != 0) {
        logPrefixFmt("apiRender", "Setting asynchronouse tonemap passes: ");
        for (size_t i = 0; i < count; ++i) logPrefixFmt("apiRender", "'%s'", getRenderPassName(array->data[i]));
    }
    RenderPassIdSet set;
    for (size_t i = 0; i < count; ++i) set.add(array->data[i]);
    RenderTarget* target = renderTarget();
    if (target == nullptr) {
        if (set.empty()) logError("async tonemap passes set cannot be empty");
        return false;
    }
    return target->setAsyncTonemapRenderPasses(set);
}

void ApiRenderEngine::asyncTonemapRenderPasses(ApiArray<RenderPassId>& passes) {
    RenderPassIdSet set;
    if (RenderTarget* target = renderTarget()) target->asyncTonemapRenderPasses(set);
    passes.size = set.size();
    passes.data = new RenderPassId[passes.size];
    std::copy(set.begin(), set.end(), passes.data);
}

void ApiRenderEngine::freeTonemapPasses(ApiArray<RenderPassId>& passes) {
    delete[] passes.data;
    passes.size = 0;
    passes.data = nullptr;
}

void ApiRenderEngine::setSubSampleMode(SubSampleMode mode) {
    VELTRA_RENDER_TRACE("Setting sub-sample mode to %u", static_cast<unsigned>(mode));
    Node& settings = projectSettings();
    writeInt(settings, A_SUBSAMPLING, static_cast<int32_t>(mode));
    evaluate(settings);
}

SubSampleMode ApiRenderEngine::getSubSampleMode() {
    return static_cast<SubSampleMode>(readInt(projectSettings(), A_SUBSAMPLING));
}

void ApiRenderEngine::setClayMode(ClayMode mode) {
    VELTRA_RENDER_TRACE("Setting clay mode to %u", static_cast<unsigned>(mode));
    Node& settings = projectSettings();
    writeInt(settings, A_CLAY_MODE, static_cast<int32_t>(mode));
    evaluate(settings);
}

ClayMode ApiRenderEngine::clayMode() { return static_cast<ClayMode>(readInt(projectSettings(), A_CLAY_MODE)); }

void ApiRenderEngine::setFps(float fps) {
    VELTRA_RENDER_TRACE("Settings FPS to %.2f", double(fps));
    Node& settings = projectSettings();
    writeFloat(settings, A_FRAMES_PER_SECOND, fps);
    evaluate(settings);
}

float ApiRenderEngine::fps() { return readFloat(projectSettings(), A_FRAMES_PER_SECOND); }

void ApiRenderEngine::pauseRendering() {
    VELTRA_RENDER_TRACE("Pause rendering.");
    if (RenderTarget* target = renderTarget()) target->pauseRendering();
}

void ApiRenderEngine::continueRendering() {
    VELTRA_RENDER_TRACE("Continue rendering.");
    if (RenderTarget* target = renderTarget()) target->continueRendering();
}

bool ApiRenderEngine::isRenderingPaused() {
    RenderTarget* target = renderTarget();
    return target != nullptr && target->isRenderingPaused();
}

void ApiRenderEngine::restartRendering() {
    VELTRA_RENDER_TRACE("Restart rendering.");
    if (RenderTarget* target = renderTarget()) target->restartRendering();
}

void ApiRenderEngine::stopRendering() {
    VELTRA_RENDER_TRACE("Stopping render engine.");
    if (RenderDeviceManager* devices = renderDevices()) devices->stopRendering();
}

uint64_t ApiRenderEngine::getCurrentChangeLevel() {
    RenderTarget* target = renderTarget();
    return target != nullptr ? target->currentChangeLevel() : 0;
}

uint64_t ApiRenderEngine::getRenderImageChangeLevel() {
    RenderTarget* target = renderTarget();
    return target != nullptr ? target->renderImageChangeLevel() : 0;
}

uint64_t ApiRenderEngine::getRenderRestartedChangeLevel() {
    RenderTarget* target = renderTarget();
    return target != nullptr ? target->renderRestartedChangeLevel() : 0;
}

unsigned ApiRenderEngine::pick(unsigned x, unsigned y, bool filterDuplicates, PickIntersection* intersections,
                               unsigned capacity) {
    VELTRA_RENDER_TRACE("picking materials at (%u, %u) (duplicate filte %s).", x, y,
                        filterDuplicates ? "enabled" : "disabled");
    if (intersections == nullptr || capacity == 0) {
        logError("invalid pick result buffer passed (%p, size %u).", static_cast<void*>(intersections), capacity);
        return 0;
    }
    RenderTarget* target = renderTarget();
    std::vector<PickResult> results;
    if (target == nullptr || !target->pick({x, y}, false, filterDuplicates, false, results) || results.empty()) {
        VELTRA_RENDER_TRACE("either an error occured or no pick intersections found");
        return 0;
    }
    unsigned filled = 0;
    for (; filled < results.size() && filled < capacity; ++filled) {
        const PickResult& result = results[filled];
        PickIntersection& entry = intersections[filled];
        Node* owner = result.pin != nullptr ? &result.pin->node() : nullptr;
        entry.node = owner != nullptr ? apiHandle(owner) : nullptr;
        entry.pinIndex = owner != nullptr ? pinIndexOf(*owner, result.pin) : 0;
        std::memcpy(&entry.depth, result.hit, sizeof(PickIntersection) - offsetof(PickIntersection, depth));
    }
    VELTRA_RENDER_TRACE("picked %u intersections.", filled);
    return filled;
}

bool ApiRenderEngine::pickWhitePoint(unsigned x, unsigned y, Vec3<float>& whitePoint) {
    VELTRA_RENDER_TRACE("Picking white point at (%u, %u).", x, y);
    RenderTarget* target = renderTarget();
    return target != nullptr && target->pickWhitePoint({x, y}, whitePoint);
}

bool ApiRenderEngine::previewMaterial(const ApiNode* node, unsigned width, unsigned height, unsigned maxSamples,
                                      float objectSize, PreviewType type, uint8_t* buffer) {
    const NodeItem* item = modelItem(node);
    if (!checkPreviewArguments(item, width, height, maxSamples, objectSize, static_cast<int32_t>(type))) return false;
    if (buffer == nullptr) {
        logError("No buffer specified for material preview.");
        return false;
    }
    MaterialPreviewManager* previews = previewManager();
    if (previews == nullptr) {
        logError("No material preview manager is available.");
        return false;
    }
    return previews->previewSync(const_cast<NodeItem&>(*item), maxSamples, previewSize(width, height), type, buffer,
                                 objectSize);
}

}  // namespace Veltra
