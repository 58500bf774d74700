// One cell of a scriptable group: holds a child's widget with padding, centres it on demand, and paints
// its debug outline.
#include "lua/gui/LuaGroup.h"

#include <algorithm>

namespace Veltra {

namespace {

constexpr juce::uint32 kCellDebugColour = 0xFF008000;
constexpr float kCellDebugFillOpacity = 0.1f;

}  // namespace

LuaGroup::GridCell::GridCell() = default;

LuaGroup::GridCell::~GridCell() = default;

void LuaGroup::GridCell::setComponent(LuaComponent& component, int horizontalPadding, int verticalPadding) {
    juce::Component* widget = component.asComponent();
    if (widget == nullptr) return;
    child_ = widget;
    addAndMakeVisible(widget);
    const int width = std::max(0, component.width());
    const int height = std::max(0, component.height());
    setSize(std::max(0, component.x() + 2 * horizontalPadding + width),
            std::max(0, component.y() + 2 * verticalPadding + height));
    widget->setBounds(horizontalPadding + component.x(), verticalPadding + component.y(), width, height);
}

void LuaGroup::GridCell::resized() {
    juce::Component* widget = child();
    // A child another container took over since is no longer this cell's to move.
    if (widget == nullptr || widget->getParentComponent() != this || !centre) return;
    widget->setTopLeftPosition(getWidth() / 2 - widget->getWidth() / 2, getHeight() / 2 - widget->getHeight() / 2);
}

void LuaGroup::GridCell::paint(juce::Graphics& g) {
    if (!debug) return;
    const juce::Colour colour(kCellDebugColour);
    g.setColour(colour);
    g.drawRect(getLocalBounds(), 1);
    g.fillAll(colour.withMultipliedAlpha(kCellDebugFillOpacity));
}

}  // namespace Veltra
