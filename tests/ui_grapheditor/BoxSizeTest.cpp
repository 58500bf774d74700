// Box sizes: the default size table with an injected text measure, and with the real font registered every
// box of a sample graph has the size the node model gives.
#include <string>

#include "CanvasFixture.h"
#include "grapheditor/NodeTextMeasure.h"
#include "nodes/NodeSize.h"
#include "widgets/PlatformFonts.h"

namespace canvastest {
namespace {

class BoxSizeTest : public CanvasTest {
protected:
    // The measure function is global to the process, so an injected one would otherwise leak into
    // later tests.
    void TearDown() override {
        CanvasTest::TearDown();
        setNodeTextWidthFunction(nullptr);
    }
    // Every name measures `width` pixels.
    static void measureAs(float width) {
        // Empty text stays at zero width, as in a real font, so an unnamed node is sized without a
        // name whatever the width is.
        setNodeTextWidthFunction([width](const std::string& text) { return text.empty() ? 0.0f : width; });
    }
};

TEST_F(BoxSizeTest, DefaultSizeTable) {
    Node* bare = add(NT_FLOAT, "", 0, 0);  // no pins
    Node* mix = add(NT_TEX_MIX, "m", 0, 0);  // 3 pins
    struct Case {
        Node* node;
        float nameWidth, expected;
    };
    // Name widths 268 and 268.9 both give 315, so the fraction is dropped; 269 gives 316, and 1000
    // still gives 316, the upper limit. The order matters: the first case needs the bare node
    // unnamed, and it keeps its name once a later case sets it.
    const Case cases[] = {{bare, 0, 75}, {mix, 32, 80}, {bare, 268, 315}, {bare, 268.9f, 315}, {bare, 269, 316},
                          {bare, 1000, 316}};
    for (const Case& c : cases) {
        measureAs(c.nameWidth);
        if (c.node == bare && c.nameWidth > 0) bare->setName("named");
        EXPECT_EQ(nodeItemDefaultSize(*c.node), (Vec2<float>{c.expected, 25})) << c.nameWidth;
    }
    measureAs(10);
    NodeGraph* nested = root.createGraph(GT_STANDARD, 0, "g", false, {0, 0});
    add(NT_IN_TEXTURE, "in", 0, 0, nested);
    for (int i = 0; i < 4; ++i) add(NT_OUT_TEXTURE, "out", static_cast<float>(i), 0, nested);
    // The name measures only 10 here, so the width of 100, against 75 for the node without pins,
    // is not set by the name.
    EXPECT_EQ(nodeItemDefaultSize(*nested), (Vec2<float>{100, 25}));
    Node* note = add(NT_ANNOTATION, "note", 0, 0);
    note->setAttributeValue(A_VALUE, std::string(500, 'x'));
    measureAs(1000);
    // Neither the 500 characters nor a measure of 1000 widens the annotation: it stays at 200,
    // below the 316 a long name gives the bare node.
    EXPECT_EQ(nodeItemDefaultSize(*note), (Vec2<float>{200, 25}));
}

TEST_F(BoxSizeTest, BoxesTakeTheModelSizeWithTheRealFont) {
    // A null function selects the built-in measure, which the check against the 13 pixel platform
    // font below confirms before any box is compared.
    setNodeTextWidthFunction(nullptr);
    add(NT_FLOAT, "A rather long name for a float value node", 0, 0);
    add(NT_TEX_MIX, "Mix", 200, 0);
    add(NT_MAT_DIFFUSE, "Diffuse material", 0, 200);
    root.createGraph(GT_STANDARD, 0, "Nested graph", false, {300, 300});
    makePanel();
    const float measured = nodeTextWidth("Mix");
    EXPECT_FLOAT_EQ(measured, platformUiFont().withHeight(13.0f).getStringWidthFloat("Mix"));
    for (const auto& record : panel->getItems()) {
        // The expected size is computed from the same node the component shows, so box and model
        // must agree for short names, long names and the nested graph alike.
        const Vec2<float> expected = nodeItemDefaultSize(*record.item);
        EXPECT_EQ(record.component->getSize(), (juce::Point<float>{expected.x, expected.y})) << record.item->name();
    }
}

}  // namespace
}  // namespace canvastest
