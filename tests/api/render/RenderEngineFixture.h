// The render engine facade on the real render core: the CPU driver with one or two devices and the CPU
// program, the real render target, device manager and material preview manager in the application object's
// slots, and a small scene in a root graph (a sphere mesh with a diffuse material, a thin-lens camera, a
// render target with a 32 x 24 film and 16 samples, a render passes node with the z-depth pass).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "devices/CudaProgramImages.h"
#include "devices/CudaRenderDevice.h"
#include "devices/CudaRenderDeviceManager.h"
#include "geometry/PrimitiveSourceFactory.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodetypes/graphs/PreviewSettingsGraph.h"
#include "nodetypes/preview/MaterialPreviewManager.h"
#include "render/target/RenderTarget.h"
#include "testsupport/LogCapture.h"
#include "veltra/ApiRenderEngine.h"

namespace Veltra::renderenginetest {

constexpr uint32_t kWidth = 32, kHeight = 24;
constexpr int kSamples = 16;
constexpr float kCameraDistance = 2.5f, kSphereRadius = 0.5f;

// Sets an API log flag for a scope.
class ScopedFlag {
public:
    ScopedFlag(int& flag, bool on) : flag_(flag), previous_(flag) { flag_ = on ? 1 : 0; }
    ~ScopedFlag() { flag_ = previous_; }

private:
    int& flag_;
    int previous_;
};

class RenderEngineTest : public ::testing::Test {
protected:
    explicit RenderEngineTest(int deviceCount = 1);
    ~RenderEngineTest() override;

    // Makes the render target node the facade's and runs the loop until the render finished; false on time-out.
    bool renderToTheEnd();
    // Runs the message loop until done holds, at most a minute.
    bool runUntil(const std::function<bool()>& done);

    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    std::unique_ptr<ApplicationSettingsGraph> applicationSettings;
    std::unique_ptr<PreviewSettingsGraph> previewSettings;
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<CudaRenderDeviceManager> devices;
    std::unique_ptr<MaterialPreviewManager> previews;

    Node* renderTargetNode = nullptr;
    Node* mesh = nullptr;
    Node* material = nullptr;
    Node* camera = nullptr;
    Node* projectSettings = nullptr;

    ApiNode* api(Node* node) { return reinterpret_cast<ApiNode*>(static_cast<NodeItem*>(node)); }

private:
    Node* add(NodeType type) { return root.createNode(type, 0, "", false, true, {0, 0}); }
    void buildScene();

    std::string programImage_;
    CudaProgramImages previousImages_{};
    geometry::PrimitiveSourceFactory previousFactory_ = nullptr;
};

// Whether any pixel of the 8-bit RGBA image has a colour byte that is not zero.
bool anyColour(const ApiRenderImage& image);

}  // namespace Veltra::renderenginetest
