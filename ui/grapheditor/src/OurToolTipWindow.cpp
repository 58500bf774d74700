// The drag tool tip window: placement on the right display, desktop window flags and painting.
#include "grapheditor/OurToolTipWindow.h"

#include <limits>

namespace Veltra {

namespace {

// Shows a text at a screen point: showAt takes the bounds from the look and feel, limited to the
// area displayAreaFor finds, then puts the window on the desktop, and paint draws through the same
// look. A look and feel without tooltip methods makes the cast null, and placement and drawing are
// then skipped.
juce::TooltipWindow::LookAndFeelMethods* tooltipLook(juce::Component& component) {
    return dynamic_cast<juce::TooltipWindow::LookAndFeelMethods*>(&component.getLookAndFeel());
}

}  // namespace

OurToolTipWindow::OurToolTipWindow() : juce::Component("DragTooltip") {
    setAlwaysOnTop(true);
    setOpaque(true);
    setInterceptsMouseClicks(false, false);
}

OurToolTipWindow::~OurToolTipWindow() = default;

juce::Rectangle<int> OurToolTipWindow::displayAreaFor(juce::Point<int> point) {
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::max();
    for (const juce::Displays::Display& display : displays.displays) {
        // The whole display is tested, but the user area is returned, which leaves out parts such
        // as a taskbar.
        if (display.totalArea.contains(point)) return display.userArea;
        // A point outside every display goes to the one whose centre is nearest; with no displays
        // the result is an empty rectangle.
        const double distance = display.totalArea.getCentre().toDouble().getDistanceFrom(point.toDouble());
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &display;
        }
    }
    return nearest != nullptr ? nearest->userArea : juce::Rectangle<int>();
}

void OurToolTipWindow::showAt(int x, int y, const juce::String& newText) {
    // A drag calls this on every step: nothing is laid out again while the text and the point stay.
    const juce::Point<int> point(x, y);
    // The desktop test forces a new layout after hide, even for the same text and point.
    if (newText != text || point != shownAt || !isOnDesktop()) {
        text = newText;
        shownAt = point;
        if (auto* look = tooltipLook(*this)) setBounds(look->getTooltipBounds(text, point, displayAreaFor(point)));
        repaint();
    }
    if (!isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow |
                     juce::ComponentPeer::windowIgnoresKeyPresses);
    if (!isVisible()) {
        setVisible(true);
        // False leaves the keyboard focus where it is.
        toFront(false);
    }
}

void OurToolTipWindow::hide() {
    if (isOnDesktop()) removeFromDesktop();
    setVisible(false);
}

void OurToolTipWindow::paint(juce::Graphics& g) {
    if (auto* look = tooltipLook(*this)) look->drawTooltip(g, text, getWidth(), getHeight());
}

}  // namespace Veltra
