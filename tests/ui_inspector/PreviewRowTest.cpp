// The inline preview in an inspector row: the preview toggle builds it with its grip, a delivered image shows in
// the row (screenshot), and dragging the grip changes the height within its limits and asks for a render of the
// new edge.
#include "PreviewFixture.h"
#include "inspector/NodeStackResizerBar.h"
#include "widgets/MiniIconButton.h"

namespace inspectortest {
namespace {

using PreviewRowTest = PreviewTest;

TEST_F(PreviewRowTest, TheRowShowsThePreviewAndItsGripResizesIt) {
    Node* texture = add(NT_TEX_RGB, "Red");
    select(texture);
    NodeStackComponent& inspector = makePane();
    show(inspector, 420, 400);
    NodeStackItemComponent& row = rootRow();
    ASSERT_NE(row.previewButton(), nullptr);
    if (row.preview() == nullptr) {
        const juce::Point<int> at = row.previewButton()->getScreenBounds().getCentre() - row.getScreenPosition();
        click(row, static_cast<float>(at.x), static_cast<float>(at.y));
    }
    auto* preview = dynamic_cast<NodePreviewComponent*>(row.preview());
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isShowing());
    ASSERT_NE(preview->resizeGrip(), nullptr);

    PreviewRequest request;
    uint32_t id = take(request);
    ASSERT_NE(id, 0u);
    const uint32_t edge = request.width;
    EXPECT_EQ(edge, static_cast<uint32_t>(preview->getHeight() - 8));
    std::vector<uint8_t> red(size_t{edge} * edge * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 230;
        red[i + 3] = 255;
    }
    deliver(*preview, id, RefPtr<PreviewResult>(new BytesResult(edge, edge, red)));
    ASSERT_TRUE(preview->getImage().isValid());
    // The probe paints the component itself: nothing to wait for.
    const juce::Colour shown = pixel(*preview, 23 + static_cast<int>(edge) / 2, 4 + static_cast<int>(edge) / 2);
    EXPECT_GE(shown.getRed(), 200);
    EXPECT_LE(shown.getGreen(), 30);
    screenshotOf(row, "inline-preview-row");

    // Dragging the grip up past the minimum stops at 81; down grows the preview and asks for the new edge.
    NodeStackResizerBar& grip = *preview->resizeGrip();
    const juce::Point<int> start = grip.getScreenBounds().getCentre() - inspector.getScreenPosition();
    const float x = static_cast<float>(start.x), y = static_cast<float>(start.y);
    press(inspector, x, y);
    for (int step = 1; step <= 4; ++step) drag(inspector, x, y - 10.0f * step);
    release(inspector, x, y - 40.0f);
    EXPECT_EQ(preview->getHeight(), NodePreviewComponent::kMinHeight);
    id = take(request);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(request.width, 73u);
    deliver(*preview, id, greyResult(73));

    const juce::Point<int> again = grip.getScreenBounds().getCentre() - inspector.getScreenPosition();
    press(inspector, static_cast<float>(again.x), static_cast<float>(again.y));
    for (int step = 1; step <= 3; ++step)
        drag(inspector, static_cast<float>(again.x), static_cast<float>(again.y) + 10.0f * step);
    release(inspector, static_cast<float>(again.x), static_cast<float>(again.y) + 30.0f);
    EXPECT_EQ(preview->getHeight(), NodePreviewComponent::kMinHeight + 30);
    id = take(request);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(request.width, static_cast<uint32_t>(NodePreviewComponent::kMinHeight + 30 - 8));
    EXPECT_EQ(requestsHeld(), 1u);
    deliver(*preview, id, greyResult(request.width));
}

}  // namespace
}  // namespace inspectortest
