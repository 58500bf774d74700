// The exported API's one render consumer: the flags and the plug-in callbacks that the render target's
// events reach. Its lock guards the members only; a plug-in callback always runs after it was released, so a
// callback may call any render engine operation.
#pragma once

#include <mutex>

#include "render/events/RenderConsumer.h"
#include "veltra/ApiRenderEngine.h"

namespace Veltra {

class ApiRenderConsumer : public RenderConsumer {
public:
    // The process's consumer, made on first use.
    static ApiRenderConsumer& instance();

    template <typename Fn>
    auto locked(Fn&& fn) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return fn(*this);
    }
    void setImageReady(bool ready) {
        locked([ready](ApiRenderConsumer& c) { c.imageReady = ready; });
    }

    void onRenderStart() override;
    void onTileBlended() override;
    void onNewStatistics() override;
    void onNewImage() override;
    void onRenderFailure() override;

    // Guarded by the lock.
    bool imageReady = false;
    bool renderFailure = false;
    ApiRenderEngine::Callback tileBlended = nullptr;
    void* tileBlendedData = nullptr;
    ApiRenderEngine::Callback newStatistics = nullptr;
    void* newStatisticsData = nullptr;
    ApiRenderEngine::NewImageCallback newImage = nullptr;
    void* newImageData = nullptr;
    ApiRenderEngine::Callback failure = nullptr;
    void* failureData = nullptr;
    ApiRenderEngine::AsyncUpdateCallback asyncUpdate = nullptr;
    void* asyncUpdateData = nullptr;

private:
    ApiRenderConsumer() = default;
    std::recursive_mutex mutex_;
};

}  // namespace Veltra
