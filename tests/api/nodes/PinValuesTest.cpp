// Pin values through the node facade: writes that follow linkers across graph levels and clamp, evaluation
// on request only, enum values, matrices, refused types, the write trace and its cut, and no undo record from
// any of it. Null handles are tested from the plug-in (NodePluginTest).
#include <string>

#include "NodeApiFixture.h"

namespace Veltra::nodeapitest {
namespace {

// A direct lighting kernel two graph levels down, its float and enum pins fed through input linkers by value
// nodes in the root graph.
class PinValuesTest : public NodeApiTest {
protected:
    // Members are built in the order they are declared, so each graph must stand before the nodes
    // that are added to it, and outer before inner. Moving a graph below its nodes would hand add
    // a pointer that is not yet set.
    Node* farFloat = add(NT_FLOAT, "far float");
    Node* farEnum = add(NT_ENUM, "far enum");
    NodeGraph* outer = addGraph("outer");
    Node* outerFloat = add(NT_IN_FLOAT, "outer float", outer);
    Node* outerEnum = add(NT_IN_ENUM, "outer enum", outer);
    NodeGraph* inner = addGraph("inner", outer);
    Node* innerFloat = add(NT_IN_FLOAT, "inner float", inner);
    Node* innerEnum = add(NT_IN_ENUM, "inner enum", inner);
    Node* kernel = add(NT_KERN_DIRECTLIGHTING, "kernel", inner);

    PinValuesTest() {
        // Each connect names the receiving node first and its source last. The float chain then
        // runs from the kernel's pin to inner float, to outer float, to far float, and the enum
        // chain runs the same way. A value written at the kernel has two linkers to pass.
        connect(outerFloat, P_INPUT, farFloat);
        connect(innerFloat, P_INPUT, outerFloat);
        connect(kernel, P_PATH_TERM_POWER, innerFloat);
        connect(outerEnum, P_INPUT, farEnum);
        connect(innerEnum, P_INPUT, outerEnum);
        connect(kernel, P_GI_MODE, innerEnum);
        // Evaluating both value nodes after the wiring clears their dirty flags, so a dirty flag
        // seen in a test comes from that test's own write. The update count is reset last, so that
        // nothing from building the graphs is counted.
        farFloat->evaluate(false, true);
        farEnum->evaluate(false, true);
        updates.count = 0;
    }

    ApiNode* k() { return api(kernel); }
    // Reads the node's own value attribute without the facade, which keeps what was stored apart
    // from what the facade reads back.
    static float floatValue(Node* node) { return node->attributes().attribute(A_VALUE).getFloat(); }
};

TEST_F(PinValuesTest, AFloatGoesThroughTheLinkersClampedAndEvaluatedOnlyWhenAsked) {
    // The other checks rest on this: if the pin did not resolve through both linkers to far float,
    // they would look at the wrong node.
    ASSERT_EQ(kernel->pin(P_PATH_TERM_POWER)->inputNode(), farFloat);
    k()->setPinValue(P_PATH_TERM_POWER, 5.0f, false);
    EXPECT_FLOAT_EQ(floatValue(farFloat), 1.0f) << "clamped to the pin's range 0..1";
    EXPECT_TRUE(farFloat->attributes().dirty()) << "not evaluated";
    // The read gives the new 1.0 while the node is still dirty, so reading needs no evaluation
    // first.
    EXPECT_FLOAT_EQ(k()->getPinFloat("pathTermPower"), 1.0f);

    k()->setPinValue("pathTermPower", 0.5f, true);
    EXPECT_FLOAT_EQ(floatValue(farFloat), 0.5f);
    EXPECT_FALSE(farFloat->attributes().dirty()) << "evaluated";
    EXPECT_EQ(updates.count, 0) << "evaluation does not notify the update observers";

    // The start value lies outside the pin's range 0..1, so a read that left its output untouched
    // could not pass.
    float read = -1;
    k()->getPinValueIx(kernel->pin(P_PATH_TERM_POWER)->index(), read);
    EXPECT_FLOAT_EQ(read, 0.5f);
    EXPECT_TRUE(undoHistory.calls.empty());
}

TEST_F(PinValuesTest, AnIntOnAnEnumPinLandsOnTheFirstEnumValueNotBelowIt) {
    // The global illumination modes are 0, 3 and 4.
    k()->setPinValue(P_GI_MODE, 1, true);
    // The node stores the mode's value and not the 1 that was passed: 0 is below 1, and 3 is the
    // next mode.
    EXPECT_EQ(farEnum->attributes().attribute(A_VALUE).getInt(), 3);
    EXPECT_EQ(k()->getPinInt(P_GI_MODE), 3);
    k()->setPinValueIx(kernel->pin(P_GI_MODE)->index(), 9, false);
    EXPECT_EQ(k()->getPinIntIx(kernel->pin(P_GI_MODE)->index()), 4) << "above every value: the largest";
    EXPECT_TRUE(undoHistory.calls.empty());
}

TEST_F(PinValuesTest, RefusedTypesLogTheModelsLineAndGiveZero) {
    const std::string pin = describePin(kernel->pin(P_PATH_TERM_POWER));
    // The first argument of linesOf switches the write trace. With it off, the refused read logs
    // only its own line, and the result is 0 although the pin has a float value.
    EXPECT_EQ(linesOf(false, [&] { EXPECT_EQ(k()->getPinInt(P_PATH_TERM_POWER), 0); }),
              Lines{"can't read int/enum from " + pin});
    // The trace line comes before the type check, so it names a value that is then refused. An int
    // appears as 1, where a float would have its decimals.
    Lines lines = linesOf(true, [&] { k()->setPinValue(P_PATH_TERM_POWER, 1, true); });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "setting value of " + describeNode(farFloat) + " via " + pin + " to 1");
    EXPECT_EQ(lines[1], "Can't write int to " + pin);
    EXPECT_TRUE(undoHistory.calls.empty());
}

TEST_F(PinValuesTest, MissingPinsAreReportedOnceByAReadAndTwiceByATracedWrite) {
    const std::string node = describeItem(kernel);
    const std::string invalid = "Tried to access pin via an invalid ID P_DIFFUSE (30)";
    const std::string missing = node + " doesn't have a pin P_DIFFUSE (30)";
    const std::string nullPin = "Tried to access null node pin";
    // By the time the write is refused, the lookup has ended at the shared null pin, so the
    // refusal describes that pin and not the kernel.
    const std::string refusal = "Can't write float to " + describePin(&NullNodePin::instance());
    EXPECT_EQ(linesOf(false, [&] { k()->setPinValue(P_DIFFUSE, 1.0f, true); }), (Lines{invalid, nullPin, refusal}));
    // Tracing puts two lines, invalid and missing, in front of the three that an untraced write
    // logs, which is why the invalid ID appears twice.
    EXPECT_EQ(linesOf(true, [&] { k()->setPinValue(P_DIFFUSE, 1.0f, true); }),
              (Lines{invalid, missing, invalid, nullPin, refusal}));
    // A traced read logs the missing pin first and the invalid ID only once, then falls back to 0.
    EXPECT_EQ(linesOf(true, [&] { EXPECT_FLOAT_EQ(k()->getPinFloat(P_DIFFUSE), 0.0f); }),
              (Lines{missing, invalid, nullPin, "Can't read float from " + describePin(&NullNodePin::instance())}));
}

TEST_F(PinValuesTest, AMatrixWrittenToA3dTransformReadsBack) {
    Node* placement = add(NT_GEO_PLACEMENT, "placement");
    Node* transform = add(NT_TRANSFORM_3D, "transform", nullptr, true);
    connect(placement, P_TRANSFORM, transform);
    // A matrix of the node's own composition: rotated, scaled unevenly and moved.
    transform->pin(P_ROTATION)->setFloat3({10, 20, 30}, 0, false);
    transform->pin(P_SCALE)->setFloat3({1, 2, 3}, 0, false);
    transform->pin(P_TRANSLATION)->setFloat3({4, 5, 6}, 3, false);
    const Matrix<float> expected = api(placement)->getPinMatrix(P_TRANSFORM);
    // The pins go back to no rotation, unit scale and no offset, so the matrix read at the end can
    // only come from the facade's write. The assertion below proves that the reset took effect.
    transform->pin(P_ROTATION)->setFloat3({0, 0, 0}, 0, false);
    transform->pin(P_SCALE)->setFloat3({1, 1, 1}, 0, false);
    transform->pin(P_TRANSLATION)->setFloat3({0, 0, 0}, 3, false);
    ASSERT_NE(api(placement)->getPinMatrix(P_TRANSFORM).m[0][3], expected.m[0][3]);

    // The write goes to the placement's pin by name and lands on the connected transform node. The
    // read then uses the pin's ID, so both ways of access meet in one value.
    api(placement)->setPinValue("transform", expected, true);
    Matrix<float> read;
    api(placement)->getPinValue(P_TRANSFORM, read);
    // All 12 elements are compared with a tolerance, because the values pass through float
    // arithmetic and need not match to the last bit.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(read.m[r][c], expected.m[r][c], 1e-5f) << r << "," << c;
    EXPECT_TRUE(undoHistory.calls.empty());
}

TEST_F(PinValuesTest, ALongTextIsStoredWholeAndItsTraceCut) {
    NodeGraph* graph = addGraph("texts");
    Node* output = add(NT_OUT_STRING, "text out", graph);
    Node* text = add(NT_STRING, "text", graph);
    connect(output, P_INPUT, text);
    const std::string value(2000, 'x');
    Lines lines = linesOf(true, [&] { api(output)->setPinValue(P_INPUT, value.c_str(), false); });
    EXPECT_EQ(api(output)->getPinString(P_INPUT), value);
    ASSERT_EQ(lines.size(), 1u);
    const std::string head =
        "setting value of " + describeNode(text) + " via " + describePin(output->pin(P_INPUT)) + " to '";
    // The head already ends with the opening quote. Of the 2000 characters 1022 follow it, and the
    // other 978 are lost from the trace only, as the read above has shown.
    EXPECT_EQ(lines[0], head + std::string(1022, 'x')) << "no closing quote";

    // The cast gives the null the type const char*, so the overload for texts is chosen.
    lines = linesOf(true, [&] { api(output)->setPinValue(P_INPUT, static_cast<const char*>(nullptr), false); });
    ASSERT_EQ(lines.size(), 1u);
    // A null text is traced as a bare NULL, so the opening quote is taken off the head. It is
    // stored as an empty text, and reading it back gives "" and not null.
    EXPECT_EQ(lines[0], head.substr(0, head.size() - 1) + "NULL");
    EXPECT_STREQ(api(output)->getPinString(P_INPUT), "");
    EXPECT_TRUE(undoHistory.calls.empty());
}

TEST_F(PinValuesTest, APinNothingFeedsReadsItsDefaultAndTakesNothing) {
    // Cutting the kernel's own link leaves the linkers and far float in place but out of the pin's
    // reach, so the read falls back to the pin's default of 0.3.
    kernel->pin(P_PATH_TERM_POWER)->connectTo(nullptr, 0);
    EXPECT_FLOAT_EQ(k()->getPinFloat(P_PATH_TERM_POWER), 0.3f);
    // The trace still appears, with NULL node as the target, and no refusal follows it.
    Lines lines = linesOf(true, [&] { k()->setPinValue(P_PATH_TERM_POWER, 0.9f, true); });
    EXPECT_EQ(lines, Lines{"setting value of NULL node via " + describePin(kernel->pin(P_PATH_TERM_POWER)) +
                           " to 0.900000"});
    EXPECT_EQ(kernel->pin(P_PATH_TERM_POWER)->source(), nullptr) << "no node is created";
}

TEST_F(PinValuesTest, StoreToDbChangesNothing) {
    // Tracing is on here, so an empty list means that the call does not even leave a trace line.
    // Far float stays as clean as the constructor left it.
    EXPECT_EQ(linesOf(true, [&] { k()->storeToDb(); }), Lines{});
    EXPECT_FALSE(farFloat->attributes().dirty());
}

}  // namespace
}  // namespace Veltra::nodeapitest
