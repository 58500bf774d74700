// The note's box and its justified text below it.
#include "grapheditor/AnnotationNodeComponent.h"

#include <cmath>

#include "grapheditor/NodeGraphEditorPanel.h"
#include "services/AppServices.h"
#include "nodes/Node.h"

namespace Veltra {

// Shows a node's value as text under its box and follows changes through the change manager. A
// change reaches readText, which caches the text and invalidates the measured height; the next
// paint lays the text out and stores the height that getViewBounds then reports for repainting and
// clipping.
AnnotationNodeComponent::AnnotationNodeComponent(NodeGraphEditorPanel& panel, Node* node)
    : NodeItemComponent(panel, node) {
    if (ChangeManager* changes = AppServices::changeManager()) changes->observeItem(node, this, kMask, nullptr);
    readText();
}

AnnotationNodeComponent::~AnnotationNodeComponent() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void AnnotationNodeComponent::readText() {
    text = juce::String::fromUTF8(item->getAttributeValue<std::string>(A_VALUE).c_str());
    // The new height is unknown until paint lays the text out, so a huge one stands in. It must be
    // set before repaint, which takes its area from getViewBounds; with the old height, a longer
    // text would be cut off.
    textHeight = 1000000.0f;
    repaint();
}

void AnnotationNodeComponent::onNodeItemChange(const ChangeEvent& event, void*) {
    if (event.type == ITEM_VALUE_CHANGED) readText();
}

void AnnotationNodeComponent::paint(juce::Graphics& g) {
    if (!g.clipRegionIntersects(getViewBounds())) return;
    paintBox(g);
    const float z = panel.getZoom();
    const juce::Point<float> offset = panel.getViewOffset();
    if (text.isEmpty()) {
        // Without text only the box counts: at zoom 2 the height is 25 * 2 + 2 = 52 pixels.
        textHeight = 25.0f * z + 2.0f;
        return;
    }
    const juce::Font& font = panel.getZoomedFont();
    glyphs.clear();
    glyphs.addJustifiedText(font, text, std::floor((topLeft.x + 4.5f) * z + offset.x),
                            std::floor((topLeft.y + 25.0f) * z + offset.y + font.getHeight()), (size.x - 6.0f) * z,
                            juce::Justification(64));
    glyphs.draw(g);
    // Stored in view pixels from the box's top edge, not in graph units.
    textHeight = glyphs.getBoundingBox(0, -1, true).getBottom() - (topLeft.y * z + offset.y);
}

juce::Rectangle<int> AnnotationNodeComponent::getViewBounds() {
    const float z = panel.getZoom();
    const juce::Point<float> offset = panel.getViewOffset();
    const int x = static_cast<int>(std::floor(topLeft.x * z + offset.x - 1));
    const int y = static_cast<int>(std::floor(topLeft.y * z + offset.y - 1));
    const int bottom = static_cast<int>(std::ceil(topLeft.y * z + offset.y + textHeight + 1));
    return {x, y, static_cast<int>(std::floor(size.x * z + 3.5f)), bottom - y};
}

}  // namespace Veltra
