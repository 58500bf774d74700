// A scene with the node model's service doubles and a shader system compiled on it, with helpers that build
// nodes with their default inputs, connect them, edit values and read back table elements.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SceneFixture.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "shaders/ShaderSystem.h"

namespace shaders_test {

using namespace Veltra;

constexpr uint16_t kNone = kNoShaderIndex;

// Records what the shader system tells its owner.
struct RecordingObserver : ShaderSystemObserver {
    std::vector<uint64_t> positions;
    std::vector<MaterialGeometryRecord> records;
    void onMaterialChanged(uint64_t position, const MaterialGeometryRecord& record) override {
        positions.push_back(position);
        records.push_back(record.copyWithoutUsers());
    }
};

class ShaderTest : public nodetypes_test::SceneTest {
protected:
    std::unique_ptr<ShaderSystem> system = std::make_unique<ShaderSystem>();

    // A node with the default inputs of its pins.
    Node* make(NodeType type) { return root.createNode(type, 0, "", false, true, {0, 0}); }
    Node* makeFloat(float value) {
        Node* n = make(NT_TEX_FLOAT);
        n->attributes().attribute(A_VALUE).setFloat(value);
        return n;
    }
    void connect(Node* node, PinId pin, Node* source, int level = 0) { node->pin(pin)->connectTo(source, level); }
    // Sets the A_VALUE of a value node and evaluates it, as an edit does.
    void setValue(Node* node, float value) {
        Attribute& a = node->attributes().attribute(A_VALUE);
        a.setFloat(value);
        node->attributes().markDirty(a.changed());
        node->evaluate(false, true);
    }
    void setBool(Node* node, PinId pin, bool value, int level = 3) { node->pin(pin)->setBool(value, level, false); }
    void setInt(Node* node, PinId pin, int32_t value, int level = 3) { node->pin(pin)->setInt(value, level, false); }
    // A transform value node holding the matrix.
    Node* makeTransform(const Matrix<float>& m) {
        Node* n = make(NT_TRANSFORM_VALUE);
        setMatrix(n, m);
        return n;
    }
    // Sets the A_TRANSFORM of a transform value node and evaluates it, as an edit does.
    void setMatrix(Node* node, const Matrix<float>& m) {
        Attribute& a = node->attributes().attribute(A_TRANSFORM);
        a.setMatrix(m);
        node->attributes().markDirty(a.changed());
        node->evaluate(false, true);
    }

    const ShaderNode& element(uint16_t index) const { return system->nodes()[index]; }
    uint16_t word(uint16_t index, int w) const { return system->nodes()[index].words[w]; }
    uint16_t entryIndex(const NodeItem* item) const {
        const ShaderEntry* e = system->entryOf(item);
        return e != nullptr ? e->index : kNone;
    }
    float floatAt(uint16_t index) const { return system->floats()[index]; }
    const Vec4<float>& colorAt(uint16_t index) const { return system->colors()[index]; }
    const Matrix<float>& matrixAt(uint16_t index) const { return system->matrices()[index]; }
    uint16_t compile(Node* texture) { return system->compileNode(nullptr, texture, system->defaults().texture); }
    // Compiles a material into a fresh material position.
    uint32_t addMaterial(Node* material) { return system->addMaterial(material, nullptr); }
};

}  // namespace shaders_test
