// A small rendering scene for the render thread tests: an 8 x 4 film, a path-tracing kernel of a few samples
// and fake devices that create real render threads. Each device fills a slice with the fake's pattern (its
// weight plane with its samples per pixel, its second plane with a value made only of the pixel, the slice's
// first sample index and its first random value), so a film's contents depend only on what it handed out.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "RenderTargetFixture.h"
#include "render/film/RenderFilmResult.h"
#include "render/film/RenderFilmWork.h"
#include "render/thread/DeviceRenderThread.h"
#include "rendertestsupport/FakeRenderDevice.h"

namespace render_test {

class DeviceRenderThreadTest : public RenderTargetTest {
protected:
    static constexpr uint32_t kWidth = 8;
    static constexpr uint32_t kHeight = 4;

    Node* imager = nullptr;
    Node* kernel = nullptr;
    std::vector<std::unique_ptr<testsupport::FakeRenderDevice>> devices;

    void SetUp() override {
        RenderTargetTest::SetUp();
        Node* film = add(NT_FILM_SETTINGS);
        pin(film, P_RESOLUTION).setInt2({int(kWidth), int(kHeight)}, 0, false);
        pin(renderTargetNode, P_FILM_SETTINGS).connectTo(film, 0);
        imager = add(NT_IMAGER_CAMERA);
        pin(renderTargetNode, P_IMAGER).connectTo(imager, 0);
        kernel = add(NT_KERN_PATHTRACING);
        pin(kernel, P_MAX_TILE_SAMPLES).setInt(4, 0, false);
        pin(kernel, P_MAX_SAMPLES).setInt(16, 0, false);
        pin(renderTargetNode, P_KERNEL).connectTo(kernel, 0);
    }

    void TearDown() override {
        stopDevices();
        RenderTargetTest::TearDown();
    }

    testsupport::FakeRenderDevice& addDevice() {
        devices.push_back(std::make_unique<testsupport::FakeRenderDevice>(uint32_t(devices.size())));
        testsupport::FakeRenderDevice& device = *devices.back();
        device.useRealRenderThreads();
        device.setRenderFunction([this](const RenderFilmWork& work, RenderFilmResult& result) {
            return fillSlice(work, result);
        });
        return device;
    }

    void startDevices() {
        startRendering();
        for (auto& device : devices) ASSERT_NE(device->createRenderThread(*target), nullptr);
    }
    void stopDevices() {
        for (auto& device : devices) device->deleteRenderThread();
    }
    DeviceRenderThread* threadOf(const testsupport::FakeRenderDevice& device) const {
        return static_cast<DeviceRenderThread*>(device.renderThread());
    }

public:
    // Polls until the condition holds; false after the time-out.
    static bool waitFor(const std::function<bool()>& condition, int seconds = 60) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
protected:
    bool waitForFinished() {
        return waitFor([this] { return target->currentState() == STATE_FINISHED; });
    }

    // The film's buffer as bytes, read while it is held.
    std::vector<uint8_t> filmBytes(RenderFilm& film) {
        waitFor([&film] { return film.pendingResultCount() == 0; });
        const RefPtr<RenderFilmBuffer> buffer = film.holdFilmBuffer();
        const auto* bytes = reinterpret_cast<const uint8_t*>(buffer->data());
        std::vector<uint8_t> copy(bytes, bytes + buffer->size());
        film.releaseHold();
        return copy;
    }

    bool fillSlice(const RenderFilmWork& work, RenderFilmResult& result) {
        const RenderFilm& film = work.infoWork ? target->infoFilm() : target->beautyFilm();
        return testsupport::FakeRenderDevice::fillPatternSlice(work, result, film.getChannelCount());
    }
};

}  // namespace render_test
