// How the look-and-feel draws popup menus, the menu bar, window title bars, tabbed button bars and toolbars.
#include <algorithm>
#include <cmath>

#include "foundation/Log.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// Paints menus, title bars, tabs and toolbars when JUCE calls these look-and-feel methods with the
// bounds to fill. Colours come partly from the look-and-feel's own members and partly from colour
// ids looked up with findColour, where a component can override them. Some methods build on
// others: the title bar reuses the popup menu background, and a tab is outlined by
// createTabButtonShape, filled and stroked, then passed to drawTabButtonText. Sizes reported for
// layout and sizes used in painting must agree, so the ideal-size methods and their drawing
// counterparts are best changed together.
constexpr int kPopupMenuItemHeight = 18;
// Largest distance from the parent's left or top edge at which paintToolbarBackground treats a
// toolbar as docked there: a vertical bar at x 9 is drawn as a left one, at x 10 as a right one.
constexpr int kToolbarEdgeDistance = 9;
constexpr float kToolbarCorner = 12.0f;

}  // namespace

// ---- popup menus and the menu bar

void AppLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height) {
    g.setColour(backgroundColour_.brighter(0.5f));
    g.fillRect(0, 0, width, 1);
    // The gradient's end is capped at 24, so a menu 300 high passes 24 while a title bar 16 high
    // passes 16.
    g.setGradientFill(createBackgroundGradient(0.0f, static_cast<float>(std::min(height, 24))));
    g.fillRect(0, 1, width, height);
}

void AppLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int, int& idealWidth,
                                               int& idealHeight) {
    if (isSeparator) {
        idealWidth = 40;
        idealHeight = 8;
        return;
    }
    const juce::Font font = getPopupMenuFont();
    // A font height of 15 and a text 100 wide give 18 + 100 + 20 = 138. The row height below is
    // fixed whatever the font; drawPopupMenuItem shrinks the font to suit it.
    idealWidth = static_cast<int>(std::floor(font.getHeight() * 1.2f + font.getStringWidthFloat(text) + 20.0f));
    idealHeight = kPopupMenuItemHeight;
}

void AppLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                       bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                       const juce::String& text, const juce::String& shortcutKeyText,
                                       const juce::Drawable* icon, const juce::Colour* textColour) {
    if (isSeparator) {
        juce::Rectangle<float> r(static_cast<float>(area.getX() + 5), static_cast<float>(area.getY()),
                                 static_cast<float>(std::max(area.getWidth() - 10, 0)),
                                 static_cast<float>(std::max(area.getHeight(), 0)));
        const juce::Colour background = findColour(juce::PopupMenu::backgroundColourId);
        float hue = 0, saturation = 0, brightness = 0;
        background.getHSB(hue, saturation, brightness);
        // Shifts the brightness while keeping hue, saturation and alpha. The limit matters for
        // dark and light themes: a brightness of 0.1 would become -0.1 for the dark line and is
        // held at 0.
        auto shade = [&](float b) {
            return juce::Colour::fromHSV(hue, saturation, juce::jlimit(0.0f, 1.0f, b), background.getFloatAlpha());
        };
        // Leaves the two one-pixel lines around the middle: a separator 8 high skips 3 rows, draws
        // the dark line in the fourth and the light one in the fifth.
        r.removeFromTop(std::min(r.getHeight(), r.getHeight() * 0.5f - 1.0f));
        g.setColour(shade(brightness - 0.2f));
        g.fillRect(r.removeFromTop(std::min(r.getHeight(), 1.0f)));
        g.setColour(shade(brightness + 0.15f));
        g.fillRect(r.withHeight(std::min(r.getHeight(), 1.0f)));
        return;
    }

    // The caller's own text colour applies to a row that is not highlighted; the highlight brings
    // its own text colour.
    const juce::Colour normalText = textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);
    juce::Rectangle<int> r = area.reduced(1);
    // From here on, slices are cut off r for the icon, the arrow and the gap, and the text gets
    // what remains. Those cuts are limited by r's size, so it must not be negative.
    r.setSize(std::max(r.getWidth(), 0), std::max(r.getHeight(), 0));

    if (isHighlighted) {
        const juce::Colour highlight = findColour(juce::PopupMenu::highlightedBackgroundColourId);
        drawSelectionBackground(g, r, true, &highlight);
        g.setColour(findColour(juce::PopupMenu::highlightedTextColourId));
    } else {
        g.setColour(normalText);
    }
    // Has to follow the setColour calls, since setting a colour replaces the opacity. The fade
    // then carries over to the tick, the arrow and the text, which use the same fill.
    if (!isActive) g.setOpacity(0.3f);

    juce::Font font = getPopupMenuFont();
    // A row 18 high allows a font of about 13.8; a larger one is reduced to that, a smaller one is
    // kept.
    const float maxFontHeight = static_cast<float>(area.getHeight()) / 1.3f;
    if (font.getHeight() > maxFontHeight) font.setHeight(maxFontHeight);
    g.setFont(font);

    // Five quarters of the row height, rounded down to an even number: 16 gives 20, and 17 gives
    // 21, then 20. The column is cut off even without icon or tick, so the texts of all rows line
    // up. An icon takes precedence over a tick.
    const int iconWidth = std::min(((r.getHeight() * 5) / 4) & ~1, r.getWidth());
    const juce::Rectangle<float> iconArea = r.removeFromLeft(iconWidth).toFloat();
    if (icon != nullptr) {
        icon->drawWithin(g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    } else if (isTicked) {
        const juce::Path tick = getTickShape(1.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(iconArea, true));
    }

    if (hasSubMenu) {
        // The arrow scales with the font: an ascent of 12 makes a 7.2, so the triangle is 7.2 high
        // and about 4.3 wide within a strip of 7 pixels.
        const float a = 0.6f * font.getAscent();
        const juce::Rectangle<int> strip = r.removeFromRight(std::min(static_cast<int>(a), r.getWidth()));
        const float x = static_cast<float>(strip.getX());
        const float cy = static_cast<float>(r.getY()) + static_cast<float>(r.getHeight()) / 2.0f;
        juce::Path arrow;
        arrow.addTriangle(x, cy - a / 2.0f, x, cy + a / 2.0f, x + 0.6f * a, cy);
        g.fillPath(arrow);
    }

    // Keeps a small gap on the right. Text and shortcut then share this one rectangle, the text
    // from its left end and the shortcut from its right.
    r.removeFromRight(std::min(3, r.getWidth()));
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty()) {
        juce::Font shortcutFont = font.withHeight(font.getHeight() * 0.8f);
        shortcutFont.setHorizontalScale(1.05f);
        g.setFont(shortcutFont);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void AppLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&) {
    // The gradient ends at half the height, and the stop at 0.99 sits just before that end. For a
    // bar 24 high the colour changes gently down to about y 11.9, then drops to the last shade by
    // y 12, which gives a visible edge; below it the last shade continues.
    juce::ColourGradient gradient(separatorColour_.brighter(0.5f), 0.0f, 0.0f, separatorColour_.brighter(0.07f), 0.0f,
                                  static_cast<float>(height) / 2.0f, false);
    gradient.addColour(0.99, separatorColour_.brighter(0.15f));
    g.setGradientFill(gradient);
    g.fillRect(0, 0, width, height);
}

void AppLookAndFeel::drawMenuBarItem(juce::Graphics& g, int width, int height, int itemIndex,
                                     const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen, bool,
                                     juce::MenuBarComponent& bar) {
    // Tested first, so a disabled bar shows no highlight under the mouse. Colours are looked up on
    // the bar, which lets one menu bar differ from the rest.
    if (!bar.isEnabled()) {
        g.setColour(bar.findColour(juce::PopupMenu::textColourId).withMultipliedAlpha(0.5f));
    } else if (isMenuOpen || isMouseOverItem) {
        const juce::Colour highlight = bar.findColour(juce::PopupMenu::highlightedBackgroundColourId);
        drawSelectionBackground(g, {1, 1, std::max(width - 2, 0), std::max(height - 2, 0)}, true, &highlight);
        g.setColour(bar.findColour(juce::PopupMenu::highlightedTextColourId));
    } else {
        g.setColour(bar.findColour(juce::PopupMenu::textColourId));
    }
    g.setFont(getMenuBarFont(bar, itemIndex, itemText));
    g.drawFittedText(itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

// ---- window title bars

void AppLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                                bool drawTitleTextOnLeft) {
    drawPopupMenuBackground(g, w, h);
    juce::Rectangle<int> textArea(titleSpaceX, 0, titleSpaceW, h);
    if (icon != nullptr) {
        // The icon gets a box as wide as the bar is high, but no wider than the title space, so
        // the text area cannot go negative. With h 24 and 200 pixels of title space, 176 remain
        // for the text.
        const int iconWidth = std::min(h, titleSpaceW);
        g.drawImageWithin(*icon, titleSpaceX, 0, iconWidth, h,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
        textArea.removeFromLeft(iconWidth);
    }
    g.setFont(getScaledFont(1.15f));
    g.setColour(window.findColour(juce::DocumentWindow::textColourId));
    g.drawText(window.getName(), textArea,
               drawTitleTextOnLeft ? juce::Justification::centredLeft : juce::Justification::centred, true);
}

// ---- tabs

int AppLookAndFeel::getTabButtonSpaceAroundImage() { return 3; }

// The same for every tab depth. Both the best width and the slanted edge of the tab shape depend
// on it.
int AppLookAndFeel::getTabButtonOverlap(int) { return 16; }

// Room for the overlap and the image margin on both sides, plus the text and a little air: a text
// 60 wide in a font 15 high needs 2 * (16 + 3) + 60 + 6 = 104.
int AppLookAndFeel::getTabButtonBestWidth(juce::TabBarButton& button, int tabDepth) {
    const juce::Font font = getTitleFont();
    return static_cast<int>(static_cast<float>(2 * (getTabButtonOverlap(tabDepth) + getTabButtonSpaceAroundImage())) +
                            font.getStringWidthFloat(button.getButtonText()) + 0.4f * font.getHeight());
}

// Gives a square at the left end of the tab. The text area passed by reference is not narrowed, so
// the extra component takes no room from the text.
juce::Rectangle<int> AppLookAndFeel::getTabButtonExtraComponentBounds(const juce::TabBarButton& button,
                                                                      juce::Rectangle<int>&, juce::Component&) {
    return {3, 3, button.getHeight() - 3, button.getHeight() - 3};
}

void AppLookAndFeel::createTabButtonShape(juce::TabBarButton& button, juce::Path& path, bool, bool) {
    const float w = static_cast<float>(button.getWidth()), h = static_cast<float>(button.getHeight());
    const juce::TabbedButtonBar& bar = button.getTabbedButtonBar();
    // Width of the slanted right edge. For a tab 100 wide the top runs from 3 to 81 and the slope
    // reaches the bottom at 97.
    const float overlap = static_cast<float>(getTabButtonOverlap(bar.isVertical() ? button.getWidth() : button.getHeight()));
    if (bar.getOrientation() == juce::TabbedButtonBar::TabsAtTop) {
        path.startNewSubPath(3.0f, h);
        path.lineTo(3.0f, 3.0f);
        path.lineTo(w - overlap - 3.0f, 3.0f);
        path.lineTo(w - 3.0f, h);
        // The lower edge lies one pixel outside the button, so the stroke drawn in drawTabButton
        // shows no line there and the tab appears open towards the page.
        path.lineTo(w + 1.0f, h + 1.0f);
        path.lineTo(-1.0f, h + 1.0f);
        path.closeSubPath();
    } else {
        // Only tabs at the top have their own shape so far; the others stay plain rectangles.
        path.addRectangle(button.getLocalBounds().toFloat());
        logError("TODO: implementation missing (%s)",
                 "virtual void AppLookAndFeel::createTabButtonShape(juce::TabBarButton &, juce::Path &, bool, bool)");
    }
    path = path.createPathWithRoundedCorners(3.0f);
}

void AppLookAndFeel::drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) {
    juce::Path shape;
    createTabButtonShape(button, shape, isMouseOver, isMouseDown);
    const juce::Colour tabBackground = button.getTabBackgroundColour();
    // The front tab keeps its plain colour and the others are lightened, so the front one stands
    // out without a separate colour.
    g.setColour(button.isFrontTab() ? tabBackground : tabBackground.brighter(0.3f));
    g.fillPath(shape);
    g.setColour(shadeColour_.withAlpha(0.5f));
    g.strokePath(shape, juce::PathStrokeType(1.0f));
    drawTabButtonText(button, g, isMouseOver, isMouseDown);
}

void AppLookAndFeel::drawTabButtonText(juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                       bool isMouseDown) {
    const juce::Rectangle<float> area = button.getTextArea().toFloat();
    const juce::TabbedButtonBar& bar = button.getTabbedButtonBar();
    float length = area.getWidth(), depth = area.getHeight();
    // On a vertical bar the text runs along the tab's height, so length and depth change places
    // before layout.
    if (bar.isVertical()) std::swap(length, depth);

    const float halfPi = juce::MathConstants<float>::halfPi;
    juce::AffineTransform transform;
    switch (bar.getOrientation()) {
        case juce::TabbedButtonBar::TabsAtLeft:
            // The text is laid out at the origin and then turned and moved onto the tab. For an
            // area 20 wide and 80 high at (0, 0), the origin lands at (0, 80) and the text reads
            // upwards to the top; on the right side it starts at the top right and reads
            // downwards.
            transform = transform.rotated(-halfPi).translated(area.getX(), area.getBottom());
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            transform = transform.rotated(halfPi).translated(area.getRight(), area.getY());
            break;
        default: transform = transform.translated(area.getX(), area.getY()); break;
    }

    const float alpha = !button.isEnabled() ? 0.3f : (isMouseOver || isMouseDown) ? 1.0f : 0.8f;
    // Restores the transform on return, so whatever is painted next with this Graphics is not
    // rotated.
    juce::Graphics::ScopedSaveState state(g);
    g.setColour((button.isFrontTab() ? textColour_ : shadeColour_).withMultipliedAlpha(alpha));
    g.setFont(getTitleFont());
    g.addTransform(transform);
    // One line for each 12 pixels of depth, and at least one: 30 gives 2, 8 gives 1. noteIfCut is
    // given the same text, font, length and line count as the drawing call, so a change to one
    // belongs in both.
    const int lines = std::max(1, static_cast<int>(depth / 12.0f));
    noteIfCut(button.getButtonText(), getTitleFont(), static_cast<int>(length), lines, 1.0f);
    g.drawFittedText(button.getButtonText(), 0, 0, static_cast<int>(length), static_cast<int>(depth),
                     juce::Justification::centred, lines);
}

// ---- toolbars

void AppLookAndFeel::paintToolbarBackground(juce::Graphics& g, int width, int height, juce::Toolbar& toolbar) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Limits the corner boxes to the toolbar's own size. The boxes are 12 across, which makes the
    // corner radius 6.
    const float rx = std::min(w, kToolbarCorner), ry = std::min(h, kToolbarCorner);
    const float pi = juce::MathConstants<float>::pi;
    const juce::Colour darkened = backgroundColour_.darker(0.15f);

    juce::Path shape;
    juce::ColourGradient gradient;
    // The side is judged from orientation and position: left, right, top, then bottom as the
    // remaining case. The corners on the docked side are rounded and the two facing inwards stay
    // square.
    if (toolbar.isVertical() && toolbar.getX() <= kToolbarEdgeDistance) {
        shape.startNewSubPath(w, 0.0f);
        shape.lineTo(w, h);
        // JUCE counts arc angles clockwise from the top, so pi to 1.5 pi runs from the bottom to
        // the left. addArc joins on with a straight line, so the pieces must follow one another
        // round the outline.
        shape.addArc(0.0f, h - ry, rx, ry, pi, 1.5f * pi);
        shape.addArc(0.0f, 0.0f, rx, ry, 1.5f * pi, 2.0f * pi);
        gradient = juce::ColourGradient(darkened, 0.0f, 0.0f, backgroundColour_, w, 0.0f, false);
        // The stop at the middle keeps the shading in the outer half and leaves the inner half
        // flat.
        gradient.addColour(0.5, backgroundColour_);
    } else if (toolbar.isVertical()) {
        shape.startNewSubPath(0.0f, 0.0f);
        shape.addArc(w - rx, 0.0f, rx, ry, 0.0f, pi / 2.0f);
        shape.addArc(w - rx, h - ry, rx, ry, pi / 2.0f, pi);
        shape.lineTo(0.0f, h);
        gradient = juce::ColourGradient(backgroundColour_, 0.0f, 0.0f, darkened, w, 0.0f, false);
        gradient.addColour(0.5, backgroundColour_);
    } else if (toolbar.getY() <= kToolbarEdgeDistance) {
        shape.startNewSubPath(w, h);
        shape.lineTo(0.0f, h);
        shape.addArc(0.0f, 0.0f, rx, ry, 1.5f * pi, 2.0f * pi);
        shape.addArc(w - rx, 0.0f, rx, ry, 0.0f, pi / 2.0f);
        gradient = createBackgroundGradient(0.0f, h);
    } else {
        shape.startNewSubPath(0.0f, 0.0f);
        shape.lineTo(w, 0.0f);
        shape.addArc(w - rx, h - ry, rx, ry, pi / 2.0f, pi);
        shape.addArc(0.0f, h - ry, rx, ry, pi, 1.5f * pi);
        gradient = juce::ColourGradient(backgroundColour_, 0.0f, 0.0f, separatorColour_.brighter(0.05f), 0.0f, h, false);
        // Two stops close together make a step instead of a blend: with h 40 the plain colour
        // holds until 19.6 and the darker one is reached at 20.4.
        gradient.addColour(0.49, backgroundColour_);
        gradient.addColour(0.51, backgroundColour_.darker(0.1f));
    }
    shape.closeSubPath();
    g.setGradientFill(gradient);
    g.fillPath(shape);
}

void AppLookAndFeel::paintToolbarButtonBackground(juce::Graphics& g, int width, int height, bool isMouseOver,
                                                  bool isMouseDown, juce::ToolbarItemComponent& item) {
    const juce::Rectangle<float> box(2.0f, 2.0f, static_cast<float>(width - 4), static_cast<float>(height - 4));
    // The half-pixel offset lets a one-pixel outline cover whole pixels. With a width of 24 the
    // outline runs from 2.5 to 21.5, so its outer edge matches the filled box from 2 to 22.
    const juce::Rectangle<float> inset(2.5f, 2.5f, static_cast<float>(std::max(width - 5, 0)),
                                       static_cast<float>(std::max(height - 5, 0)));
    const bool enabled = item.isEnabled();
    const bool toggledOn = item.getToggleState();
    // A disabled item shows neither its pressed nor its toggled look; it falls through to the
    // hover outline. While pressed, the press tint replaces the toggle tint, but the toggle
    // outline stays.
    if (enabled && (toggledOn || isMouseDown)) {
        g.setColour(isMouseDown ? textColour_.withAlpha(0.15f) : highlightColour_.withAlpha(0.2f));
        g.fillRoundedRectangle(box, 1.5f);
        if (toggledOn) {
            g.setColour(highlightColour_.withAlpha(0.8f));
            g.drawRoundedRectangle(inset, 1.0f, 1.0f);
        }
    } else if (isMouseOver || item.isMouseOver(true)) {
        g.setColour(textColour_.withAlpha(0.25f));
        g.drawRoundedRectangle(inset, 1.0f, 1.0f);
    }
    // Laid over whatever was drawn above, so a toggled button still reacts to the mouse.
    if (enabled && isMouseOver) {
        g.setColour(textColour_.withAlpha(0.15f));
        g.fillRoundedRectangle(box, 1.5f);
    }
}

}  // namespace Veltra
