// The inline preview tests' fixture: the inspector fixture with a material preview manager in the application
// object, a shader system factory whose systems compile nothing, one active device whose render threads the
// tests play themselves (takeRequest, deliverResult), small preview preferences, and results made of bytes.
#pragma once

#include <vector>

#include "InspectorFixture.h"
#include "app/VeltraApp.h"
#include "inspector/NodePreviewComponent.h"
#include "nodetypes/preview/MaterialPreviewManager.h"
#include "nodetypes/services/SettingsServices.h"
#include "testsupport/MessageLoop.h"

namespace inspectortest {

class FakeShaderSystem : public PreviewShaderSystem {
public:
    RefPtr<RefCounter> tables{new RefCounter};
    uint16_t compilePreviewGraph(NodeItem&, uint64_t) override { return 3; }
    void applyChanges(uint64_t) override {}
    uint64_t lastCompiledLevel() const override { return 1; }
    RefPtr<RefCounter> shaderData() const override { return tables; }
    uint8_t firstMaterialFlags() const override { return 0; }
};

class FakeShaderFactory : public PreviewShaderSystemFactory {
public:
    std::unique_ptr<PreviewShaderSystem> createShaderSystem() override { return std::make_unique<FakeShaderSystem>(); }
};

class FakeDevices : public RenderDeviceAccess {
public:
    int active = 1;
    std::vector<int> activeDeviceIndices() const override { return {0}; }
    std::vector<int> priorityDeviceIndices() const override { return {}; }
    std::vector<int> tonemapDeviceIndices() const override { return {}; }
    int activeDeviceCount() const override { return active; }
    void startRenderThreads() override {}
    bool isRenderThread() const override { return false; }
};

// An 8-bit (or HDR) result of the given RGBA bytes, rows packed.
class BytesResult : public PreviewResult {
public:
    BytesResult(uint32_t width, uint32_t height, std::vector<uint8_t> bytes, uint32_t samples = 5000, bool hdr = false)
        : width_(width), height_(height), samples_(samples), hdr_(hdr), bytes_(std::move(bytes)) {}
    uint32_t width() const override { return width_; }
    uint32_t height() const override { return height_; }
    uint32_t beautySamplesPerPixel() const override { return samples_; }
    bool isHdr() const override { return hdr_; }
    uint32_t bufferCount() const override { return 1; }
    const uint8_t* bufferAt(uint32_t) const override { return bytes_.data(); }
    uint64_t bufferPitch(uint32_t) const override { return uint64_t{width_} * 4; }

private:
    uint32_t width_, height_, samples_;
    bool hdr_;
    std::vector<uint8_t> bytes_;
};

// A grey opaque square result of the edge.
inline RefPtr<PreviewResult> greyResult(uint32_t edge, uint32_t samples = 5000) {
    return RefPtr<PreviewResult>(new BytesResult(edge, edge, std::vector<uint8_t>(size_t{edge} * edge * 4, 128), samples));
}

class PreviewTest : public InspectorTest {
protected:
    void SetUp() override {
        InspectorTest::SetUp();
        previousFactory = PreviewServices::setShaderSystemFactory(&factory);
        previousDevices = SettingsServices::setDeviceAccess(&devices);
        Node& preferences = *AppServices::localPreferences();
        preferences.setAttributeValue(A_MAT_PREVIEW_IMG_SIZE, int32_t{64});
        preferences.setAttributeValue(A_MAT_PREVIEW_SAMPLES_PER_PIXEL, int32_t{32});
        preferences.setAttributeValue(A_MAT_PREVIEW_SHAPE, int32_t{2});
        preferences.setAttributeValue(A_TEX_PREVIEW_SHAPE, int32_t{1});
        manager = std::make_unique<MaterialPreviewManager>();
        veltraApp.materialPreviewManager = manager.get();
    }
    void TearDown() override {
        InspectorTest::TearDown();
        testsupport::runMessageLoopFor(5);
        veltraApp.materialPreviewManager = nullptr;
        manager.reset();
        SettingsServices::setDeviceAccess(previousDevices);
        PreviewServices::setShaderSystemFactory(previousFactory);
    }

    // The request a render thread takes now; id 0 when none waits.
    uint32_t take(PreviewRequest& request) {
        uint32_t id = 0;
        manager->takeRequest(request, id);
        return id;
    }
    size_t requestsHeld() const { return manager->pendingCount() + manager->activeCount(); }
    // Delivers the result of the taken request and runs the loop until the component heard of it.
    void deliver(NodePreviewComponent& preview, uint32_t id, const RefPtr<PreviewResult>& result) {
        ASSERT_TRUE(manager->deliverResult(id, result));
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return preview.requestId() != id; }, 60000));
    }

    FakeShaderFactory factory;
    FakeDevices devices;
    PreviewShaderSystemFactory* previousFactory = nullptr;
    RenderDeviceAccess* previousDevices = nullptr;
    std::unique_ptr<MaterialPreviewManager> manager;
};

}  // namespace inspectortest
