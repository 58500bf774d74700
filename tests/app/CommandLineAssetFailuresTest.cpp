// The command line's record of files that failed to load: each failure is one line naming the node the user
// sees (the node whose pin holds the failing item), and a failure counts for a render only when the render
// target or the mesh uses that node.
#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "app/CommandLineAssetFailures.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

class CommandLineAssetFailuresTest : public ::testing::Test {
protected:
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::ScopedServices services{&changes, &projects};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    Node* target = root.createNode(NT_RENDERTARGET, 0, "rt", false, true, {0, 0});
    Node* used = root.createNode(NT_GEO_MESH, 0, "used", false, true, {0, 0});
    Node* unused = root.createNode(NT_GEO_MESH, 0, "unused", false, true, {0, 0});
    // An item inside one of the render target's pins.
    Node* owned = target->pin(P_ENVIRONMENT)->inputNode();

    void SetUp() override {
        ASSERT_NE(owned, nullptr);
        target->pin(P_MESH)->connectTo(used, 0);
    }
};

TEST_F(CommandLineAssetFailuresTest, AFailureIsOneLineNamingTheNodeTheUserSees) {
    CommandLineAssetFailures failures;
    testsupport::LogCapture log;
    reportAssetLoadFailure(*owned, "/data/sky.exr", "could not be loaded");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Node 'rt': cannot load '/data/sky.exr' (could not be loaded)"), std::string::npos)
        << log.lines()[0];
}

TEST_F(CommandLineAssetFailuresTest, AFailureCountsOnlyForARenderThatUsesItsNode) {
    struct Row {
        const char* name;
        Node* failing;
        bool affectsTarget;
        bool affectsUnusedAsMesh;
    };
    const Row rows[] = {
        {"unconnected mesh", unused, false, true},
        {"connected mesh", used, true, false},
        {"item inside a pin of the target", owned, true, false},
    };
    for (const Row& row : rows) {
        CommandLineAssetFailures failures;
        EXPECT_FALSE(failures.affects(target, nullptr)) << row.name;
        reportAssetLoadFailure(*row.failing, "x.obj", "not found");
        EXPECT_EQ(failures.affects(target, nullptr), row.affectsTarget) << row.name;
        EXPECT_EQ(failures.affects(nullptr, unused), row.affectsUnusedAsMesh) << row.name;
    }
    // Without an observer a report goes nowhere.
    testsupport::LogCapture log;
    reportAssetLoadFailure(*used, "x.obj", "not found");
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
