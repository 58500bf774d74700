// A scene for the camera tests: cameras made with their default value nodes and evaluated once, and pin
// shorthands.
#pragma once

#include <cmath>

#include "SceneFixture.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"

namespace nodetypes_test {

inline void expectVec(Vec3<float> actual, Vec3<float> expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public SceneTest {
protected:
    // A camera whose pins have their default value nodes, evaluated once (which saves its pose).
    Node* camera(NodeType type) {
        Node* node = root.createNode(type, 0, "", false, true, {0, 0});
        node->attributes().markDirty(true);
        node->evaluate(false, true);
        return node;
    }
    static NodePin& pin(Node* node, PinId id) { return *node->pin(id); }
    static float getF(Node* node, PinId id) { return pin(node, id).getFloat(); }
    static Vec3<float> get3(Node* node, PinId id) { return pin(node, id).getFloat3(); }
    // An edit as the inspector makes it: the value node is written and evaluated, so the camera sees the change.
    static void setF(Node* node, PinId id, float value) { pin(node, id).setFloat(value, 3, false); }
    static void set3(Node* node, PinId id, Vec3<float> value) { pin(node, id).setFloat3(value, 3, false); }
    static void setB(Node* node, PinId id, bool value) { pin(node, id).setBool(value, 3, false); }
    // The value node behind a pin.
    static Node* valueNode(Node* node, PinId id) { return pin(node, id).inputNode(); }

    // The items whose A_VALUE the undo history was told about, in call order.
    std::vector<NodeItem*> recordedValueItems() const {
        std::vector<NodeItem*> items;
        for (const auto& call : undoHistory.calls)
            if (call.operation == "recordAttributeChange") items.push_back(call.item);
        return items;
    }
};

}  // namespace nodetypes_test
