// The grid spacer: its cursor and the drag that moves its grid's cell boundary.
#include "workspace/GridSpacer.h"

#include "widgets/AppLookAndFeel.h"
#include "workspace/InternalGrid.h"

namespace Veltra {

GridSpacer::GridSpacer(InternalGrid* grid, int barIsHorizontal) : barIsHorizontal(barIsHorizontal), grid_(grid) {
    setMouseCursor(barIsHorizontal != 0 ? juce::MouseCursor::UpDownResizeCursor
                                        : juce::MouseCursor::LeftRightResizeCursor);
}

void GridSpacer::mouseDown(const juce::MouseEvent&) { lastDragDistance = 0; }

// The distance already passed on is remembered even when the grid clamped the move, so that moving back moves
// the boundary back at once.
void GridSpacer::mouseDrag(const juce::MouseEvent& e) {
    const int distance = barIsHorizontal != 0 ? e.getDistanceFromDragStartY() : e.getDistanceFromDragStartX();
    const int delta = distance - lastDragDistance;
    lastDragDistance = distance;
    if (grid_ != nullptr) grid_->moveSpacer(this, delta);
}

void GridSpacer::paint(juce::Graphics& g) { g.fillAll(getAppLookAndFeel().getBackgroundColour().withAlpha(0.0f)); }

}  // namespace Veltra
