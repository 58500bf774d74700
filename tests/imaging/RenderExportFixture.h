// Shared pieces of the render-pass export tests: a render source that hands out a prepared tonemap result
// and nodes of the test's choosing, and a scene with the local preferences in their service slot.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ServiceDoubles.h"
#include "imaging/RenderExportSource.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/TonemapResult.h"

namespace export_test {

using namespace Veltra;

// Stands in for the renderer. Tests set its public fields directly, and the getters hand them back
// as they are. A node left null means that the source has no such node.
class FakeExportSource : public RenderExportSource {
public:
    // Ignores which passes are asked for and hands out the prepared result. Failed calls are
    // counted too, and the requested type is kept for both, but on failure the caller's result
    // stays untouched.
    bool synchronousTonemap(const RenderPassIdSet&, TonemapType type, RefPtr<TonemapResult>& result) override {
        ++tonemapCalls;
        requestedType = type;
        if (!tonemapSucceeds) return false;
        // The parameter hides the member of the same name. Every call shares the same result
        // object, so a change made through one reference is seen by the others.
        result = this->result;
        return true;
    }
    RenderResultStatistics renderStatistics() const override { return statistics; }
    bool integrationData(IntegrationData& data) const override {
        data = integration;
        return true;
    }
    Vec2<unsigned int> filmResolution() const override { return resolution; }
    Node* renderTargetNode() const override { return target; }
    Node* filmSettingsNode() const override { return film; }
    Node* renderLayerNode() const override { return renderLayer; }
    Node* cameraNode() const override { return camera; }
    Node* imagerNode() const override { return imager; }
    Node* postProcessingNode() const override { return postProcessing; }
    Node* kernelNode() const override { return kernel; }
    Node* environmentNode() const override { return environment; }
    Node* visibleEnvironmentNode() const override { return visibleEnvironment; }

    // A result of the passes at that size, every float of pass k set to k + 1.
    void makeResult(std::vector<RenderPassId> passes, bool hdr, bool alpha, uint32_2 size = {4, 2}) {
        // These belong to the result alone. The statistics member, which renderStatistics returns,
        // is not changed and has to be set separately.
        RenderResultStatistics stats;
        stats.clear();
        stats.size = size;
        stats.isHdr = hdr;
        stats.hasAlpha = alpha;
        for (RenderPassId id : passes) stats.addTonemapPass(id);
        result = RefPtr<TonemapResult>(new TonemapResult(stats));
        for (size_t k = 0; k < passes.size(); ++k) {
            // The passes were entered in the statistics before the result was made from them, so
            // there is a buffer to find for each.
            RefPtr<TonemapResultBuffer> buffer = result->findBuffer(passes[k]);
            uint8_t* bytes = buffer->allocateBuffer();
            if (hdr) {
                auto* floats = reinterpret_cast<float*>(bytes);
                // The byte size is divided by the 4 bytes of a float, so the whole buffer is
                // filled whatever the number of channels.
                for (uint64_t i = 0; i < buffer->byteSize() / 4; ++i) floats[i] = float(k + 1);
            } else {
                // Without HDR each byte of pass k becomes 40 * (k + 1), so 40, 80, 120. The value
                // is cut to one byte, so from the seventh pass on it wraps: 280 becomes 24.
                std::memset(bytes, int(40 * (k + 1)), buffer->byteSize());
            }
        }
    }

    bool tonemapSucceeds = true;
    int tonemapCalls = 0;
    TonemapType requestedType = LDR_TONEMAP;
    RefPtr<TonemapResult> result;
    RenderResultStatistics statistics{};
    IntegrationData integration;
    Vec2<unsigned int> resolution{0, 0};
    // The nodes are borrowed from a graph, which must outlive their use here.
    Node* target = nullptr;
    Node* film = nullptr;
    Node* renderLayer = nullptr;
    Node* camera = nullptr;
    Node* imager = nullptr;
    Node* postProcessing = nullptr;
    Node* kernel = nullptr;
    Node* environment = nullptr;
    Node* visibleEnvironment = nullptr;
};

// The service slots filled with doubles, a scene root graph and the local preferences node in its slot.
class ExportSceneTest : public ::testing::Test {
protected:
    // The members are ready before this body runs, so the node is created with the service doubles
    // already in place.
    ExportSceneTest() {
        preferences = add(NT_LOCAL_APP_PREFS);
        previousPreferences = AppServices::setLocalPreferences(preferences);
    }
    // Runs before the members are destroyed, so the slot is restored while the preferences node
    // still exists.
    ~ExportSceneTest() override { AppServices::setLocalPreferences(previousPreferences); }

    // Creates the node in the given graph, or in the scene root if none is named. The graph owns
    // it.
    Node* add(NodeType type, NodeGraph* graph = nullptr) {
        return (graph != nullptr ? graph : &root)->createNode(type, 0, "", false, true, {0, 0});
    }
    void setPreferences(bool embedMetadata, bool embedScene) {
        preferences->attributes().attribute(A_RENDER_PASSES_EXPORT_EMBED_METATADATA).setBool(embedMetadata);
        preferences->attributes().attribute(A_RENDER_PASSES_EXPORT_EMBED_VLS).setBool(embedScene);
    }

    // The order of these members matters. The services take pointers to the doubles above them,
    // and the root graph comes after the services, so its nodes are destroyed while the services
    // are still there.
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    Node* preferences = nullptr;
    Node* previousPreferences = nullptr;
    FakeExportSource source;
};

}  // namespace export_test
