// How the look-and-feel draws the toolkit's standard widgets (buttons, tick boxes, combo boxes, labels, scroll
// bars, progress bars, text editors, tree boxes, group outlines, table headers, tooltips, call-out boxes) and
// the shared routines its own widgets draw with.
#include <algorithm>
#include <cmath>

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// Shared by roundedBox and drawProgressBar, so bevelled boxes and progress bars keep the same
// rounding.
constexpr float kCornerSize = 3.0f;
// The width layoutTooltipText wraps at. Measuring and drawing a tooltip both go through that
// method, so a change here moves both together.
constexpr float kTooltipWidth = 400.0f;

// Insets the path by half a pixel, so a one-pixel stroke along it covers whole pixels and stays
// inside the area. An area of 20 by 10 at the origin gives a path from 0.5 to 19.5 across, and its
// stroke covers 0 to 20. An empty area gives a path of size zero, not a negative one.
juce::Path roundedBox(juce::Rectangle<int> area) {
    juce::Path path;
    path.addRoundedRectangle(static_cast<float>(area.getX()) + 0.5f, static_cast<float>(area.getY()) + 0.5f,
                             static_cast<float>(std::max(area.getWidth() - 1, 0)),
                             static_cast<float>(std::max(area.getHeight() - 1, 0)), kCornerSize);
    return path;
}

}  // namespace

// The common base of buttons, tick boxes, combo boxes, tree boxes and opaque labels. The states
// exclude each other in the order tested: disabled beats pressed, and pressed beats mouse-over.
// The fill is laid over the bevel and the outline over both, so the order of the three steps
// matters.
void AppLookAndFeel::drawBevelBox(juce::Graphics& g, bool isMouseOver, bool isDown, bool isEnabled,
                                  juce::Rectangle<int> area, double fillFraction, juce::Colour baseColour,
                                  juce::Colour fillColour) {
    juce::Colour top, bottom;
    if (!isEnabled) {
        top = baseColour.brighter(0.25f);
        bottom = baseColour.brighter(0.1f);
    } else if (isDown) {
        top = baseColour.brighter(0.5f);
        bottom = baseColour.brighter(0.2f);
    } else if (isMouseOver) {
        top = baseColour.brighter(0.4f);
        bottom = baseColour.brighter(0.1f);
    } else {
        top = baseColour.brighter(0.3f);
        bottom = baseColour;
    }
    const juce::Path path = roundedBox(area);
    // The gradient ends at half the height and holds its last colour beyond that, so a box drawn
    // from y = 0 shades in its upper half and is flat in its lower half.
    g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, bottom, 0.0f, static_cast<float>(area.getHeight()) / 2.0f, false));
    g.fillPath(path);

    // Zero, a negative fraction and NaN all fail this test and leave the plain bevel.
    if (fillFraction > 0.0) {
        // The clip set below must end with this block, or the outline would be cut off at the
        // fill's right edge too.
        juce::Graphics::ScopedSaveState state(g);
        // A fraction beyond 1 (a value above its range) fills the whole box.
        const int right = static_cast<int>(std::floor(area.getWidth() * std::min(fillFraction, 1.0)));
        // drawLabelWithFill passes local bounds, whose x is 0, so right is also the width of the
        // fill: 200 pixels at a fraction of 0.25 are clipped to 50. The whole rounded path is then
        // filled again under the clip, which keeps the left corners round and gives the fill a
        // straight right edge.
        g.reduceClipRegion(std::min(area.getX(), right), area.getY(), std::max(right - area.getX(), 0), area.getHeight());
        g.setColour(fillColour.withAlpha(0.4f));
        g.fillPath(path);
    }

    const juce::Colour outline = isEnabled ? shadeColour_ : shadeColour_.brighter(0.15f);
    // The outline takes the base colour's alpha, so a translucent box such as the tree view's, at
    // 0.4, gets an equally faint border.
    g.setColour(outline.withAlpha(baseColour.getAlpha()));
    g.strokePath(path, juce::PathStrokeType(1.0f));
}

// A colour handed in wins over isActive. Without one, an inactive selection turns into a grey of
// the same brightness as the highlight colour, so it stays visible but loses its hue.
void AppLookAndFeel::drawSelectionBackground(juce::Graphics& g, juce::Rectangle<int> area, bool isActive,
                                             const juce::Colour* colour) {
    juce::Colour c = highlightColour_;
    if (colour != nullptr)
        c = *colour;
    else if (!isActive)
        c = juce::Colour::greyLevel(highlightColour_.getBrightness());

    juce::Rectangle<float> r = area.toFloat();
    g.setColour(c);
    g.fillRect(r);
    g.setColour(c.brighter(0.6f));
    // removeFromTop also shortens r, so the gloss below starts under this bright line and does not
    // paint over it. The minimum keeps an area less than a pixel high from being overdrawn.
    g.fillRect(r.removeFromTop(std::min(r.getHeight(), 1.0f)));
    g.setGradientFill(juce::ColourGradient(c.brighter(0.321f), 0.0f, 0.0f, c.brighter(0.086f), 0.0f, r.getHeight(), false));
    // The gradient runs over the full height but is painted on the upper half alone. It is still
    // brighter than the flat colour where it stops, which leaves a visible edge in the middle of
    // the row.
    g.fillRect(r.withHeight(r.getHeight() * 0.5f));
}

// Leaves a margin of one pixel on all sides, so neighbouring selected rows stay apart. A row of
// 100 by 22 is painted as 98 by 20 at (1, 1); a row under two pixels gets an empty area, not a
// negative one.
void AppLookAndFeel::drawListRowBackground(juce::Graphics& g, int width, int height, bool isActive,
                                           const juce::Colour* colour) {
    drawSelectionBackground(g, {1, 1, std::max(width - 2, 0), std::max(height - 2, 0)}, isActive, colour);
}

// The stops at 0.49 and 0.51 lie so close together that the shade drops almost at once in the
// middle; from there to y2 the colour is flat. y1 and y2 are in the coordinates of the context
// that is painted on, so a child that continues its parent's background has to pass shifted
// values.
juce::ColourGradient AppLookAndFeel::createBackgroundGradient(float y1, float y2) const {
    juce::ColourGradient gradient(backgroundColour_.brighter(0.3f), 0.0f, y1, backgroundColour_, 0.0f, y2, false);
    gradient.addColour(0.49, backgroundColour_.brighter(0.1f));
    gradient.addColour(0.51, backgroundColour_);
    return gradient;
}

// The shade changes fast near the top and bottom edges and slowly between 0.3 and 0.7, which makes
// the bar look rounded. drawProgressBar uses the same gradient for the plain fill and for the
// stripes.
juce::ColourGradient AppLookAndFeel::createProgressGradient(juce::Colour colour, float height) {
    juce::ColourGradient gradient(colour.brighter(0.1f), 0.0f, 0.0f, colour.darker(0.1f), 0.0f, height, false);
    gradient.addColour(0.3, colour.brighter(0.03f));
    gradient.addColour(0.7, colour.darker(0.03f));
    return gradient;
}

// The fraction shows only on an opaque background, which is drawn as a bevel box. A background
// with any transparency is filled flat with a plain outline, and the fraction is ignored. Nothing
// is drawn while the label is being edited.
void AppLookAndFeel::drawLabelWithFill(juce::Graphics& g, juce::Label& label, double fraction) {
    if (label.isBeingEdited()) return;
    const float alpha = label.isEnabled() ? 1.0f : 0.5f;
    const juce::Colour background = label.findColour(juce::Label::backgroundColourId);
    if (background.isOpaque()) {
        drawBevelBox(g, false, false, label.isEnabled(), label.getLocalBounds(), fraction, background,
                     label.findColour(fieldFillColourId));
    } else {
        g.fillAll(background);
        g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(alpha));
        g.drawRect(label.getLocalBounds());
    }
    const juce::Font font = getLabelFont(label);
    g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
    g.setFont(font);
    const juce::Rectangle<int> area = label.getBorderSize().subtractedFrom(label.getLocalBounds());
    // As many whole lines as fit, but at least one, so a label lower than its font still shows
    // text. A height of 40 with a font of 15 gives 2 lines.
    const int lines = std::max(1, static_cast<int>(static_cast<float>(area.getHeight()) / font.getHeight()));
    // Gets the same font, width, line count and scale as the drawing call below. If one of them
    // changes in one call alone, the record of cut texts no longer matches what is on screen.
    noteIfCut(label.getText(), font, area.getWidth(), lines, label.getMinimumHorizontalScale());
    g.drawFittedText(label.getText(), area, label.getJustificationType(), lines, label.getMinimumHorizontalScale());
}

// Measures with the font already set on the context, so the caller has to set it first. The scale
// is 1 because drawText does not squeeze a text; it ends one that is too long with an ellipsis.
void AppLookAndFeel::drawCellText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                  juce::Justification justification) {
    noteIfCut(text, g.getCurrentFont(), area.getWidth(), 1, 1.0f);
    g.drawText(text, area, justification, true);
}

// Collects texts that do not fit, each once however often it is repainted. The check compares the
// squeezed width with the width of all lines together and does not look at where words break, so
// it is an estimate for more than one line.
void AppLookAndFeel::noteIfCut(const juce::String& text, const juce::Font& font, int width, int lines,
                               float minimumScale) {
    if (text.isEmpty()) return;
    // The toolkit squeezes a text down to this scale before it cuts it.
    const float scale = minimumScale > 0.0f ? minimumScale : juce::Font::getDefaultMinimumHorizontalScaleFactor();
    // With a scale of 0.7, a text 230 wide needs 161. Two lines of 80 offer 160.5 with the
    // tolerance, so it is recorded; at 229 it needs 160.3 and is not.
    if (font.getStringWidthFloat(text) * scale <= static_cast<float>(width * lines) + 0.5f) return;
    cutTexts_.addIfNotAlreadyThere(text);
}

void AppLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label) { drawLabelWithFill(g, label, 0.0); }

// The point (x, y) is the middle of the triangle's base, not its centre. With x = y = 10 and size
// 4, the left-pointing shape has its tip at (6.5, 10.5) and its base from (10.5, 6.5) to (10.5,
// 14.5). The other shape points up, with its base on the line through y.
void AppLookAndFeel::drawTriangleMarker(juce::Graphics& g, bool pointsLeft, float x, float y, float size,
                                        bool isHighlighted, bool isAlert) {
    const float cx = x + 0.5f, cy = y + 0.5f;
    juce::Path triangle;
    if (pointsLeft)
        triangle.addTriangle(cx - size, cy, cx, cy + size, cx, cy - size);
    else
        triangle.addTriangle(cx, cy - size, cx - size, cy, cx + size, cy);
    const juce::Colour fill = isAlert ? contrastWithDialogBackground(juce::Colours::red) : textColour_;
    g.setColour(isHighlighted ? fill : fill.withAlpha(0.8f));
    g.fillPath(triangle);
    g.setColour(backgroundColour_.withAlpha(isHighlighted ? 1.0f : 0.8f));
    g.strokePath(triangle, juce::PathStrokeType(isAlert ? 1.0f : 0.5f));
}

void AppLookAndFeel::fillTriangle(juce::Graphics& g, juce::Colour fill, juce::Colour outline, float x1, float y1,
                                  float x2, float y2, float x3, float y3) {
    juce::Path triangle;
    triangle.addTriangle(x1, y1, x2, y2, x3, y3);
    g.setColour(fill);
    g.fillPath(triangle);
    // A fully transparent outline means no stroke at all; drawComboBox uses this for its arrow.
    if (outline.getAlpha() != 0) {
        g.setColour(outline);
        g.strokePath(triangle, juce::PathStrokeType(0.3f));
    }
}

// ---- buttons

void AppLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                          bool isMouseOver, bool isDown) {
    // The fraction is 0, so the fill colour passed last is never painted.
    drawBevelBox(g, isMouseOver || button.isOver(), isDown, button.isEnabled(), button.getLocalBounds(), 0.0, colour,
                 colour);
}

void AppLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                 bool ticked, bool isEnabled, bool isMouseOver, bool isDown) {
    // Widens the box to whole pixels so that its border stays sharp. With x = 2.5 and w = 18 the
    // box runs from 2 to 21 and is 19 wide, while the tick is still placed from the unrounded
    // values.
    const int left = static_cast<int>(std::floor(x)), top = static_cast<int>(std::floor(y));
    const juce::Rectangle<int> box(left, top, static_cast<int>(std::ceil(x + w)) - left,
                                   static_cast<int>(std::ceil(y + h)) - top);
    // The box takes its enabled look from the component, the tick below from the isEnabled
    // argument. A caller that passes a different value gets the two in different states.
    drawBevelBox(g, isMouseOver || component.isMouseOver(), isDown, component.isEnabled(), box, 0.0,
                 fieldBackgroundColour_, fieldBackgroundColour_);
    if (ticked) {
        const juce::Path tick = getTickShape(h - 2.0f);
        g.setColour(isEnabled ? brightTextColour_ : brightTextColour_.withAlpha(0.5f));
        g.fillPath(tick, tick.getTransformToScaleToFit(x + 1.0f, y + 1.0f, std::max(w - 2.0f, 0.0f),
                                                       std::max(h - 2.0f, 0.0f), true));
    }
    // Puts the context back to full opacity, as the tick may have been painted at half.
    g.setOpacity(1.0f);
}

void AppLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isMouseOver, bool isDown) {
    // The text area of the toolkit's drawing: indents from the rounded ends, at most two lines of the height.
    const juce::Font font = getTextButtonFont(button, button.getHeight());
    // These values serve noteIfCut alone; the base class does the drawing. A button of 100 by 24
    // with a font height of 15 has a yIndent of 4 and side indents of min(9, 2 + 12 / 2) = 8,
    // which leaves one line of 84 pixels. A side connected to another button has the smaller
    // indent of 2 + 12 / 4 = 5.
    const int yIndent = std::min(4, button.proportionOfHeight(0.3f));
    const int cornerSize = std::min(button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt(font.getHeight() * 0.6f);
    const int leftIndent = std::min(fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = std::min(fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const float textHeight = static_cast<float>(button.getHeight() - 2 * yIndent);
    const int lines = std::clamp(static_cast<int>(textHeight / font.getHeight()), 1, 2);
    const int textWidth = std::max(button.getWidth() - leftIndent - rightIndent, 0);
    // A scale of 1 counts a text as cut as soon as its full, unsqueezed width exceeds the room.
    noteIfCut(button.getButtonText(), font, textWidth, lines, 1.0f);
    juce::LookAndFeel_V2::drawButtonText(g, button, isMouseOver, isDown);
}

void AppLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver, bool isDown) {
    // The tick box is a square of at most 18 pixels, centred vertically: a button 24 high puts it
    // at y = 3, and one 16 high gets a box of 16 at y = 0.
    const int tick = std::min(button.getHeight(), 18);
    drawTickBox(g, button, 0.0f, static_cast<float>(button.getHeight() - tick) * 0.5f, static_cast<float>(tick),
                static_cast<float>(tick), button.getToggleState(), button.isEnabled(), isMouseOver, isDown);
    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont(font_);
    // Has to come after setColour, which would replace the opacity set here.
    if (!button.isEnabled()) g.setOpacity(0.5f);
    if (button.getButtonText().isNotEmpty()) {
        const juce::Rectangle<int> bounds = button.getLocalBounds();
        // A scale of 0 makes noteIfCut use the toolkit's default, which is also what
        // drawFittedText below uses when it is given none. The text starts 5 pixels to the right
        // of the tick box.
        noteIfCut(button.getButtonText(), font_, std::max(bounds.getRight() - tick - 5, 0), 1, 0.0f);
        g.drawFittedText(button.getButtonText(),
                         {tick + 5, bounds.getY(), std::max(bounds.getRight() - tick - 5, 0), bounds.getHeight()},
                         juce::Justification::centredLeft, 1);
    }
}

// ---- combo box and text editor

void AppLookAndFeel::drawComboBox(juce::Graphics& g, int, int, bool isButtonDown, int buttonX, int buttonY,
                                  int buttonW, int buttonH, juce::ComboBox& box) {
    // The whole box is drawn as one bevel; the button rectangle merely places the arrow. A
    // disabled box has no arrow.
    drawBevelBox(g, box.isMouseOver(), isButtonDown, box.isEnabled(), box.getLocalBounds(), 0.0,
                 fieldBackgroundColour_, fieldBackgroundColour_);
    if (!box.isEnabled()) return;
    const float bx = static_cast<float>(buttonX), by = static_cast<float>(buttonY);
    const float bw = static_cast<float>(buttonW), bh = static_cast<float>(buttonH);
    // The arrow points down, with its tip at 85% of the button's height and its base at 55%. A 20
    // by 20 button at (80, 0) gives a tip at (90, 17) and a base from (84, 11) to (96, 11).
    fillTriangle(g, brightTextColour_.withAlpha(isButtonDown ? 1.0f : 0.7f), juce::Colours::transparentBlack,
                 bx + 0.5f * bw, by + 0.85f * bh, bx + 0.8f * bw, by + 0.55f * bh, bx + 0.2f * bw, by + 0.55f * bh);
}

void AppLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor) {
    // A read-only editor ignores its own background colour and takes the shared one.
    g.setColour(editor.isReadOnly() ? readOnlyBackgroundColour_ : editor.findColour(juce::TextEditor::backgroundColourId));
    g.fillRect(0, 0, width, height);
}

void AppLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) {
    // The focused outline colour marks the mouse being over the editor, not keyboard focus. The
    // argument true counts child components as well, which is needed because the editor's text
    // lies in an inner child.
    const int id = editor.isMouseOver(true) ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId;
    g.setColour(editor.findColour(id));
    g.drawRect(0, 0, width, height);
}

// ---- scroll bar

bool AppLookAndFeel::areScrollbarButtonsVisible() { return true; }

// Directions 0 to 3 are up, right, down and left. The arrow is laid out in a space two pixels
// narrower across the bar, which centres it on the same axis as the track and thumb of
// drawScrollbar.
void AppLookAndFeel::drawScrollbarButton(juce::Graphics& g, juce::ScrollBar&, int width, int height,
                                         int buttonDirection, bool isScrollbarVertical, bool isMouseOver, bool isDown) {
    const float w = static_cast<float>(isScrollbarVertical ? width - 2 : width);
    const float h = static_cast<float>(isScrollbarVertical ? height : height - 2);
    juce::Path arrow;
    switch (buttonDirection) {
        case 0: arrow.addTriangle(0.5f * w, 0.2f * h, 0.1f * w, 0.7f * h, 0.9f * w, 0.7f * h); break;
        case 1: arrow.addTriangle(0.8f * w, 0.5f * h, 0.3f * w, 0.1f * h, 0.3f * w, 0.9f * h); break;
        case 2: arrow.addTriangle(0.5f * w, 0.8f * h, 0.1f * w, 0.3f * h, 0.9f * w, 0.3f * h); break;
        default: arrow.addTriangle(0.2f * w, 0.5f * h, 0.7f * w, 0.1f * h, 0.7f * w, 0.9f * h); break;
    }
    g.setColour(brightTextColour_.withAlpha(isDown ? 0.5f : isMouseOver ? 0.8f : 1.0f));
    g.fillPath(arrow);
    g.setColour(backgroundColour_.withAlpha(0.5f));
    g.strokePath(arrow, juce::PathStrokeType(0.5f));
}

// Without a thumb nothing is drawn, not even the track. Track and thumb share one axis: on a
// vertical bar 16 wide, t is 5, so the track covers 5 to 9 and the thumb 1 to 13, both centred on
// 7, with the spare pixels at the far side.
void AppLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                   bool isScrollbarVertical, int thumbStart, int thumbSize, bool isMouseOver,
                                   bool isMouseDown) {
    if (thumbSize <= 0) return;
    const juce::Colour thumb = bar.findColour(juce::ScrollBar::thumbColourId);
    const juce::Colour track = bar.findColour(juce::ScrollBar::trackColourId);
    const bool active = isMouseOver || isMouseDown;

    juce::Rectangle<int> trackArea, thumbArea;
    if (isScrollbarVertical) {
        const int t = juce::roundToInt(static_cast<float>(width - 2) * 0.35f);
        trackArea = {x + t, y, std::max(width - 2 - 2 * t, 0), std::max(height, 0)};
        thumbArea = {x + 1, thumbStart, width - 4, thumbSize};
    } else {
        const int t = juce::roundToInt(static_cast<float>(height - 2) * 0.35f);
        trackArea = {x, y + t, std::max(width, 0), std::max(height - 2 - 2 * t, 0)};
        thumbArea = {thumbStart, y + 1, thumbSize, height - 4};
    }
    g.setColour(track.withAlpha(active ? 0.15f : 0.07f));
    g.fillRect(trackArea);

    const juce::Rectangle<float> thumbBox = thumbArea.toFloat();
    g.setColour(thumb);
    g.fillRect(thumbBox.getX() + 0.5f, thumbBox.getY() + 0.5f, std::max(thumbBox.getWidth() - 1.0f, 0.0f),
               std::max(thumbBox.getHeight() - 1.0f, 0.0f));
    g.setColour(juce::Colours::black.withAlpha(active ? 0.4f : 0.25f));
    g.drawRect(thumbBox, 1.0f);

    // The grip needs room from centre - 5 to centre + 4. In a thumb of 17 pixels the centre is at
    // 8, so its lines lie between 3 and 12; a shorter thumb is left plain.
    if (thumbSize < 17) return;
    const int centre = thumbStart + thumbSize / 2;
    const float across = static_cast<float>((isScrollbarVertical ? width : height) - 2);
    const float from = across * 0.2f, to = across * 0.8f;
    auto line = [&](int at, juce::Colour colour) {
        g.setColour(colour);
        if (isScrollbarVertical)
            g.drawHorizontalLine(at, from, to);
        else
            g.drawVerticalLine(at, from, to);
    };
    // Three pairs of a dark line with a light one just before it, 4 pixels apart, which look like
    // ridges.
    for (int i = 1; i >= -1; --i) {
        const int p = centre + 4 * i;
        line(p, thumb.darker(0.1f));
        line(p - 1, thumb.brighter(0.1f));
    }
}

// ---- progress bar

juce::uint32 AppLookAndFeel::millisecondCounter() const { return juce::Time::getMillisecondCounter(); }

// Values from 0 up to but not including 1 draw a plain bar. Anything else, such as a negative
// value, 1 itself or NaN, draws the moving stripes.
void AppLookAndFeel::drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                                     const juce::String& textToShow) {
    juce::Path outline;
    outline.addRoundedRectangle(0.5f, 0.5f, static_cast<float>(width - 1), static_cast<float>(height - 1), kCornerSize);
    g.setColour(bar.findColour(juce::ProgressBar::backgroundColourId));
    g.fillPath(outline);

    const juce::ColourGradient gradient =
        createProgressGradient(bar.findColour(juce::ProgressBar::foregroundColourId), static_cast<float>(height));
    if (progress >= 0.0 && progress < 1.0) {
        juce::Graphics::ScopedSaveState state(g);
        g.setGradientFill(gradient);
        // Leaves one pixel on all sides for the outline: a bar 202 wide at 0.5 is filled over 100
        // pixels from x = 1. The clip is undone at the end of this block, before the text and
        // outline are drawn.
        g.reduceClipRegion(1, 1, static_cast<int>((width - 2) * progress), height - 2);
        g.fillAll();
    } else if (height > 1) {
        // Stripes one pitch wide are painted once into an image that tiles the bar, moving a pixel per 25 ms.
        const int pitch = 2 * height - 2;
        // The condition height > 1 keeps pitch at 2 or more; at a height of 1 it would be 0 and
        // this remainder a division by zero. A bar 20 high has a pitch of 38, so the pattern
        // repeats every 950 ms.
        const int phase = static_cast<int>((millisecondCounter() / 25) % static_cast<juce::uint32>(pitch));
        const float s = static_cast<float>(pitch), h = static_cast<float>(height);
        juce::Path stripes;
        // Starts left of the tile and runs past its right edge so that the tiles join without a
        // gap. With a pitch of 38 and a phase of 30 the stripes are centred at -30, 8 and 46, and
        // the last one reaches back to 27 to fill the right end. A growing phase moves them to the
        // left.
        for (float x = static_cast<float>(-phase); x < 2.0f * s; x += s) {
            stripes.startNewSubPath(x, 1.0f);
            // Half a pitch is height - 1, the same as the drop to the next point, so the stripes
            // lean at 45 degrees.
            stripes.lineTo(x + s / 2.0f, 0.0f);
            stripes.lineTo(x, h - 1.0f);
            stripes.lineTo(x - s / 2.0f, h);
            stripes.closeSubPath();
        }
        juce::Image tile(juce::Image::ARGB, pitch, height, true);
        {
            // This context is destroyed at the end of the block, so the drawing into the tile is
            // finished before the image is used as a fill.
            juce::Graphics tileGraphics(tile);
            tileGraphics.setGradientFill(gradient);
            tileGraphics.fillPath(stripes);
        }
        g.setTiledImageFill(tile, 0, 0, 0.85f);
        g.fillPath(outline);
    }

    if (textToShow.isNotEmpty()) {
        g.setColour(bar.findColour(juce::Label::textColourId).withAlpha(0.9f));
        g.setFont(font_);
        noteIfCut(textToShow, font_, width, 1, 1.0f);
        g.drawText(textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
    // Stroked last, so that neither the square-cornered fill nor the stripes cover the outline.
    g.setColour(shadeColour_);
    g.strokePath(outline, juce::PathStrokeType(1.0f));
}

// ---- tree view, group outline and table header

void AppLookAndFeel::drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                              bool isOpen, bool isMouseOver) {
    // Setting the lowest bit makes the side odd, which gives the one-pixel strokes a true middle
    // row and column. An area of 16 by 16 gives 10, then 11, and the stroke lies on row 5 of rows
    // 0 to 10.
    const int d = static_cast<int>(std::floor(std::min(area.getWidth(), area.getHeight()) * 0.65f)) | 1;
    const juce::Rectangle<int> box(static_cast<int>(area.getX() + (area.getWidth() - static_cast<float>(d)) / 2.0f),
                                   static_cast<int>(area.getY() + (area.getHeight() - static_cast<float>(d)) / 2.0f), d, d);
    drawBevelBox(g, isMouseOver, false, true, box, 0.0, fieldBackgroundColour_.withAlpha(0.4f), fieldBackgroundColour_);
    const float bx = static_cast<float>(box.getX()), by = static_cast<float>(box.getY()), fd = static_cast<float>(d);
    g.setColour(textColour_.withAlpha(0.7f));
    g.fillRect(bx + fd / 4.0f, by + (fd - 1.0f) / 2.0f, fd / 2.0f, 1.0f);
    // A closed item adds the upright stroke and shows a plus; an open one keeps the minus.
    if (!isOpen) g.fillRect(bx + (fd - 1.0f) / 2.0f, by + fd / 4.0f, 1.0f, fd / 2.0f);
}

// Draws a rounded frame with a gap in its top line for the title. The corner arcs have a diameter
// of 10, so subtracting 13 from width and height puts the right and bottom edges 3 pixels inside,
// like the left one.
void AppLookAndFeel::drawGroupComponentOutline(juce::Graphics& g, int width, int height, const juce::String& text,
                                               const juce::Justification&, juce::GroupComponent&) {
    const juce::Font font = getScaledFont(1.05f);
    const float textWidth =
        text.isEmpty() ? 0.0f : std::min(font.getStringWidthFloat(text) + 1.0f, static_cast<float>(width - 2));
    const float top = static_cast<float>(static_cast<int>(font.getAscent() - 3.0f));
    const float right = static_cast<float>(static_cast<int>(static_cast<float>(width) - 13.0f));
    const float bottom = static_cast<float>(static_cast<int>(static_cast<float>(height) - 13.0f));
    constexpr float corner = 10.0f;
    const float pi = juce::MathConstants<float>::pi;

    juce::Path outline;
    const bool withText = textWidth > 0.0f;
    // Starts just right of the title and runs clockwise, the straight sides coming from addArc
    // joining each arc to the last. The path ends at x = 8 and stays open. For a textWidth of 61
    // the title covers 11 to 72 and the gap 8 to 75, so 3 pixels are free on either side.
    if (withText) outline.startNewSubPath(14.0f + textWidth, top);
    outline.addArc(right, top, corner, corner, 0.0f, pi / 2.0f, !withText);
    outline.addArc(right, bottom, corner, corner, pi / 2.0f, pi);
    outline.addArc(3.0f, bottom, corner, corner, pi, 1.5f * pi);
    outline.addArc(3.0f, top, corner, corner, 1.5f * pi, 2.0f * pi);
    // Without a title the first arc begins the path itself, and closing it draws the whole top
    // line.
    if (!withText) outline.closeSubPath();
    g.setColour(textColour_.withAlpha(0.6f));
    g.strokePath(outline, juce::PathStrokeType(1.0f));

    if (withText) {
        g.setColour(textColour_.withAlpha(0.85f));
        g.setFont(font);
        g.drawFittedText(text, 11, 0, static_cast<int>(std::ceil(textWidth + 11.0f)) - 11,
                         static_cast<int>(std::ceil(font.getHeight())), juce::Justification::centred, 1);
    }
}

void AppLookAndFeel::drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header) {
    juce::Rectangle<int> area = header.getLocalBounds();
    g.setColour(juce::Colours::black.withAlpha(0.4f));
    // removeFromBottom also shortens area, so the light fill that follows does not cover this
    // line.
    g.fillRect(area.removeFromBottom(std::min(area.getHeight(), 1)));
    g.setColour(juce::Colours::white.withAlpha(0.6f));
    g.fillRect(area);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    // Counts visible columns only, and the index passed to getColumnPosition is one among those,
    // so hidden columns get no divider.
    for (int i = header.getNumColumns(true); --i >= 0;)
        g.fillRect(header.getColumnPosition(i).removeFromRight(1));
}

namespace {

// The header's names are drawn bold at half its height, inside a margin of 4 pixels on each side.
constexpr int kHeaderTextMargin = 4;
// Used both for measuring in tableHeaderColumnWidth and for drawing in drawTableHeaderColumn, so a
// column sized by the one fits the text drawn by the other.
juce::Font tableHeaderFont(int headerHeight) {
    return juce::Font(static_cast<float>(headerHeight) * 0.5f, juce::Font::bold);
}

}  // namespace

// A name 60.2 wide gives 61 + 8 + 1 = 70. Drawing takes off the two margins and has 62 left, so
// the name is not noted as cut. The sort arrow is not part of this width.
int AppLookAndFeel::tableHeaderColumnWidth(const juce::String& name, int headerHeight) {
    const float text = tableHeaderFont(headerHeight).getStringWidthFloat(name);
    return static_cast<int>(std::ceil(text)) + 2 * kHeaderTextMargin + 1;
}

void AppLookAndFeel::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& name,
                                           int, int width, int height, bool isMouseOver, bool isMouseDown, int flags) {
    if (isMouseDown)
        g.fillAll(juce::Colour(0x8899aadd));
    else if (isMouseOver)
        g.fillAll(juce::Colour(0x5599aadd));

    juce::Rectangle<int> area(kHeaderTextMargin, 0, std::max(width - 2 * kHeaderTextMargin, 0), std::max(height, 0));
    const bool forwards = (flags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (flags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards) {
        juce::Path arrow;
        arrow.addTriangle(0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        // The arrow takes its room from the name's area, up to half the header's height, and does
        // so before noteIfCut measures. A name that fits an unsorted column may therefore be cut
        // once the column is sorted. The arrow points up for a forwards sort and down for a
        // backwards one.
        const juce::Rectangle<float> arrowArea =
            area.removeFromRight(std::min(height / 2, area.getWidth())).toFloat().reduced(2.0f);
        g.setColour(juce::Colour(0x99000000));
        g.fillPath(arrow, arrow.getTransformToScaleToFit(arrowArea, true));
    }
    g.setColour(juce::Colours::black);
    const juce::Font font = tableHeaderFont(height);
    g.setFont(font);
    noteIfCut(name, font, area.getWidth(), 1, 1.0f);
    g.drawFittedText(name, area, juce::Justification::centredLeft, 1);
}

// ---- tooltip and call-out box

juce::TextLayout AppLookAndFeel::layoutTooltipText(const juce::String& text, juce::Colour colour,
                                                   const juce::Font& font) const {
    juce::AttributedString string;
    string.setJustification(juce::Justification::left);
    string.append(text, font, colour);
    juce::TextLayout layout;
    // Breaks the text into lines of similar length, so a long tip does not end in one short word.
    // The colour has no effect on the size, which is why getTooltipBounds can measure with black.
    layout.createLayoutWithBalancedLineLengths(string, kTooltipWidth);
    return layout;
}

juce::Rectangle<int> AppLookAndFeel::getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                                      juce::Rectangle<int> parentArea) {
    const juce::TextLayout layout = layoutTooltipText(tipText, juce::Colours::black, font_);
    // Adds 7 pixels at each side and 3 above and below. drawTooltip insets the text by the same
    // amounts, so the two must change together.
    const int w = static_cast<int>(layout.getWidth() + 14.0f);
    const int h = static_cast<int>(layout.getHeight() + 6.0f);
    // Places the tip on the side of the pointer that faces the middle of the parent area. In a
    // parent 1000 wide starting at 0, a tip 100 wide goes to 688 for a pointer at 800 and to 224
    // for one at 200. constrainedWithin then moves back what still sticks out.
    return juce::Rectangle<int>(screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin(parentArea);
}

void AppLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) {
    g.fillAll(findColour(juce::TooltipWindow::backgroundColourId));
    const juce::TextLayout layout = layoutTooltipText(text, findColour(juce::TooltipWindow::textColourId), font_);
    layout.draw(g, juce::Rectangle<float>(7.0f, 3.0f, static_cast<float>(width - 14), static_cast<float>(height - 6)));
}

void AppLookAndFeel::drawCallOutBoxBackground(juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                              juce::Image& cachedImage) {
    // The blurred shadow is costly, so it is rendered once into the caller's image and reused on
    // later paints. It is renewed only when that image is null, so the caller has to clear it when
    // the path or the size of the box changes.
    if (cachedImage.isNull()) {
        cachedImage = juce::Image(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadowGraphics(cachedImage);
        juce::DropShadow(juce::Colours::black.withAlpha(0.7f), 8, {0, 2}).drawForPath(shadowGraphics, path);
    }
    // Images are drawn with the context's current opacity, so an opaque colour is set first to
    // show the shadow at full strength.
    g.setColour(juce::Colours::black);
    g.drawImageAt(cachedImage, 0, 0);
    g.setColour(dialogBackgroundColour_);
    g.fillPath(path);
    g.setColour(brightTextColour_.withAlpha(0.2f));
    g.strokePath(path, juce::PathStrokeType(1.0f));
}

int AppLookAndFeel::getCallOutBoxBorderSize(const juce::CallOutBox&) { return 1; }

}  // namespace Veltra
