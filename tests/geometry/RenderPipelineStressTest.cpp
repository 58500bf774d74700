// The render target, its scene graph and compiler, both films and two fake devices whose real render threads
// render the fake's pattern, under a stream of random edits from the message thread (values, material
// connections, deletions, the frame rate, the render region) while the compiler compiles. Every edit's level
// is eventually distributed, every device renders after the edits, no device call runs under a render-core lock,
// and stopping at a random moment ends every thread. Meant to run under ThreadSanitizer as well (scripts/test.sh tsan); the environment
// variable VELTRA_STRESS_SEED picks another sequence of edits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MeshFixtures.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/device/RenderDeviceManager.h"
#include "render/target/RenderTarget.h"
#include "rendertestsupport/FakeRenderDeviceManager.h"
#include "testsupport/MessageLoop.h"
// After the render test doubles: it brings the whole namespace into the global one.
#include "ServiceDoubles.h"

using namespace Veltra;

namespace {

// The seed of the edits: VELTRA_STRESS_SEED when it is set, else a fixed one.
uint32_t stressSeed() {
    const char* text = std::getenv("VELTRA_STRESS_SEED");
    return text != nullptr && *text != '\0' ? uint32_t(std::strtoul(text, nullptr, 10)) : 1234u;
}

class RenderPipelineStressTest : public ::testing::Test {
protected:
    static constexpr int kEdits = 2000;

    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    meshfixtures::OneTriangleMeshes meshes;
    testsupport::FakeRenderDeviceManager devices{2};
    std::unique_ptr<RenderTarget> target;
    Node* projectSettings = nullptr;
    Node* renderTargetNode = nullptr;
    Node* group = nullptr;
    std::vector<Node*> materials;
    Node* emission = nullptr;
    Node* kernel = nullptr;
    const uint32_t seed = stressSeed();
    std::mt19937 random{seed};

    Node* add(NodeType type) { return root.createNode(type, 0, "", false, true, {0, 0}); }

    Node* mesh() {
        Node* node = add(NT_GEO_MESH);
        AttributeSet& a = node->attributes();
        const std::vector<Vec3<float>> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        a.attribute(A_VERTICES).setFloat3Array(makeRef<ConstRefArray<Vec3<float>>>(vertices.data(), vertices.size()));
        a.attribute(A_VERTICES_PER_POLY).setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{3}));
        const char* names[] = {"m"};
        a.attribute(A_MATERIAL_NAMES).setStringArray(makeRef<ConstRefArray<char const*>>(names, 1));
        a.markDirty(true);
        node->evaluate(false, true);
        node->pinIx(node->staticPinCount())->connectTo(materials[random() % materials.size()], 0);
        return node;
    }
    Node* placedMesh() {
        Node* placement = add(NT_GEO_PLACEMENT);
        placement->pin(P_GEOMETRY)->connectTo(mesh(), 0);
        return placement;
    }

    void SetUp() override {
        RecordProperty("seed", std::to_string(seed));
        for (uint32_t i = 0; i < devices.deviceCount(); ++i) {
            devices.fakeDevice(i).useRealRenderThreads();
            devices.fakeDevice(i).renderPattern();
        }
        setRenderDeviceManager(&devices);
        projectSettings = add(NT_PROJECT_SETTINGS);
        projects.project.projectSettingsNode = projectSettings;
        renderTargetNode = add(NT_RENDERTARGET);
        emission = add(NT_EMIS_BLACKBODY);
        for (int i = 0; i < 3; ++i) materials.push_back(add(NT_MAT_DIFFUSE));
        materials[0]->pin(P_EMISSION)->connectTo(emission, 0);
        group = add(NT_GEO_GROUP);
        group->attributes().attribute(A_PIN_COUNT).setInt(4);
        group->attributes().markDirty(true);
        group->evaluate(false, true);
        for (uint32_t i = 0; i < 4; ++i) group->pinIx(i)->connectTo(placedMesh(), 0);
        renderTargetNode->pin(P_MESH)->connectTo(group, 0);
        renderTargetNode->pin(P_ENVIRONMENT)->connectTo(add(NT_ENV_DAYLIGHT), 0);
        Node* film = add(NT_FILM_SETTINGS);
        film->pin(P_RESOLUTION)->setInt2({24, 16}, 0, false);
        renderTargetNode->pin(P_FILM_SETTINGS)->connectTo(film, 0);
        kernel = add(NT_KERN_PATHTRACING);
        // Every edit restarts the render; the devices finish it between edits and then wait for the next one.
        kernel->pin(P_MAX_SAMPLES)->setInt(256, 0, false);
        renderTargetNode->pin(P_KERNEL)->connectTo(kernel, 0);

        target = std::make_unique<RenderTarget>();
        devices.setRenderTarget(target.get());
        // Starting to render starts both devices' render threads.
        target->setRenderNodes(renderTargetNode, nullptr, nullptr, nullptr);
    }

    void TearDown() override {
        stopEverything();
        setRenderDeviceManager(nullptr);
    }

    // Joins the render threads, then destroys the target (which joins its compiler and film threads).
    void stopEverything() {
        devices.stopRendering();
        target.reset();
        testsupport::runMessageLoopFor(5);
    }

    void edit(uint32_t kind) {
        switch (kind) {
            case 0: {  // a value of a mesh
                NodePin* pin = group->pinIx(random() % 4);
                if (Node* placement = pin->source())
                    if (Node* geometry = placement->pin(P_GEOMETRY)->source()) changes.sendValueChanged(geometry);
                break;
            }
            case 1: {  // a material connection
                NodePin* pin = group->pinIx(random() % 4);
                Node* placement = pin->source();
                Node* geometry = placement != nullptr ? placement->pin(P_GEOMETRY)->source() : nullptr;
                if (geometry == nullptr) break;
                NodePin* slot = geometry->pinIx(geometry->staticPinCount());
                Node* material = materials[random() % materials.size()];
                slot->connectTo(material, 0);
                changes.sendConnectionChanged(slot, material);
                break;
            }
            case 2: {  // a deletion, and a new placement in its place
                NodePin* pin = group->pinIx(random() % 4);
                if (Node* placement = pin->source()) root.deleteItem(placement, false);
                pin->connectTo(placedMesh(), 0);
                changes.sendConnectionChanged(pin, pin->source());
                break;
            }
            case 3:  // the frame rate
                projectSettings->attributes().attribute(A_FRAMES_PER_SECOND).setFloat(float(20 + random() % 20));
                changes.sendValueChanged(projectSettings);
                break;
            case 4: {  // the render region
                const uint32_t corner = 4 + random() % 10;
                target->setRenderRegion(random() % 3 != 0, {1, 1}, {corner, corner}, random() % 3);
                break;
            }
            default:  // an emission power
                emission->pin(P_POWER)->setFloat(float(1 + random() % 50), 3, false);
                break;
        }
        changes.notifyUpdate();
    }
};

TEST_F(RenderPipelineStressTest, EveryEditIsDistributedWhileEverythingRuns) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    for (int i = 0; i < kEdits; ++i) {
        edit(random() % 6);
        if (i % 8 == 0) testsupport::runMessageLoopFor(1);
    }
    const uint64_t last = target->currentChangeLevel();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return target->distributedChangeLevel() >= last; }, 60000))
        << "distributed " << target->distributedChangeLevel() << " of " << last;
    IntegrationData snapshot;
    ASSERT_TRUE(target->getIntegrationData(0, snapshot));
    EXPECT_EQ(snapshot.geometry.instanceCount, 4u);
    // Every device still renders after the edits. A render of 256 samples of this small film may end before a
    // device that is still uploading asks for work (the other takes it all): the last one renders without an
    // end, so that each device gets work once it is ready.
    kernel->pin(P_MAX_SAMPLES)->setInt(1000000, 3, false);
    changes.notifyUpdate();
    const uint64_t unending = target->currentChangeLevel();
    EXPECT_GT(unending, last);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return target->distributedChangeLevel() >= unending; }, 60000))
        << "distributed " << target->distributedChangeLevel() << " of " << unending;
    for (uint32_t i = 0; i < devices.deviceCount(); ++i) {
        testsupport::FakeRenderDevice& device = devices.fakeDevice(i);
        EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return device.callCount("render") > 0; }, 20000))
            << "device " << i << " never rendered";
        EXPECT_EQ(device.lockViolations(), 0) << "device " << i;
    }
}

TEST_F(RenderPipelineStressTest, StoppingAtARandomMomentEndsEveryThread) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const int stopAfter = 50 + int(random() % 400);
    for (int i = 0; i < stopAfter; ++i) {
        edit(random() % 6);
        if (i % 8 == 0) testsupport::runMessageLoopFor(1);
    }
    stopEverything();
    EXPECT_EQ(target, nullptr);
    for (uint32_t i = 0; i < devices.deviceCount(); ++i) {
        const testsupport::FakeRenderDevice& device = devices.fakeDevice(i);
        EXPECT_EQ(device.renderThread(), nullptr) << "device " << i;
        EXPECT_EQ(device.operations().back(), "unbindFromRenderThread") << "device " << i;
        EXPECT_EQ(device.lockViolations(), 0) << "device " << i;
    }
}

}  // namespace
