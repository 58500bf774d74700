// A scene for the node type tests: the change manager, project manager and undo history doubles in the
// service slots and a root graph of the current scene version.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ServiceDoubles.h"
#include "nodes/ChangeManager.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeGraph.h"

namespace nodetypes_test {

class SceneTest : public ::testing::Test {
protected:
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};

    Node* add(NodeType type, const std::string& name = "", NodeGraph* graph = nullptr) {
        return (graph != nullptr ? graph : &root)->createNode(type, 0, name, false, false, {0, 0});
    }
    NodeGraph* addGraph(NodeGraphType type, const std::string& name = "", NodeGraph* graph = nullptr) {
        return (graph != nullptr ? graph : &root)->createGraph(type, 0, name, false, {0, 0});
    }
};

}  // namespace nodetypes_test
