// A scene for the render target tests: the settings scene with a project settings node, a render target node
// and a render target built with the scripted scene graph and compiler, a consumer that counts the events
// delivered on the message thread, and a time observer that counts frame-rate notifications.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>

#include <juce_events/juce_events.h>

#include "RenderSettingsFixture.h"
#include "render/target/RenderTarget.h"
#include "rendertestsupport/ScriptedRenderSeams.h"
#include "rendertestsupport/TestRenderThread.h"
#include "testsupport/MessageLoop.h"

namespace render_test {

class CountingConsumer : public Veltra::RenderConsumer {
public:
    std::array<int, 6> counts{};
    void onRenderStart() override { ++counts[0]; }
    void onRenderStop() override { ++counts[1]; }
    void onTileBlended() override { ++counts[2]; }
    void onNewStatistics() override { ++counts[3]; }
    void onNewImage() override { ++counts[4]; }
    void onRenderFailure() override { ++counts[5]; }
};

class FrameRateObserver : public Veltra::TimeObserver {
public:
    int frameRateChanges = 0;
    void onTimeChanged(const Veltra::TimeChangeEvent& event) override {
        if (event.kind == Veltra::TimeChangeEvent::FRAME_RATE_CHANGED) ++frameRateChanges;
    }
};

class RenderTargetTest : public SettingsSceneTest {
protected:
    Node* projectSettings = nullptr;
    Node* renderTargetNode = nullptr;
    testsupport::ScriptedSceneGraph* graph = nullptr;
    testsupport::ScriptedRenderDataCompiler* compiler = nullptr;
    std::unique_ptr<Veltra::RenderTarget> target;
    CountingConsumer consumer;
    FrameRateObserver timeObserver;

    void SetUp() override {
        projectSettings = add(NT_PROJECT_SETTINGS);
        projects.project.projectSettingsNode = projectSettings;
        renderTargetNode = add(NT_RENDERTARGET);
        auto scriptedGraph = std::make_unique<testsupport::ScriptedSceneGraph>();
        auto scriptedCompiler = std::make_unique<testsupport::ScriptedRenderDataCompiler>();
        graph = scriptedGraph.get();
        compiler = scriptedCompiler.get();
        target = std::make_unique<Veltra::RenderTarget>(std::move(scriptedGraph), std::move(scriptedCompiler));
        target->addRenderConsumer(&consumer);
        changes.addTimeObserver(&timeObserver);
        drainEvents();
        consumer.counts = {};
    }

    void TearDown() override {
        changes.removeTimeObserver(&timeObserver);
        if (target != nullptr) target->removeRenderConsumer(&consumer);
        target.reset();
        drainEvents();
    }

    // Delivers every event posted so far.
    static void drainEvents() {
        auto done = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([done] { *done = true; });
        testsupport::runMessageLoopUntil([done] { return done->load(); });
    }

    void startRendering() { target->setRenderNodes(renderTargetNode, nullptr, nullptr, nullptr); }

    // A node of the type connected to the render target node's pin.
    Node* connect(PinId id, NodeType type) {
        Node* node = add(type);
        pin(renderTargetNode, id).connectTo(node, 0);
        target->update();
        return node;
    }

    // Sets a project setting and tells the observers, as the editor does.
    void setProjectFloat(AttributeId id, float value) {
        projectSettings->attributes().attribute(id).setFloat(value);
        changes.sendValueChanged(projectSettings);
    }
    void setProjectInt(AttributeId id, int32_t value) {
        projectSettings->attributes().attribute(id).setInt(value);
        changes.sendValueChanged(projectSettings);
    }
};

}  // namespace render_test
