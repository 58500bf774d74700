// The canvas as a person sees it: five nodes, a nested graph, a note, a selected item, the grid and the
// overview at zoom 1, 0.3 and 0.1, with pixel probes of the selected outline, the overview border and the
// names and pins left out when zoomed far out.
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "CanvasFixture.h"
#include "app/ResourceRecordTable.h"
#include "files/ResourceData.h"
#include "nodetypes/services/ResourceRecords.h"
#include "widgets/ResourceIconSet.h"

namespace canvastest {
namespace {

// The panel on the pane's background, as the editor pane shows it.
class Backdrop : public juce::Component {
public:
    explicit Backdrop(juce::Component& content) { addAndMakeVisible(content); }
    void paint(juce::Graphics& g) override { g.fillAll(getAppLookAndFeel().getBackgroundColour()); }
    void resized() override {
        if (getNumChildComponents() > 0) getChildComponent(0)->setBounds(getLocalBounds());
    }
};

// The build's icons in the icon set slot, from its resource data file.
class ScreenshotTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        previousSource = ResourceRecords::source();
        installResourceRecordBinding();
        std::string error;
        const std::filesystem::path built(VELTRA_RESOURCE_FILE);
        ASSERT_TRUE(loadResourceDataFile(error, FileName(built.parent_path().string()))) << error;
        icons = std::make_unique<ResourceIconSet>();
        previousIcons = AppServices::setIconSet(icons.get());
    }
    void TearDown() override {
        CanvasTest::TearDown();
        backdrop.reset();
        AppServices::setIconSet(previousIcons);
        icons.reset();
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource);
    }

    std::unique_ptr<ResourceIconSet> icons;
    IconSet* previousIcons = nullptr;
    ResourceRecordSource* previousSource = nullptr;
    std::unique_ptr<Backdrop> backdrop;
};

TEST_F(ScreenshotTest, CanvasAtThreeZooms) {
    settingsNode->setAttributeValue(A_GRID_DISPLAY, true);
    Node* a = add(NT_TEX_FLOAT, "Grey value", 150, 60);
    Node* b = add(NT_TEX_RGB, "Colour", 330, 60);
    Node* mix = add(NT_TEX_MIX, "Mix texture", 240, 180);
    Node* diffuse = add(NT_MAT_DIFFUSE, "Diffuse material", 300, 320);
    add(NT_FLOAT, "Roughness", 520, 180);
    NodeGraph* nested = root.createGraph(GT_STANDARD, 0, "Nested graph", false, {560, 320});
    add(NT_IN_TEXTURE, "in", 0, 0, nested);
    add(NT_OUT_TEXTURE, "out", 0, 100, nested);
    Node* note = add(NT_ANNOTATION, "Note", 620, 60);
    note->setAttributeValue(A_VALUE, std::string("A note whose text flows below its box, justified to the box's width."));
    mix->pinIx(1)->connectTo(a, 0);
    mix->pinIx(2)->connectTo(b, 0);
    diffuse->pinIx(0)->connectTo(mix, 0);
    makePanel(800, 500);
    backdrop = std::make_unique<Backdrop>(*panel);
    show(*backdrop, 800, 500);
    panel->setView({0, 0}, 1.0f);
    changes.setSelection({mix}, {}, false, true);
    runLoopFor(20);
    screenshot("zoom-1");

    const NodeItemComponent& selected = box(mix);
    const juce::Point<float> topLeft = selected.getTopLeft();
    // The top edge's outline between two pins, drawn 2 pixels wide from the snapped edge.
    EXPECT_EQ(pixel(*panel, static_cast<int>(topLeft.x + selected.getSize().x * 0.9f), static_cast<int>(std::floor(topLeft.y)))
                  .getARGB(),
              0xff9f7f00u);
    const int d = static_cast<int>(panel->getOverviewSize());
    for (const auto& [x, y] : {std::pair{0, 40}, std::pair{d - 1, 40}, std::pair{40, 0}, std::pair{40, d - 1}})
        EXPECT_EQ(pixel(*panel, x, y).getARGB(), 0xff000000u) << x << ", " << y;

    // The pixels at the box centres at zoom 0.1: the box's plain fill only, no name, no icon and no pin.
    for (float zoom : {0.3f, 0.1f}) {
        panel->setView({300, 100}, zoom);
        runLoopFor(20);
        screenshot(zoom > 0.2f ? "zoom-0.3" : "zoom-0.1");
    }
    // At zoom 0.1 a box is its plain fill: the pixels across its centre, where the name would be, are one
    // colour, and not the canvas's; at zoom 1 the name's white glyphs are there.
    // The grid off, so that only the boxes are under the probes.
    settingsNode->setAttributeValue(A_GRID_DISPLAY, false);
    changes.sendValueChanged(settingsNode);
    runLoopFor(20);
    EXPECT_FALSE(panel->isGridDisplayed());
    const juce::Colour canvas = pixel(*panel, panel->getWidth() - 3, panel->getHeight() - 3);
    // The number of colours on the span of pixels across the box's centre; 0 when the span is the canvas's.
    const auto coloursAtCentre = [this, canvas](const NodeItemComponent& component, int halfSpan) {
        const juce::Point<float> centre = panel->graphToView(component.getCentre());
        const int x = juce::roundToInt(centre.x), y = juce::roundToInt(centre.y);
        std::set<juce::uint32> colours;
        for (int dx = -halfSpan; dx <= halfSpan; ++dx) colours.insert(pixel(*panel, x + dx, y).getARGB());
        return colours.count(canvas.getARGB()) != 0 ? 0 : int(colours.size());
    };
    for (Node* node : {a, b, mix, diffuse}) EXPECT_EQ(coloursAtCentre(box(node), 3), 1) << node->name();
    panel->setView({0, 0}, 1.0f);
    runLoopFor(20);
    screenshot("zoom-1-no-grid");
    for (Node* node : {a, b, mix, diffuse}) EXPECT_GT(coloursAtCentre(box(node), 12), 1) << node->name() << ": its name";
}

}  // namespace
}  // namespace canvastest
