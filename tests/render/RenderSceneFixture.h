// A scene for the render core tests that work on nodes: the change manager, project manager and undo history
// doubles in the service slots and a root graph of the current scene version.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ServiceDoubles.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"

namespace rendertest {

class RenderSceneTest : public ::testing::Test {
protected:
    Veltra::ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    Veltra::RootNodeGraph root{Veltra::standardGraphInfo(), "Scene", Veltra::kCurrentSceneVersion};

    Veltra::Node* add(Veltra::NodeType type, const std::string& name = "") {
        return root.createNode(type, 0, name, false, true, {0, 0});
    }
};

}  // namespace rendertest
