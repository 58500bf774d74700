// The scripted, logging render device of the tests.
#include "rendertestsupport/FakeRenderDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "render/devicedata/EnvironmentLayout.h"
#include "render/devicedata/GeometryParamsLayout.h"
#include "render/integration/ShaderImage.h"

#include "render/RenderMutex.h"
#include "render/thread/DeviceRenderThread.h"

namespace testsupport {

void FakeRenderDevice::scriptNext(const std::string& operation, bool ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripted_[operation].push_back(ok);
}

void FakeRenderDevice::scriptNextWith(const std::string& operation, std::vector<int64_t> arguments, bool ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    scriptedCalls_.push_back({operation, std::move(arguments), ok});
}

void FakeRenderDevice::setDefaultAnswer(const std::string& operation, bool ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    defaults_[operation] = ok;
}

void FakeRenderDevice::setRenderThreadToCreate(Veltra::RenderThread* thread) {
    std::lock_guard<std::mutex> lock(mutex_);
    threadToCreate_ = thread;
}

void FakeRenderDevice::setMemoryUsage(const Veltra::DeviceMemoryUsage& usage) {
    std::lock_guard<std::mutex> lock(mutex_);
    usage_ = usage;
}

std::vector<DeviceCall> FakeRenderDevice::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<std::string> FakeRenderDevice::operations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> names;
    for (const DeviceCall& call : calls_) names.push_back(call.operation);
    return names;
}

size_t FakeRenderDevice::callCount(const std::string& operation) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t count = 0;
    for (const DeviceCall& call : calls_) count += call.operation == operation ? 1 : 0;
    return count;
}

int FakeRenderDevice::lockViolations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lockViolations_;
}

Veltra::RenderThread* FakeRenderDevice::renderThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return renderThread_;
}

void FakeRenderDevice::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    lockViolations_ = 0;
}

void FakeRenderDevice::useRealRenderThreads() {
    std::lock_guard<std::mutex> lock(mutex_);
    realThreads_ = true;
}

void FakeRenderDevice::setRenderFunction(RenderFunction function) {
    std::lock_guard<std::mutex> lock(mutex_);
    renderFunction_ = std::move(function);
}

Veltra::RenderThread* FakeRenderDevice::createRenderThread(Veltra::RenderTarget& target) {
    const bool ok = answer("createRenderThread", {});
    std::lock_guard<std::mutex> lock(mutex_);
    // A second thread is refused, as on a real device.
    if (!ok || renderThread_ != nullptr) return nullptr;
    if (!realThreads_) {
        renderThread_ = threadToCreate_;
        return renderThread_;
    }
    auto* thread = new Veltra::DeviceRenderThread("CUDA thread " + juce::String(index_), *this, target);
    renderThread_ = thread;
    thread->startThread();
    return thread;
}

void FakeRenderDevice::deleteRenderThread() {
    answer("deleteRenderThread", {});
    Veltra::RenderThread* thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        thread = realThreads_ ? renderThread_ : nullptr;
        renderThread_ = nullptr;
    }
    delete thread;
}

bool FakeRenderDevice::render(const RenderFilmWork& work, const KernelSettingsData&,
                              const RenderLayerSettingsData&, const RenderPassBeautyData&, const RenderPassInfoData&,
                              float, float, float, uint32_t clayMode, int32_t shutterAlignment,
                              bool noInstanceMatrices, bool usesDirt, bool noVolumes,
                              RenderFilmResult& result) {
    if (!answer("render", {clayMode, shutterAlignment, noInstanceMatrices, usesDirt, noVolumes})) return false;
    // As a device does: the download waits until the film merged what the buffer held before.
    if (!result.waitUntilFree()) return false;
    RenderFunction function;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        function = renderFunction_;
    }
    return !function || function(work, result);
}

bool FakeRenderDevice::uploadEnvironment(const Veltra::EnvironmentSamplingParams& sampling,
                                         const Veltra::DaylightModelData& daylight, bool visible, bool rebuild) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&daylight);
    const bool daylightSet = std::any_of(bytes, bytes + sizeof(daylight), [](uint8_t b) { return b != 0; });
    return answer("uploadEnvironment",
                  {visible, rebuild, sampling.textureReference, sampling.daylight, daylightSet});
}

void FakeRenderDevice::buildImageTable(uint32_t textureSet, const std::vector<Veltra::ShaderImage>& images,
                                       const std::vector<Veltra::ImageLink>& links,
                                       std::vector<Veltra::ShaderNode>& nodes) {
    answer("buildImageTable", {textureSet, int64_t(images.size()), int64_t(links.size()), int64_t(nodes.size())});
}

bool FakeRenderDevice::uploadGeometryParams(const Veltra::GeometryParams& params, uint32_t firstCount,
                                            uint32_t secondCount) {
    return answer("uploadGeometryParams", {firstCount, secondCount, std::lround(params.boundsMin[0]),
                                           std::lround(params.boundsMax[0])});
}

void FakeRenderDevice::releaseRegisteredMemory() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({"releaseRegisteredMemory", {}, 0, std::this_thread::get_id(), false});
}

Veltra::DeviceMemoryUsage FakeRenderDevice::memoryUsage() {
    // Only reads figures: the render target recounts its devices' memory under its mutex, so this call is
    // recorded without the lock check.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back({"memoryUsage", {}, 0, std::this_thread::get_id(), false});
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return usage_;
}

bool FakeRenderDevice::renderPreview(const Veltra::PreviewShaderData&, uint32_t passNumber, uint32_t& samplesDone) {
    const bool ok = answer("renderPreview", {passNumber});
    samplesDone = ok ? passNumber + 1 : 0;
    return ok;
}

bool FakeRenderDevice::answer(const char* operation, std::vector<int64_t> arguments, uint64_t byteCount) {
    const std::vector<const Veltra::RenderMutex*> held = Veltra::RenderMutex::heldByCurrentThread();
    if (!held.empty()) {
        std::string names;
        for (const Veltra::RenderMutex* mutex : held) names += std::string(names.empty() ? "" : ", ") + mutex->name();
        ADD_FAILURE() << "device " << index_ << ": " << operation << " called while holding " << names;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({operation, std::move(arguments), byteCount, std::this_thread::get_id(), !held.empty()});
    if (!held.empty()) ++lockViolations_;
    for (auto call = scriptedCalls_.begin(); call != scriptedCalls_.end(); ++call) {
        if (call->operation != operation || call->arguments != calls_.back().arguments) continue;
        const bool ok = call->ok;
        scriptedCalls_.erase(call);
        return ok;
    }
    auto script = scripted_.find(operation);
    if (script != scripted_.end() && !script->second.empty()) {
        const bool ok = script->second.front();
        script->second.pop_front();
        return ok;
    }
    auto fallback = defaults_.find(operation);
    return fallback == defaults_.end() || fallback->second;
}

}  // namespace testsupport
