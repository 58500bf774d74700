// A scene for the render settings tests: the change manager, project manager and undo history doubles in the
// service slots and a root graph of the current scene version.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ServiceDoubles.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"

namespace render_test {

class SettingsSceneTest : public ::testing::Test {
protected:
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};

    // A node whose pins have their default inputs, as the editor makes them.
    Node* add(NodeType type, NodeGraph* graph = nullptr) {
        return (graph != nullptr ? graph : &root)->createNode(type, 0, "", false, true, {0, 0});
    }
    NodeGraph* addGraph() { return root.createGraph(GT_STANDARD, 0, "", false, {0, 0}); }
    static NodePin& pin(Node* node, PinId id) {
        NodePin* found = node->pin(id);
        EXPECT_NE(found, nullptr) << "pin " << id;
        return *found;
    }
    static NodeItem* inputOf(Node* node, PinId id) { return pin(node, id).ownedItem(); }
};

}  // namespace render_test
