// A scene on the real node model with the application's undo history in the undo service slot, reset and
// recording, and helpers for the texture nodes the undo tests edit.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServiceDoubles.h"
#include "app/ApplicationUndoHistory.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"

namespace apptest {

using namespace Veltra;

class UndoSceneTest : public ::testing::Test {
protected:
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    ApplicationUndoHistory history;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &history};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};

    UndoSceneTest() { history.reset(); }

    // A multiply texture node (two texture pins, a texture output), created without recording.
    Node* texture(const std::string& name, NodeGraph* graph = nullptr) {
        return (graph != nullptr ? graph : &root)->createNode(NT_TEX_MULTIPLY, 0, name, false, false, {0, 0});
    }
    static NodePin* first(Node* node) { return node->pin(P_TEXTURE1); }
    static NodePin* second(Node* node) { return node->pin(P_TEXTURE2); }

    std::vector<int32_t> kinds(const std::vector<RefPtr<UndoAction>>& list) const {
        std::vector<int32_t> result;
        for (const RefPtr<UndoAction>& action : list) result.push_back(action->kind);
        return result;
    }
    size_t heldCopies() const { return history.holdingGraph()->items().size(); }
    Node* findNode(const std::string& name) const {
        std::vector<NodeItem*> items;
        root.findItemsByName(name, items, true);
        return items.size() == 1 && items[0]->isNode() ? &items[0]->asNode() : nullptr;
    }
};

}  // namespace apptest
