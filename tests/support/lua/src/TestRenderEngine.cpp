// The render engine double: recorded requests and deliveries posted to the message loop.
#include "luatestsupport/TestRenderEngine.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace Veltra::luatestsupport {

// Stands in for the scripting host's engine from construction to destruction, keeping the engine
// it displaced so that it can be put back. A restart posts a message; each message takes one
// queued delivery, stores it in current_ and calls the matching callback, and the host's later
// grabs, tonemaps and statistics queries read their figures from current_. Arrays handed out are
// allocated here with new[] and have to come back through the matching free method.
TestRenderEngine::TestRenderEngine() { previous_ = setLuaRenderEngine(this); }

TestRenderEngine::~TestRenderEngine() {
    *alive_ = false;
    // Doubles that overlap must be destroyed in reverse order of construction, or an engine that
    // is already gone is installed again.
    setLuaRenderEngine(previous_);
}

bool TestRenderEngine::hasCallbacks() const {
    // User data counts as well as the functions, so a host that clears a callback but leaves its
    // data pointer behind still reports true.
    return newImage_ != nullptr || newStatistics_ != nullptr || failure_ != nullptr || newImageData_ != nullptr ||
           newStatisticsData_ != nullptr || failureData_ != nullptr;
}

void TestRenderEngine::setOnNewImageCallback(ApiRenderEngine::NewImageCallback callback, void* userData) {
    newImage_ = callback;
    newImageData_ = userData;
}
void TestRenderEngine::setOnNewStatisticsCallback(ApiRenderEngine::Callback callback, void* userData) {
    newStatistics_ = callback;
    newStatisticsData_ = userData;
}
void TestRenderEngine::setOnRenderFailureCallback(ApiRenderEngine::Callback callback, void* userData) {
    failure_ = callback;
    failureData_ = userData;
}

bool TestRenderEngine::setRenderTargetNode(ApiNode* node) {
    renderTarget = node;
    return true;
}

void TestRenderEngine::setRenderRegion(bool active, Vec2<unsigned int> min, Vec2<unsigned int> max,
                                       unsigned feather) {
    regionActive = active;
    regionMin = min;
    regionMax = max;
    featherWidth = feather;
}

void TestRenderEngine::getRenderRegion(bool& active, Vec2<unsigned int>& min, Vec2<unsigned int>& max,
                                       unsigned& feather) {
    active = regionActive;
    min = regionMin;
    max = regionMax;
    feather = featherWidth;
}

bool TestRenderEngine::setAsyncTonemapRenderPasses(const ApiArray<RenderPassId>& passes) {
    // Copied, so the caller's array need not outlive the call.
    asyncPasses.assign(passes.data, passes.data + passes.size);
    return true;
}

void TestRenderEngine::asyncTonemapRenderPasses(ApiArray<RenderPassId>& passes) {
    passes.size = asyncPasses.size();
    passes.data = new RenderPassId[std::max<size_t>(passes.size, 1)];
    std::copy(asyncPasses.begin(), asyncPasses.end(), passes.data);
}

void TestRenderEngine::freeTonemapPasses(ApiArray<RenderPassId>& passes) {
    delete[] passes.data;
    passes = {};
}

void TestRenderEngine::restartRendering() {
    ++restarts;
    // Each restart begins its own chain of messages. Two restarts before the loop runs give two
    // chains that share the one queue, still taking a single delivery per message in queue order.
    postNext();
}

void TestRenderEngine::postNext() {
    // The message may run after this object is gone, so it holds only a weak reference to the flag
    // and tests it before touching any member.
    std::weak_ptr<bool> alive = alive_;
    juce::MessageManager::callAsync([this, alive] {
        const std::shared_ptr<bool> stillAlive = alive.lock();
        if (!stillAlive || !*stillAlive || deliveries.empty()) return;
        // Copied and removed before the callback runs, so a callback may add deliveries or restart
        // without disturbing the one in hand.
        const Delivery next = deliveries.front();
        deliveries.pop_front();
        deliver(next);
        // Posted even when the queue is now empty; that last message finds nothing and ends the
        // chain. Two deliveries thus take three messages.
        postNext();
    });
}

void TestRenderEngine::deliver(const Delivery& delivery) {
    // Set before the callback, so that a grab or statistics query made from inside it sees this
    // delivery; it then stays current until the next one.
    current_ = delivery;
    switch (delivery.kind) {
        case Delivery::IMAGE:
            // The callback gets an empty array; the pixels are fetched through grabRenderResult.
            if (newImage_ != nullptr) newImage_(ApiArray<ApiRenderImage>{}, newImageData_);
            break;
        case Delivery::STATISTICS:
            if (newStatistics_ != nullptr) newStatistics_(newStatisticsData_);
            break;
        case Delivery::FAILURE:
            if (failure_ != nullptr) failure_(failureData_);
            break;
    }
}

// Independent of the delivered level: with currentLevel 2 and a delivery of level 1, the host sees
// an image older than the scene.
uint64_t TestRenderEngine::getCurrentChangeLevel() { return currentLevelSource ? currentLevelSource() : currentLevel; }

ApiRenderImage TestRenderEngine::imageOf(RenderPassId pass) const {
    ApiRenderImage image{};
    image.type = LDR_RGBA;
    image.size = {2, 2};
    // Borrowed from the double, not copied, so freeing the image array leaves the pixels alone. A
    // replacement for pixels needs at least 2 x 2 x 4 = 16 bytes.
    image.buffer = pixels.data();
    image.renderPassId = pass;
    image.currentSamplesPerPixel = current_.samples;
    image.imageSamplesPerPixel = current_.samples;
    image.maxSamplesPerPixel = current_.maxSamples;
    image.renderTime = current_.renderTime;
    image.samplesPerSecond = 10;
    image.changeLevel = current_.level;
    image.subsampleMode = 1;
    image.hasAlpha = true;
    return image;
}

bool TestRenderEngine::grabRenderResult(ApiArray<ApiRenderImage>& images) {
    // A refused grab is not counted and leaves images untouched.
    if (!grabSucceeds) return false;
    ++grabs;
    images.size = imagesPerResult;
    images.data = new ApiRenderImage[std::max(imagesPerResult, 1u)];
    for (unsigned i = 0; i < imagesPerResult; ++i) images.data[i] = imageOf(RENDER_PASS_BEAUTY);
    return true;
}

void TestRenderEngine::freeRenderImages(ApiArray<ApiRenderImage>& images) {
    delete[] images.data;
    images = {};
}

bool TestRenderEngine::synchronousTonemap(const RenderPassId* passes, uint64_t count, TonemapType,
                                          ApiArray<ApiRenderImage>& images) {
    // Counted before the failure check, so refused tonemaps count too, unlike refused grabs.
    ++tonemaps;
    if (!tonemapSucceeds) return false;
    std::vector<ApiRenderImage> made;
    // Keeps the order of the request and leaves out passes not in tonemapPasses; asking for two
    // passes of which one is listed succeeds with one image.
    for (uint64_t i = 0; i < count; ++i)
        if (std::find(tonemapPasses.begin(), tonemapPasses.end(), passes[i]) != tonemapPasses.end())
            made.push_back(imageOf(passes[i]));
    images.size = made.size();
    images.data = new ApiRenderImage[std::max<size_t>(made.size(), 1)];
    std::copy(made.begin(), made.end(), images.data);
    return true;
}

bool TestRenderEngine::synchronousTonemapAllRenderPasses(TonemapType type, ApiArray<ApiRenderImage>& images) {
    return synchronousTonemap(tonemapPasses.data(), tonemapPasses.size(), type, images);
}

void TestRenderEngine::getRenderStatistics(RenderResultStatistics& statistics) {
    statistics.clear();
    statistics.size = {2, 2};
    statistics.changeLevel = current_.level;
    statistics.renderState = current_.renderState;
    // The cast drops fractions: 1.5 samples are reported as 1.
    statistics.beautySamplesPerPixel = static_cast<uint32_t>(current_.samples);
    statistics.beautyMaxSamplesPerPixel = static_cast<uint32_t>(current_.maxSamples);
}

void TestRenderEngine::getRenderResultStatistics(RenderResultStatistics& statistics) {
    getRenderStatistics(statistics);
}

bool TestRenderEngine::previewMaterial(const ApiNode*, unsigned width, unsigned height, unsigned maxSamples,
                                       float objectSize, PreviewType, uint8_t* buffer) {
    ++previews;
    if (width == 0 || height == 0 || maxSamples == 0 || objectSize <= 0) return false;
    // Four bytes per pixel, alpha included, so a 4 x 2 preview needs a 32-byte buffer. Widening to
    // size_t first keeps the product from wrapping at 32 bits.
    std::fill(buffer, buffer + size_t(width) * height * 4, uint8_t{128});
    return true;
}

const char* TestRenderEngine::getDeviceName(unsigned index) { return index == 0 ? "first" : "other"; }

void TestRenderEngine::setRenderDeviceActivity(unsigned index, bool active) {
    // Only activations are recorded; switching a device off leaves no trace, and
    // getRenderDeviceActivity does not change either way.
    if (active) activated.push_back(index);
}

void TestRenderEngine::getMemoryUsage(uint64_t& used, uint64_t& available, uint64_t& total, uint32_t& triangles,
                                      uint32_t& displacedTriangles, uint32_t& hairSegments, uint32_t& meshes,
                                      uint32_t& voxels, uint32_t& spheres) {
    used = memoryUsed;
    available = memoryFree;
    total = memoryTotal;
    triangles = counters[0];
    displacedTriangles = counters[1];
    hairSegments = counters[2];
    meshes = counters[3];
    voxels = counters[4];
    spheres = counters[5];
}

}  // namespace Veltra::luatestsupport
