// The pin group header: its painting, hover and toggle, remembered on the owner row's node.
#include "inspector/PinGroupHeader.h"

#include "inspector/NodeStackData.h"
#include "inspector/NodeStackItemComponent.h"
#include "nodes/Node.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// Draws a clickable strip above a group of pins and keeps its open or closed state in the owner
// row's node under the group's name. The constructor reads that state back, painting follows it,
// and a click flips it, lays the rows out again and stores it. A row whose item is not a node
// still toggles, but nothing is remembered.
constexpr int kHoverHeight = 24;

Node* ownerNode(const NodeStackItemComponent& row) {
    NodeItem* item = row.data().item();
    return item != nullptr && item->isNode() ? &item->asNode() : nullptr;
}

}  // namespace

PinGroupHeader::PinGroupHeader(NodeStackItemComponent& ownerRow, const juce::String& groupName)
    : ownerRow_(ownerRow), groupName_(groupName) {
    const Node* node = ownerNode(ownerRow);
    // Only a stored 1 means collapsed. The toggle writes 2 for open, and any other value also
    // opens the group.
    expanded = node == nullptr || node->pinGroupState(groupName.toStdString()) != 1;
}

void PinGroupHeader::paint(juce::Graphics& g) {
    const AppLookAndFeel& look = getAppLookAndFeel();
    if (hover) {
        g.setColour(look.getTextColour().withAlpha(0.1f));
        g.fillRect(2, 2, getWidth() - 4, 20);
    }
    juce::Path triangle;
    if (expanded)
        triangle.addTriangle(8.0f, 8.0f, 16.0f, 8.0f, 12.0f, 16.0f);
    else
        triangle.addTriangle(8.0f, 8.0f, 16.0f, 12.0f, 8.0f, 16.0f);
    g.setColour(look.getTextColour());
    g.fillPath(triangle);
    g.setFont(look.getScaledFont(1.04f).boldened());
    g.drawText(groupName_, 20, 0, getWidth() - 20, kHoverHeight, juce::Justification::centredLeft, true);
}

void PinGroupHeader::mouseMove(const juce::MouseEvent& event) {
    const bool over = event.y < kHoverHeight;
    // Repaints only when the pointer crosses the strip's lower edge, not on every move inside it.
    if (over == hover) return;
    hover = over;
    repaint(0, 0, getWidth(), kHoverHeight);
}

void PinGroupHeader::mouseExit(const juce::MouseEvent&) {
    if (!hover) return;
    hover = false;
    repaint(0, 0, getWidth(), kHoverHeight);
}

void PinGroupHeader::mouseDown(const juce::MouseEvent& event) {
    // Accepts y from 0 to 23, the same 24 rows that light up on hover.
    if (!event.mods.isLeftButtonDown() || event.mods.isPopupMenu() || event.y > 23) return;
    expanded = !expanded;
    Node* node = ownerNode(ownerRow_);
    ownerRow_.relayoutUpwards();
    if (node != nullptr) node->setPinGroupState(groupName_.toStdString(), expanded ? 2 : 1);
}

}  // namespace Veltra
