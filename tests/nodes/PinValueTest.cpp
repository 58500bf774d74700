#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include "PinValueFixtures.h"
#include "foundation/TransformMath.h"
#include "testsupport/LogCapture.h"

namespace Veltra::fixtures {
namespace {

class PinValueTest : public SceneTest {
protected:
    Node* consumer = add(NT_MAT_GLOSSY, "Consumer", true);
    NodePin& pin(PinId id) { return *consumer->pin(id); }
    // Feeds the pin by a new node of the type in the root graph.
    Node* feed(PinId id, NodeType type) {
        Node* node = add(type, "", true);
        pin(id).connectTo(node, 0);
        return node;
    }
    static Attribute& value(Node* node) { return node->attributes().attribute(A_VALUE); }
};

TEST_F(PinValueTest, TextureReadsClampBeforeWeighting) {
    Node* colour = feed(P_DIFFUSE, NT_TEX_RGB);
    value(colour).setFloat3({0.5f, 1.0f, 0.0f});
    EXPECT_NEAR(pin(P_DIFFUSE).getFloat(), 0.7637f, 1e-6);
    value(colour).setFloat3({2, 2, 2});
    EXPECT_FLOAT_EQ(pin(P_DIFFUSE).getFloat(), 1.0f);

    Node* grey = feed(P_DIFFUSE, NT_TEX_GAUSSIANSPECTRUM);
    value(grey).setFloat(0.25f);
    EXPECT_EQ(pin(P_DIFFUSE).getFloat3(), (Vec3<float>{0.25f, 0.25f, 0.25f}));
    // setFloat3 on a grey value node writes the luminance.
    pin(P_DIFFUSE).setFloat3({0.5f, 1.0f, 0.0f}, 0, false);
    EXPECT_NEAR(value(grey).getFloat(), 0.7637f, 1e-6);
}

TEST_F(PinValueTest, WritesClampToThePinLimits) {
    Node* amount = pin(P_AMOUNT).inputNode();
    pin(P_AMOUNT).setFloat(1.5f, 0, false);
    EXPECT_EQ(value(amount).getFloat(), 1.0f);
    pin(P_AMOUNT).setFloat(-1, 0, false);
    EXPECT_EQ(pin(P_AMOUNT).getFloat(), 0.0f);

    Node* texture = feed(P_DIFFUSE, NT_TEX_RGB);
    pin(P_DIFFUSE).setFloat(1.5f, 0, false);
    EXPECT_EQ(value(texture).getFloat3(), (Vec3<float>{1, 1, 1}));
    pin(P_DIFFUSE).setFloat2({0.2f, 0.4f}, 0, false);
    EXPECT_EQ(value(texture).getFloat3(), (Vec3<float>{0.2f, 0.4f, 0}));

    pin(P_ROUGHNESS).setInt(9, 0, false);
    EXPECT_EQ(pin(P_ROUGHNESS).getInt(), 5);
    pin(P_SPECULAR).setFloat3({-20, 3, 20}, 0, false);
    EXPECT_EQ(pin(P_SPECULAR).getFloat3(), (Vec3<float>{-10, 3, 10}));
    // A value stored beyond the limits reads clamped.
    value(amount).setFloat(7);
    EXPECT_EQ(pin(P_AMOUNT).getFloat(), 1.0f);
}

TEST_F(PinValueTest, EnumValuesSnapToValidOnes) {
    const struct {
        int32_t in, out;
    } cases[] = {{1, 2}, {3, 5}, {7, 5}, {-1, 0}, {2, 2}, {0, 0}};
    Node* choice = pin(P_BUMP).inputNode();
    for (const auto& c : cases) {
        pin(P_BUMP).setInt(c.in, 0, false);
        EXPECT_EQ(value(choice).getInt(), c.out) << "write " << c.in;
        value(choice).setInt(c.in);
        EXPECT_EQ(pin(P_BUMP).getInt(), c.out) << "read " << c.in;
    }
}

TEST_F(PinValueTest, PinsFedByNothingReadDefaultsAndIgnoreWrites) {
    for (PinId id : {P_AMOUNT, P_DIFFUSE, P_BUMP, P_OPACITY, P_ENABLED, P_ROUGHNESS, P_TRANSFORM})
        pin(id).connectTo(nullptr, 0);
    undoHistory.calls.clear();
    testsupport::LogCapture log;
    EXPECT_EQ(pin(P_AMOUNT).getFloat(), 0.5f);
    EXPECT_EQ(pin(P_DIFFUSE).getFloat3(), (Vec3<float>{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(pin(P_BUMP).getInt(), 2);
    EXPECT_STREQ(pin(P_OPACITY).getString(), "");
    EXPECT_EQ(pin(P_OPACITY).getStdString(), "");
    EXPECT_TRUE(pin(P_ENABLED).getBool());
    EXPECT_EQ(pin(P_ENABLED).getInt(), 1);
    EXPECT_EQ(pin(P_ROUGHNESS).getInt(), 1);
    EXPECT_EQ(pin(P_TRANSFORM).getMatrix(), Matrix<float>::identity());
    const int before = fixtures::value(consumer).passes;
    pin(P_AMOUNT).setFloat(0.1f, 4, true);
    pin(P_OPACITY).setStdString("x", 4, true);
    EXPECT_EQ(fixtures::value(consumer).passes, before);
    EXPECT_TRUE(undoHistory.calls.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PinValueTest, WrongTypesAreReportedExactly) {
    testsupport::LogCapture log;
    NodePin& amount = pin(P_AMOUNT);
    const std::string d = describePin(&amount);
    amount.getBool();
    amount.getInt();
    amount.getInt2();
    amount.getInt3();
    amount.getMatrix();
    amount.getString();
    pin(P_OPACITY).getFloat();
    pin(P_OPACITY).getFloat2();
    const std::string t = describePin(&pin(P_OPACITY));
    pin(P_OPACITY).getFloat3();
    amount.setBool(true, 0, false);
    amount.setInt(1, 0, false);
    amount.setInt2({1, 1}, 0, false);
    amount.setInt3({1, 1, 1}, 0, false);
    amount.setMatrix(Matrix<float>::identity(), 0, false);
    amount.setString("a", 0, false);
    amount.setStdString("a", 0, false);
    amount.setFileName(FileName("/a"), 0, false);
    amount.setJuceFile(juce::File("/a"), 0, false);
    pin(P_OPACITY).setFloat(1, 0, false);
    pin(P_OPACITY).setFloat2({1, 1}, 0, false);
    pin(P_OPACITY).setFloat3({1, 1, 1}, 0, false);
    const std::vector<std::string> expected = {
        "Can't read bool from " + d,         "can't read int/enum from " + d,   "Can't read int32_2 from " + d,
        "Can't read int32_3 from " + d,      "Can't read matrix from " + d,     "Can't read string from " + d,
        "Can't read float from " + t,        "Can't read float_2 from " + t,    "can't read float_3 from " + t,
        "Can't write bool to " + d,          "Can't write int to " + d,         "Can't write int32_2 to " + d,
        "Can't write int32_3 to " + d,       "Can't write matrix to " + d,      "Can't write const char* to " + d,
        "Can't write std::string to " + d,   "Can't write FileName to " + d,    "Can't write juce::File to " + d,
        "Can't write float to " + t,         "Can't write float_2 to " + t,     "Can't write float_3 to " + t,
    };
    EXPECT_EQ(log.lines(), expected);
}

TEST_F(PinValueTest, WriteThroughANestedGraphReachesTheInnerValueNode) {
    NodeGraph* graph = root.createGraph(GT_STANDARD, 0, "Group", false, {0, 0});
    Node* input = add(NT_IN_FLOAT, "", false, graph);
    Node* output = add(NT_OUT_FLOAT, "", false, graph);
    output->pin(P_INPUT)->connectTo(input, 0);
    Node* inner = input->pin(P_INPUT)->createNode(NT_FLOAT, 0, "", false, false, {0, 0});
    value(inner).setFloat3({0.25f, 0.25f, 0.25f});
    pin(P_AMOUNT).connectTo(output, 0);
    EXPECT_EQ(pin(P_AMOUNT).getFloat(), 0.25f);
    pin(P_AMOUNT).setFloat(0.5f, 3, false);
    EXPECT_EQ(value(inner).getFloat(), 0.5f);
    EXPECT_EQ(fixtures::value(inner).passes, 1);
}

TEST_F(PinValueTest, UndoIsRecordedOnlyWhenAskedAndRecording) {
    Node* amount = pin(P_AMOUNT).inputNode();
    undoHistory.beginTransaction(0);
    undoHistory.calls.clear();
    pin(P_AMOUNT).setFloat(0.1f, 0, false);
    EXPECT_TRUE(undoHistory.calls.empty());
    pin(P_AMOUNT).setFloat(0.2f, 0, true);
    ASSERT_EQ(undoHistory.calls.size(), 1u);
    EXPECT_EQ(undoHistory.calls[0].operation, "recordAttributeChange");
    EXPECT_EQ(undoHistory.calls[0].item, amount);
    undoHistory.mode = UNDO_MODE_UNDOING;
    pin(P_AMOUNT).setFloat(0.3f, 0, true);
    EXPECT_EQ(undoHistory.calls.size(), 1u);
    EXPECT_EQ(value(amount).getFloat(), 0.3f);
}

TEST_F(PinValueTest, LevelDecidesEvaluation) {
    ValueNode& amount = fixtures::value(pin(P_AMOUNT).inputNode());
    UpdateCounter updates;
    changes.addUpdateObserver(&updates);
    pin(P_AMOUNT).setFloat(0.1f, 0, false);
    EXPECT_EQ(amount.passes, 0);
    EXPECT_TRUE(amount.attributes().dirty());
    pin(P_AMOUNT).setFloat(0.2f, 3, false);
    EXPECT_EQ(amount.passes, 1);
    EXPECT_EQ(updates.count, 0);
    pin(P_AMOUNT).setFloat(0.3f, 4, false);
    EXPECT_EQ(updates.count, 1);
    changes.removeUpdateObserver(&updates);
}

TEST_F(PinValueTest, TextsAndFileNames) {
    NodePin& text = pin(P_OPACITY);
    text.setString("hello", 0, false);
    EXPECT_STREQ(text.getString(), "hello");
    text.setString(nullptr, 0, false);
    EXPECT_EQ(text.getStdString(), "");
    text.setFileName(FileName("/a/b/c.png"), 0, false);
    EXPECT_EQ(text.getStdString(), "/a/b/c.png");
    EXPECT_EQ(text.getFileName().getFileString(), "c.png");
    text.setJuceFile(juce::File(juce::String::fromUTF8("/x/\xc3\xa4.txt")), 0, false);
    EXPECT_EQ(text.getJuceString(), juce::String::fromUTF8("/x/\xc3\xa4.txt"));
    EXPECT_FALSE(text.isDefaultValue());
    text.setStdString("default", 0, false);
    EXPECT_TRUE(text.isDefaultValue());
}

TEST_F(PinValueTest, DefaultValueTracksWrites) {
    EXPECT_TRUE(pin(P_AMOUNT).isDefaultValue());
    pin(P_AMOUNT).setFloat(0.75f, 0, false);
    EXPECT_FALSE(pin(P_AMOUNT).isDefaultValue());
    pin(P_BUMP).setInt(2, 0, false);
    EXPECT_TRUE(pin(P_BUMP).isDefaultValue());
    pin(P_BUMP).setInt(5, 0, false);
    EXPECT_FALSE(pin(P_BUMP).isDefaultValue());
    EXPECT_FALSE(pin(P_TRANSFORM).isDefaultValue());
}

TEST_F(PinValueTest, TwoDimensionalMatrixFromTransformNode) {
    Node* flat = pin(P_PROJECTION).inputNode();
    ASSERT_EQ(flat->type(), NT_TRANSFORM_2D);
    flat->pin(P_ROTATION)->setFloat(90, 0, false);
    flat->pin(P_SCALE)->setFloat2({2, 3}, 0, false);
    flat->pin(P_TRANSLATION)->setFloat2({5, 7}, 0, false);
    expectNear(pin(P_PROJECTION).getMatrix(), {{{0, -3, 0, 5}, {2, 0, 0, 7}, {0, 0, 1, 0}}});
}

TEST_F(PinValueTest, ThreeDimensionalMatrixRoundTrips) {
    Node* transform = pin(P_TRANSFORM).inputNode();
    ASSERT_EQ(transform->type(), NT_TRANSFORM_3D);
    transform->pin(P_ROTATION_ORDER)->setInt(ROT_ZXY, 0, false);
    Matrix<float> r;
    rotationMatrix(r, ROT_ZXY, 0.3f, -0.2f, 0.5f);
    Matrix<float> m = r;
    const float scale[3] = {2, 3, 4};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m.m[i][j] *= scale[j];
        m.m[i][3] = static_cast<float>(i + 1);
    }
    pin(P_TRANSFORM).setMatrix(m, 3, false);
    EXPECT_NEAR(transform->pin(P_ROTATION)->getFloat3().x, 0.3f * 57.295776f, 1e-3);
    EXPECT_FLOAT_EQ(transform->pin(P_SCALE)->getFloat3().y, 3.0f);
    EXPECT_EQ(transform->pin(P_TRANSLATION)->getFloat3(), (Vec3<float>{1, 2, 3}));
    expectNear(pin(P_TRANSFORM).getMatrix(), m);
    // Only the last of the pin writes evaluates.
    EXPECT_EQ(fixtures::value(transform->pin(P_ROTATION)->inputNode()).passes, 0);
    EXPECT_EQ(fixtures::value(transform->pin(P_SCALE)->inputNode()).passes, 0);
    EXPECT_EQ(fixtures::value(transform->pin(P_TRANSLATION)->inputNode()).passes, 1);
}

TEST_F(PinValueTest, MatrixWritesByTransformNodeType) {
    Node* scale = feed(P_TRANSFORM, NT_TRANSFORM_SCALE);
    const Matrix<float> m{{{2, 0, 0, 9}, {0, 4, 0, 9}, {0, 0, 8, 9}}};
    pin(P_TRANSFORM).setMatrix(m, 0, false);
    EXPECT_EQ(scale->pin(P_SCALE)->getFloat3(), (Vec3<float>{2, 4, 8}));
    // Missing rotation and translation pins read as zero.
    expectNear(pin(P_TRANSFORM).getMatrix(), {{{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 8, 0}}});

    Node* matrix = feed(P_TRANSFORM, NT_TRANSFORM_VALUE);
    pin(P_TRANSFORM).setMatrix(m, 0, false);
    EXPECT_EQ(matrix->attributes().attribute(A_TRANSFORM).getMatrix(), m);
    EXPECT_EQ(pin(P_TRANSFORM).getMatrix(), m);

}

}  // namespace
}  // namespace Veltra::fixtures
