// The cursors of the render view and of the graph editor's cutter, and the small images of the tab close button
// and the search box: transparent pictures whose shapes carry a dark edge, so that they show over any image.
#include "CursorImages.h"

#include "widgets/IconRecordTable.h"

namespace iconart {

using Veltra::kCursorHotSpotX;
using Veltra::kCursorHotSpotY;

namespace {

constexpr int kIconSize = 24;
constexpr int kTabCloseSize = 16;

// Strokes the path twice, dark and wide under light and narrow, so that the shape shows on any picture.
void strokeOutlined(juce::Graphics& g, const juce::Path& path, float width) {
    g.setColour(juce::Colours::black.withAlpha(0.85f));
    g.strokePath(path, juce::PathStrokeType(width + 2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
    g.setColour(juce::Colours::white);
    g.strokePath(path, juce::PathStrokeType(width, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}

void fillOutlined(juce::Graphics& g, const juce::Path& path, juce::Colour colour) {
    g.setColour(juce::Colours::black.withAlpha(0.85f));
    g.strokePath(path, juce::PathStrokeType(2.0f));
    g.setColour(colour);
    g.fillPath(path);
}

}  // namespace

// The render view's cursors (records 65 to 71): a cross whose centre is the hot spot (6, 18), with the mark of
// the mode above and to the right of it.
juce::Image drawViewportCursor(int record) {
    juce::Image image(juce::Image::ARGB, kIconSize, kIconSize, true);
    juce::Graphics g(image);
    const float hx = static_cast<float>(kCursorHotSpotX) + 0.5f, hy = static_cast<float>(kCursorHotSpotY) + 0.5f;
    juce::Path cross;
    cross.startNewSubPath(hx - 5.0f, hy);
    cross.lineTo(hx + 5.0f, hy);
    cross.startNewSubPath(hx, hy - 5.0f);
    cross.lineTo(hx, hy + 5.0f);
    strokeOutlined(g, cross, 1.0f);
    constexpr float pi = juce::MathConstants<float>::pi;
    // The mark's box: x 12 to 23, y 0 to 11.
    juce::Path mark;
    switch (record) {
        case 65: {  // white balance: a drop, half white, half black
            mark.addEllipse(13.0f, 1.0f, 9.0f, 9.0f);
            fillOutlined(g, mark, juce::Colours::white);
            juce::Path half;
            half.addPieSegment(13.0f, 1.0f, 9.0f, 9.0f, 0.0f, pi, 0.0f);
            g.setColour(juce::Colour(0xff202020));
            g.fillPath(half);
            break;
        }
        case 66:  // film region: a frame with the holes of a film strip
        case 70: {  // render region: a frame with a rendered square inside
            mark.addRectangle(13.0f, 2.0f, 9.0f, 8.0f);
            fillOutlined(g, mark, record == 70 ? juce::Colour(0xffe0803a) : juce::Colour(0xff6fa0d8));
            g.setColour(juce::Colours::white);
            if (record == 66) {
                for (float x : {14.0f, 17.0f, 20.0f}) {
                    g.fillRect(x, 3.0f, 1.5f, 1.5f);
                    g.fillRect(x, 7.5f, 1.5f, 1.5f);
                }
            } else {
                g.fillRect(15.5f, 4.5f, 4.0f, 3.0f);
            }
            break;
        }
        case 67: {  // focus: the corners of a focus frame round a dot
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    mark.startNewSubPath(17.5f + sx * 4.5f, 5.5f + sy * 2.0f);
                    mark.lineTo(17.5f + sx * 4.5f, 5.5f + sy * 4.5f);
                    mark.lineTo(17.5f + sx * 2.0f, 5.5f + sy * 4.5f);
                }
            strokeOutlined(g, mark, 1.0f);
            juce::Path centre;
            centre.addEllipse(16.0f, 4.0f, 3.0f, 3.0f);
            fillOutlined(g, centre, juce::Colours::white);
            break;
        }
        case 68: {  // material: a shaded ball
            mark.addEllipse(13.0f, 1.0f, 9.5f, 9.5f);
            fillOutlined(g, mark, juce::Colours::white);
            g.setGradientFill(juce::ColourGradient(juce::Colours::white, 15.5f, 3.5f, juce::Colour(0xff8a5a20), 21.0f,
                                                   10.0f, true));
            g.fillPath(mark);
            break;
        }
        case 69: {  // object: a cube
            juce::Path top, left, right;
            top.addQuadrilateral(17.5f, 0.5f, 22.5f, 3.0f, 17.5f, 5.5f, 12.5f, 3.0f);
            left.addQuadrilateral(12.5f, 3.0f, 17.5f, 5.5f, 17.5f, 11.0f, 12.5f, 8.5f);
            right.addQuadrilateral(17.5f, 5.5f, 22.5f, 3.0f, 22.5f, 8.5f, 17.5f, 11.0f);
            mark.addPath(top);
            mark.addPath(left);
            mark.addPath(right);
            fillOutlined(g, mark, juce::Colours::white);
            g.setColour(juce::Colour(0xffb0b0b0));
            g.fillPath(left);
            g.setColour(juce::Colour(0xff808080));
            g.fillPath(right);
            break;
        }
        default: {  // 71, the camera's target: rings round a dot
            mark.addEllipse(13.0f, 1.0f, 9.0f, 9.0f);
            strokeOutlined(g, mark, 1.0f);
            juce::Path centre;
            centre.addEllipse(16.0f, 4.0f, 3.0f, 3.0f);
            fillOutlined(g, centre, juce::Colour(0xffe04040));
            break;
        }
    }
    return image;
}

// The graph editor's cutter (record 19): open scissors whose blade tips meet at the hot spot (1, 15).
juce::Image drawCutterCursor() {
    juce::Image image(juce::Image::ARGB, kIconSize, kIconSize, true);
    juce::Graphics g(image);
    juce::Path upper, lower;
    upper.addTriangle(1.0f, 15.0f, 12.0f, 8.5f, 13.5f, 12.0f);
    lower.addTriangle(1.0f, 16.0f, 13.5f, 19.0f, 12.0f, 22.5f);
    juce::Path both;
    both.addPath(upper);
    both.addPath(lower);
    fillOutlined(g, both, juce::Colours::white);
    juce::Path handles;
    handles.addEllipse(14.0f, 5.0f, 7.0f, 6.0f);
    handles.addEllipse(14.0f, 18.0f, 7.0f, 6.0f);
    g.setColour(juce::Colours::black.withAlpha(0.85f));
    g.strokePath(handles, juce::PathStrokeType(3.5f));
    g.setColour(juce::Colour(0xffe05040));
    g.strokePath(handles, juce::PathStrokeType(1.75f));
    return image;
}

// The close button of a graph tab (record 62): a cross, light with a dark edge, so that it shows on any tab.
juce::Image drawTabClose() {
    juce::Image image(juce::Image::ARGB, kTabCloseSize, kTabCloseSize, true);
    juce::Graphics g(image);
    const float lo = 3.5f, hi = static_cast<float>(kTabCloseSize) - 3.5f;
    juce::Path cross;
    cross.startNewSubPath(lo, lo);
    cross.lineTo(hi, hi);
    cross.startNewSubPath(hi, lo);
    cross.lineTo(lo, hi);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.strokePath(cross, juce::PathStrokeType(3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(juce::Colour(0xffe8e8e8));
    g.strokePath(cross, juce::PathStrokeType(1.75f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

// The search box's icon (record 37): a magnifying glass in a mid grey that shows on light and dark fields.
juce::Image drawSearchIcon() {
    juce::Image image(juce::Image::ARGB, kIconSize, kIconSize, true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xff9a9a9a));
    g.drawEllipse(5.0f, 5.0f, 10.0f, 10.0f, 2.0f);
    juce::Path handle;
    handle.startNewSubPath(14.0f, 14.0f);
    handle.lineTo(19.5f, 19.5f);
    g.strokePath(handle, juce::PathStrokeType(3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

// A record that nothing in the window shows: an empty transparent image, so that no stray number appears should
// one ever be shown.
juce::Image drawUnusedRecord() { return juce::Image(juce::Image::ARGB, kIconSize, kIconSize, true); }

}  // namespace iconart
