// The pictograms of the command and pane icons: simple white shapes over the icon's coloured tile, one drawing
// per icon id, all in one stroke width and on the 24-pixel grid of the tiles.
#include "CommandPictograms.h"

#include <cmath>

namespace iconart {

namespace {

// What a command or pane icon pictures, drawn in white over its tile with the strokes and fills below.
struct Pen {
    // Held by reference, so a Pen must not outlive the Graphics it draws on. It also lets the
    // const methods below draw, since their constness covers the Pen and not the Graphics.
    juce::Graphics& g;
    juce::Colour ink = juce::Colours::white;
    juce::Colour shade;  // the tile's own colour, darker: the inside of outlined shapes

    // The stroke is centred on the path and its round ends reach half a width past the end points:
    // a 1.75 line from (12, 13) to (12, 9) paints up to about y = 8.1. Leave that margin when
    // placing shapes near the edge of the grid.
    void stroke(const juce::Path& path, float width = 1.75f) const {
        g.setColour(ink);
        g.strokePath(path, juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    void fill(const juce::Path& path) const {
        g.setColour(ink);
        g.fillPath(path);
    }
    // Takes the colour for this one fill and leaves ink alone. Shapes that need an inner detail
    // call it with shade after the white body, since the detail would be covered if it came first.
    void fill(const juce::Path& path, juce::Colour colour) const {
        g.setColour(colour);
        g.fillPath(path);
    }
    void line(float x0, float y0, float x1, float y1, float width = 1.75f) const {
        juce::Path path;
        path.startNewSubPath(x0, y0);
        path.lineTo(x1, y1);
        stroke(path, width);
    }
    // The outline straddles the given rectangle by half of width on each side, whereas solid()
    // stays inside its rectangle. With the same numbers a box therefore looks slightly larger than
    // a solid.
    void box(float x, float y, float w, float h, float corner = 1.5f, float width = 1.5f) const {
        juce::Path path;
        path.addRoundedRectangle(x, y, w, h, corner);
        stroke(path, width);
    }
    void solid(float x, float y, float w, float h, float corner = 1.0f) const {
        juce::Path path;
        path.addRoundedRectangle(x, y, w, h, corner);
        fill(path);
    }
    void dot(float cx, float cy, float r) const {
        juce::Path path;
        path.addEllipse(cx - r, cy - r, 2 * r, 2 * r);
        fill(path);
    }
    void ring(float cx, float cy, float r, float width = 1.5f) const {
        juce::Path path;
        path.addEllipse(cx - r, cy - r, 2 * r, 2 * r);
        stroke(path, width);
    }
    // The tip lies at (x1, y1), so swapping the two points turns the arrow round. head is the
    // width of the head across the shaft, and its length follows from it: 5.5 wide gives 4.4 long.
    void arrow(float x0, float y0, float x1, float y1, float width = 1.75f, float head = 5.5f) const {
        juce::Path path;
        path.addArrow(juce::Line<float>(x0, y0, x1, y1), width, head, head * 0.8f);
        fill(path);
    }
    void dashedBox(float x, float y, float w, float h) const {
        // Lengths of dash and gap in turn. The count passed to drawDashedLine below must match the
        // number of entries here.
        const float dashes[] = {2.5f, 2.0f};
        g.setColour(ink);
        // The sides run clockwise, each from the corner where the one before ended. Each is dashed
        // on its own, so the pattern starts afresh with a dash at every corner.
        const juce::Line<float> sides[] = {{x, y, x + w, y}, {x + w, y, x + w, y + h}, {x + w, y + h, x, y + h},
                                           {x, y + h, x, y}};
        for (const auto& side : sides) g.drawDashedLine(side, dashes, 2, 1.5f);
    }
    // An arc of a circle from one angle to another (radians, clockwise from twelve o'clock) ending in a head.
    void curvedArrow(float cx, float cy, float r, float from, float to, float width = 1.75f) const {
        juce::Path arc;
        arc.addCentredArc(cx, cy, r, r, 0.0f, from, to, true);
        stroke(arc, width);
        // The arc's last point is where the head is attached, so it is read before anything else
        // is added to the path.
        const juce::Point<float> end = arc.getCurrentPosition();
        // Angles grow clockwise, so from and to also give the sense of rotation: a larger to turns
        // clockwise, a smaller one anticlockwise. The head then points onward along the circle in
        // that sense.
        const float direction = to > from ? 1.0f : -1.0f;
        const float tangent = to + direction * juce::MathConstants<float>::halfPi;
        // A point at angle a lies in direction (sin a, -cos a) from the centre, because y grows
        // downwards, and the tangent is a quarter turn further on. For the redo icon to is 81
        // degrees, the tangent 171, and along about (0.16, 0.99), nearly straight down.
        const juce::Point<float> along(std::sin(tangent), -std::cos(tangent));
        const juce::Point<float> tip = end + along * 3.0f;
        // Starts half a unit back inside the stroke so that no gap shows between arc and head. For
        // the redo icon the arc ends near (17.9, 12.1) and the tip lands near (18.4, 15.0).
        arrow(end.x - along.x * 0.5f, end.y - along.y * 0.5f, tip.x, tip.y, width, 5.5f);
    }

    // ---- shapes shared by several icons
    void document(float x, float y, float w, float h) const {
        juce::Path page;
        page.startNewSubPath(x, y);
        // The cut corner is 4 units whatever the page size, so w and h must both be larger than 4.
        // A page at (5, 4) that is 11 wide is cut from (12, 4) to (16, 8).
        page.lineTo(x + w - 4, y);
        page.lineTo(x + w, y + 4);
        page.lineTo(x + w, y + h);
        page.lineTo(x, y + h);
        page.closeSubPath();
        stroke(page, 1.5f);
        // These two thinner lines meet at the inner point of the cut and turn it into a folded
        // corner.
        line(x + w - 4, y, x + w - 4, y + 4, 1.2f);
        line(x + w - 4, y + 4, x + w, y + 4, 1.2f);
    }
    void folder(float y) const {
        // Only y can be chosen; the folder spans x from 4 to 21 and is 11 units high. The back is
        // left as an open line because the filled front, drawn next, takes up the rest of the
        // outline.
        juce::Path back;
        back.startNewSubPath(4.0f, y + 11);
        back.lineTo(4.0f, y);
        back.lineTo(9.0f, y);
        back.lineTo(11.0f, y + 2);
        back.lineTo(19.0f, y + 2);
        back.lineTo(19.0f, y + 4);
        stroke(back, 1.5f);
        juce::Path front;
        front.addQuadrilateral(4.0f, y + 11, 7.0f, y + 5, 21.0f, y + 5, 18.0f, y + 11);
        fill(front);
    }
    void floppy(float x, float y, float s) const {
        juce::Path body;
        body.startNewSubPath(x, y);
        body.lineTo(x + s - 3, y);
        body.lineTo(x + s, y + 3);
        body.lineTo(x + s, y + s);
        body.lineTo(x, y + s);
        body.closeSubPath();
        fill(body);
        juce::Path label, shutter;
        // The label ends 2 units above the bottom edge at any size, since 0.55 s + 0.45 s - 2 is s
        // - 2. The fixed insets need s above 8, or the shutter would have no width; at s = 14 the
        // label is 9 wide and the shutter 6.
        label.addRectangle(x + 2.5f, y + s * 0.55f, s - 5, s * 0.45f - 2);
        shutter.addRectangle(x + 3.5f, y, s - 8, s * 0.3f);
        fill(label, shade);
        fill(shutter, shade);
    }
    void scissors(float x, float y) const {
        ring(x + 3, y + 11, 2.6f);
        ring(x + 11, y + 11, 2.6f);
        // The blades mirror each other about x + 7 and cross there near y + 5.8, so each handle
        // ring belongs to the blade that points to the opposite side.
        line(x + 4.5f, y + 9, x + 11.5f, y, 1.6f);
        line(x + 9.5f, y + 9, x + 2.5f, y, 1.6f);
    }
    void copies(float x, float y) const {
        // The rear sheet is only an outline and the front one is solid, which hides the overlapped
        // corner and keeps the two apart although both are white. Together they take 13 by 15
        // units.
        box(x + 4, y, 9, 11);
        solid(x, y + 4, 9, 11);
        juce::Path inner;
        inner.addRectangle(x + 2, y + 7, 5, 1.2f);
        inner.addRectangle(x + 2, y + 10, 5, 1.2f);
        fill(inner, shade);
    }
    void grid(float x, float y, float s, int cells, bool filled = false) const {
        // cells must be at least 1, as it divides here. In the filled form the step must also
        // exceed 1.2, the gap taken from each square.
        const float step = s / static_cast<float>(cells);
        if (filled) {
            // Each square is inset by 0.6 on all sides, so neighbours are 1.2 apart. With s = 14
            // and 4 cells the step is 3.5 and the squares are 2.3 wide.
            for (int j = 0; j < cells; ++j)
                for (int i = 0; i < cells; ++i)
                    solid(x + step * static_cast<float>(i) + 0.6f, y + step * static_cast<float>(j) + 0.6f, step - 1.2f,
                          step - 1.2f, 0.5f);
            return;
        }
        box(x, y, s, s, 1.0f, 1.3f);
        // Starts at 1 and stops before cells because the box already draws the outer edges. Three
        // cells over 16 units give inner lines at about 5.3 and 10.7.
        for (int i = 1; i < cells; ++i) {
            const float o = step * static_cast<float>(i);
            line(x + o, y, x + o, y + s, 1.1f);
            line(x, y + o, x + s, y + o, 1.1f);
        }
    }
    void panes(float x, float y, float w, float h) const {
        box(x, y, w, h, 1.0f, 1.4f);
        line(x + w * 0.4f, y, x + w * 0.4f, y + h, 1.2f);
        line(x + w * 0.4f, y + h * 0.5f, x + w, y + h * 0.5f, 1.2f);
    }
    void sphere(float cx, float cy, float r, juce::Colour lit, juce::Colour dark) const {
        // A radial gradient centred up and to the left of the middle, so the ball looks lit from
        // there. For a radius of 7.5 at (12, 12) it runs from (9, 8.6) to (17.25, 18). It stays
        // set as the fill of g, so whatever is drawn next has to set its own colour, as stroke()
        // and fill() do.
        g.setGradientFill(juce::ColourGradient(lit, cx - r * 0.4f, cy - r * 0.45f, dark, cx + r * 0.7f, cy + r * 0.8f, true));
        g.fillEllipse(cx - r, cy - r, 2 * r, 2 * r);
    }
    void cube(float cx, float cy, float s) const {
        // The three faces share the corner at (cx, cy) and fill a hexagon 2 s wide and 2 s high: s
        // = 7 at (12, 12) spans 5 to 19 both ways. Falling opacity lets more of the tile through
        // on the left and right faces, which shades them without another colour.
        const float h = s * 0.5f;
        juce::Path top, left, right;
        top.addQuadrilateral(cx, cy - s, cx + s, cy - h, cx, cy, cx - s, cy - h);
        left.addQuadrilateral(cx - s, cy - h, cx, cy, cx, cy + s, cx - s, cy + h);
        right.addQuadrilateral(cx, cy, cx + s, cy - h, cx + s, cy + h, cx, cy + s);
        fill(top);
        fill(left, juce::Colours::white.withAlpha(0.75f));
        fill(right, juce::Colours::white.withAlpha(0.5f));
    }
    void camera(float x, float y) const {
        solid(x, y + 2, 14, 9, 2.0f);
        solid(x + 3, y, 4, 3, 0.5f);
        // Order matters: the shaded lens goes over the white body and the white dot over the lens.
        // Without the lens between them, dot and body would merge.
        juce::Path lens;
        lens.addEllipse(x + 4, y + 3.5f, 6, 6);
        fill(lens, shade);
        dot(x + 7, y + 6.5f, 1.4f);
    }
    void frame(float x, float y, float w, float h) const {
        box(x, y, w, h, 1.0f, 1.5f);
        juce::Path hill;
        // The foot of the hills is set one unit inside the frame, while the peaks scale with w and
        // h. In a 16 by 13 frame at (4, 5) the higher peak is near (10.4, 10.9) and the dot, up
        // and to the right of it, at (16, 8.9).
        hill.startNewSubPath(x + 1, y + h - 1);
        hill.lineTo(x + w * 0.4f, y + h * 0.45f);
        hill.lineTo(x + w * 0.65f, y + h * 0.7f);
        hill.lineTo(x + w * 0.8f, y + h * 0.55f);
        hill.lineTo(x + w - 1, y + h - 1);
        hill.closeSubPath();
        fill(hill);
        dot(x + w * 0.75f, y + h * 0.3f, 1.5f);
    }
    void lock(bool closed) const {
        solid(6, 11, 12, 9, 1.5f);
        juce::Path shackle;
        // The open shackle moves 4 units to the right and its left foot stops at 8.5, clear of the
        // body, whose top is at 11. The closed one has both feet on the body.
        const float cx = closed ? 12.0f : 16.0f;
        shackle.startNewSubPath(cx - 3.5f, closed ? 11.0f : 8.5f);
        shackle.lineTo(cx - 3.5f, 8.0f);
        // The last argument is false so that the arc continues the left leg instead of starting a
        // new sub-path. It begins at nine o'clock, where that leg ends, so the shackle is stroked
        // as one line with no break.
        shackle.addCentredArc(cx, 8.0f, 3.5f, 3.5f, 0.0f, -juce::MathConstants<float>::halfPi,
                              juce::MathConstants<float>::halfPi, false);
        shackle.lineTo(cx + 3.5f, 11.0f);
        stroke(shackle, 2.0f);
        dot(12, 15.5f, 1.3f);
    }
    void gear(float cx, float cy) const {
        juce::Path teeth;
        for (int i = 0; i < 8; ++i) {
            juce::Path tooth;
            // One tooth at twelve o'clock, turned about the centre in steps of 45 degrees. Its
            // foot is 4 units from the centre, well inside the disc of radius 5.5 added below, so
            // teeth and disc join without a seam.
            tooth.addRectangle(cx - 1.6f, cy - 8.0f, 3.2f, 4.0f);
            tooth.applyTransform(juce::AffineTransform::rotation(juce::MathConstants<float>::twoPi * static_cast<float>(i) / 8.0f, cx, cy));
            teeth.addPath(tooth);
        }
        teeth.addEllipse(cx - 5.5f, cy - 5.5f, 11, 11);
        fill(teeth);
        juce::Path hole;
        hole.addEllipse(cx - 2.2f, cy - 2.2f, 4.4f, 4.4f);
        // The hole is painted in the shade colour and not cut out, so it has to follow the fill of
        // the teeth.
        fill(hole, shade);
    }
    void bars(int filled) const {
        for (int i = 0; i < 3; ++i) {
            // The bars are 4, 8 and 12 high at x = 5, 10 and 15, and subtracting the height from
            // 19 stands them on one base line. The first filled bars are solid and the rest
            // outlined: 2 gives two solid bars and an outlined tall one.
            const float h = 4.0f + 4.0f * static_cast<float>(i);
            const float x = 5.0f + 5.0f * static_cast<float>(i);
            if (i < filled)
                solid(x, 19 - h, 3.5f, h, 0.5f);
            else
                box(x, 19 - h, 3.5f, h, 0.5f, 1.0f);
        }
    }
    void book(float x, float y) const {
        juce::Path cover;
        cover.addRoundedRectangle(x, y, 12, 14, 1.5f);
        fill(cover);
        juce::Path spine, pages;
        spine.addRectangle(x + 2, y, 1.3f, 14);
        pages.addRectangle(x + 5, y + 4, 5, 1.2f);
        pages.addRectangle(x + 5, y + 7, 5, 1.2f);
        fill(spine, shade);
        fill(pages, shade);
    }
    void trayArrow(bool down) const {
        juce::Path tray;
        // The tray is open at the top, and its floor at y = 19 leaves 3 units below the arrow,
        // which runs between 4 and 16 in either direction.
        tray.startNewSubPath(5, 14);
        tray.lineTo(5, 19);
        tray.lineTo(19, 19);
        tray.lineTo(19, 14);
        stroke(tray, 1.75f);
        if (down)
            arrow(12, 4, 12, 16, 2.0f, 7.0f);
        else
            arrow(12, 16, 12, 4, 2.0f, 7.0f);
    }
};

}  // namespace

// Returns true once an icon is drawn and false, with g untouched, for an id that has no drawing.
// tile is only used to derive the shade and is not painted here, so the tile must already be on g.
// Coordinates are fixed to the grid, so any scaling or offset has to be set on g before the call.
bool drawPictogram(juce::Graphics& g, juce::Colour tile, int iconId) {
    // Aggregate initialisation follows the order of the members, so white has to be spelled out to
    // reach shade. Reordering the fields of Pen would break this line.
    Pen p{g, juce::Colours::white, tile.darker(0.25f)};
    constexpr float pi = juce::MathConstants<float>::pi;
    switch (iconId) {
        case 0:  // animation settings: a stopwatch
            p.ring(12, 13, 6.5f);
            p.line(12, 13, 12, 9);
            p.line(12, 13, 15, 14.5f);
            p.solid(10.5f, 3.5f, 3, 2, 0.5f);
            return true;
        case 2:  // new project: a page with a plus
            p.document(5, 4, 11, 15);
            p.line(15, 16, 21, 16, 2.0f);
            p.line(18, 13, 18, 19, 2.0f);
            return true;
        case 3: p.folder(7); return true;  // open project
        case 4: p.floppy(5, 5, 14); return true;  // save project
        case 5:  // save as: a disk and a pencil
            p.floppy(3, 4, 12);
            p.line(12, 20, 20, 12, 3.0f);
            return true;
        case 6: p.gear(12, 12); return true;  // preferences
        case 7: p.scissors(5, 6); return true;  // cut
        case 8: p.copies(5, 4); return true;  // copy
        case 9:  // paste: a clipboard
            p.box(6, 5, 12, 15, 1.5f);
            p.solid(9, 3.5f, 6, 3.5f, 1.0f);
            p.line(9, 11, 15, 11, 1.3f);
            p.line(9, 14, 15, 14, 1.3f);
            return true;
        // Undo and redo use the same arc mirrored about x = 12: the signs of both angles are
        // swapped, which also reverses the direction of the head.
        case 10: p.curvedArrow(12, 13, 6, pi * 0.75f, -pi * 0.45f); return true;  // undo
        case 11: p.curvedArrow(12, 13, 6, -pi * 0.75f, pi * 0.45f); return true;  // redo
        case 12:  // script editor: code brackets
            p.line(9, 7, 4.5f, 12);
            p.line(4.5f, 12, 9, 17);
            p.line(15, 7, 19.5f, 12);
            p.line(19.5f, 12, 15, 17);
            p.line(13.5f, 6, 10.5f, 18, 1.5f);
            return true;
        case 13:  // online manual: a book with a question mark
            p.book(6, 5);
            return true;
        case 14:  // licence: a page with a seal
            p.document(5, 3, 12, 16);
            p.line(8, 8, 13, 8, 1.2f);
            p.line(8, 11, 13, 11, 1.2f);
            p.dot(15, 16, 3.2f);
            return true;
        case 15:  // log window: lines of text in a pane
            p.box(4, 5, 16, 14, 1.5f);
            // The middle line is shorter so that the rows look like text. The exact comparison
            // works because y is copied from the same literal.
            for (float y : {9.0f, 12.0f, 15.0f}) p.line(7, y, y == 12.0f ? 14.0f : 17.0f, y, 1.3f);
            return true;
        case 16:  // collapse all: chevrons pointing up
            p.line(6, 12, 12, 7, 2.0f);
            p.line(12, 7, 18, 12, 2.0f);
            p.line(6, 18, 12, 13, 2.0f);
            p.line(12, 13, 18, 18, 2.0f);
            return true;
        case 17:  // expand all: chevrons pointing down
            p.line(6, 6, 12, 11, 2.0f);
            p.line(12, 11, 18, 6, 2.0f);
            p.line(6, 12, 12, 17, 2.0f);
            p.line(12, 17, 18, 12, 2.0f);
            return true;
        case 18:  // reset workspace: panes and a circling arrow
            p.panes(3, 4, 13, 11);
            p.curvedArrow(16, 16, 4, -pi * 0.9f, pi * 0.4f, 1.5f);
            return true;
        case 19:  // save layout: panes and an arrow into them
            p.panes(3, 7, 14, 13);
            p.arrow(19, 2, 19, 12, 2.0f, 5.5f);
            return true;
        case 20: {  // save default layout: panes and a star
            p.panes(3, 7, 14, 13);
            juce::Path star;
            // Five points with an inner radius of 2 and an outer one of 5. Centred at x = 18.5 it
            // stays within 23.5, just inside the grid.
            star.addStar({18.5f, 6.5f}, 5, 2.0f, 5.0f);
            p.fill(star);
            return true;
        }
        case 21:  // load layout: panes and an arrow out of them
            p.panes(3, 7, 14, 13);
            // The same shaft as in save layout with its ends swapped; the direction of the arrow
            // is all that tells the two icons apart.
            p.arrow(19, 12, 19, 2, 2.0f, 5.5f);
            return true;
        case 22:  // rescan layout folder: a folder and a circling arrow
            p.folder(9);
            p.curvedArrow(17, 7, 3.5f, -pi * 0.8f, pi * 0.5f, 1.5f);
            return true;
        case 26:  // a command: a prompt
            p.line(5, 8, 10, 12, 2.0f);
            p.line(10, 12, 5, 16, 2.0f);
            p.line(12, 17, 19, 17, 2.0f);
            return true;
        case 27: p.frame(4, 5, 16, 13); return true;  // render target: the picture it renders
        case 28: p.camera(5, 6); return true;  // camera
        case 29:  // film settings: a strip of film
            p.solid(4, 5, 16, 14, 1.0f);
            // Each pass adds one hole to the upper and one to the lower edge of the strip. They
            // are filled with the shade over the white body, as is the picture area between the
            // two rows.
            for (float x : {5.5f, 9.5f, 13.5f, 17.0f}) {
                juce::Path holes;
                holes.addRectangle(x, 6.2f, 1.8f, 1.8f);
                holes.addRectangle(x, 16.0f, 1.8f, 1.8f);
                p.fill(holes, p.shade);
            }
            p.g.setColour(p.shade);
            p.g.fillRect(6.0f, 9.5f, 12.0f, 5.0f);
            return true;
        case 30:  // environment: the sun over the horizon
            p.line(4, 17, 20, 17);
            p.dot(12, 14, 3.5f);
            for (int i = 0; i < 5; ++i) {
                // Here angles run anticlockwise from three o'clock, unlike those of curvedArrow,
                // hence the cosine for x and the subtracted sine for y. The five rays cover 0 to
                // 180 degrees, so none falls below the horizon: i = 2 goes straight up from (12,
                // 8.5) to (12, 6).
                const float t = pi * 0.25f * static_cast<float>(i);
                p.line(12 + std::cos(t) * 5.5f, 14 - std::sin(t) * 5.5f, 12 + std::cos(t) * 8.0f, 14 - std::sin(t) * 8.0f, 1.4f);
            }
            return true;
        case 31: {  // visible environment: an eye
            juce::Path eye;
            eye.startNewSubPath(3, 12);
            // A quadratic curve reaches only halfway to its control point, so controls at y = 3
            // and y = 21 give lids at 7.5 and 16.5. The iris, from 8.5 to 15.5, just fits between
            // them.
            eye.quadraticTo(12, 3, 21, 12);
            eye.quadraticTo(12, 21, 3, 12);
            eye.closeSubPath();
            p.fill(eye);
            juce::Path iris;
            iris.addEllipse(8.5f, 8.5f, 7, 7);
            p.fill(iris, p.shade);
            p.dot(12, 12, 1.5f);
            return true;
        }
        case 32: {  // imager: a tone curve
            p.box(4, 4, 16, 16, 1.5f, 1.3f);
            juce::Path curve;
            curve.startNewSubPath(5, 19);
            // Each control point is level with its own end of the curve, so the line leaves and
            // arrives horizontally and forms an S.
            curve.cubicTo(11, 19, 11, 5, 19, 5);
            p.stroke(curve, 1.75f);
            return true;
        }
        case 33: {  // post-processing: a glare
            juce::Path star;
            star.addStar({12, 12}, 4, 2.0f, 8.5f);
            p.fill(star);
            juce::Path small;
            small.addStar({18, 6}, 4, 0.8f, 3.0f);
            p.fill(small);
            return true;
        }
        case 34:  // kernel: a chip
            p.solid(7, 7, 10, 10, 1.5f);
            // One offset serves all four sides: each pass draws a pin above, below, left and right
            // of the body, whose edges are at 7 and 17.
            for (float o : {9.0f, 12.0f, 15.0f}) {
                p.line(o, 4, o, 7, 1.3f);
                p.line(o, 17, o, 20, 1.3f);
                p.line(4, o, 7, o, 1.3f);
                p.line(17, o, 20, o, 1.3f);
            }
            return true;
        case 35: case 103: case 114: p.cube(12, 12, 7); return true;  // geometry, object pick, render geometry
        case 36:  // render passes: a stack of images
            // Drawn from back to front, each image 2 units left of and 3 below the one before. The
            // solid one comes last to cover the corners behind it.
            p.box(8, 4, 12, 10, 1.0f, 1.3f);
            p.box(6, 7, 12, 10, 1.0f, 1.3f);
            p.solid(4, 10, 12, 10, 1.0f);
            return true;
        case 37: {  // render layers: stacked sheets seen from the side
            // Counts down so that the filled top sheet, at y = 8, is drawn last and covers the
            // outline beneath it. The sheets are 8 high but only 4 apart, so neighbours overlap by
            // half.
            for (int i = 2; i >= 0; --i) {
                juce::Path sheet;
                const float y = 8.0f + 4.0f * static_cast<float>(i);
                sheet.addQuadrilateral(12, y - 4, 20, y, 12, y + 4, 4, y);
                if (i == 0)
                    p.fill(sheet);
                else
                    p.stroke(sheet, 1.3f);
            }
            return true;
        }
        case 102: case 115:  // material pick, render materials: a material ball
            p.sphere(12, 12, 7.5f, juce::Colours::white, juce::Colour(0xff5a4020));
            return true;
        case 104: case 123:  // target pick, recentre: target rings
            p.ring(12, 12, 7);
            p.ring(12, 12, 3.5f);
            p.dot(12, 12, 1.3f);
            return true;
        case 105:  // focus pick: the corners of a focus frame round a point
            // The signs pick one of the four corners, and the two legs run from it halfway to the
            // middle of the sides. With both at -1 the corner is (5, 5) and the legs end at (8.5,
            // 5) and (5, 8.5).
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    p.line(12 + sx * 7, 12 + sy * 7, 12 + sx * 3.5f, 12 + sy * 7);
                    p.line(12 + sx * 7, 12 + sy * 7, 12 + sx * 7, 12 + sy * 3.5f);
                }
            p.dot(12, 12, 2.0f);
            return true;
        case 106: {  // white balance: a pipette
            p.line(7, 17, 15, 9, 3.0f);
            juce::Path bulb;
            bulb.addRoundedRectangle(13.5f, 3.5f, 7, 5, 2.5f);
            // (17, 6) is the centre of the bulb, so it turns in place. A turn of 45 degrees sets
            // it across the barrel, which rises at 45 degrees the other way.
            bulb.applyTransform(juce::AffineTransform::rotation(pi * 0.25f, 17, 6));
            p.fill(bulb);
            p.dot(5.5f, 18.5f, 1.5f);
            return true;
        }
        case 107: p.dashedBox(5, 6, 14, 12); p.solid(9, 10, 6, 4, 0.5f); return true;  // render region
        case 108:  // outliner: a tree
            p.line(6, 5, 6, 18, 1.4f);
            // Bars are centred on their branches, and the trunk ends at 18, level with the last
            // branch.
            for (float y : {8.0f, 13.0f, 18.0f}) {
                p.line(6, y, 10, y, 1.4f);
                p.solid(11, y - 1.5f, 8, 3, 1.0f);
            }
            return true;
        case 109: p.solid(6.5f, 6.5f, 11, 11, 1.5f); return true;  // stop
        case 110: p.curvedArrow(12, 12, 6.5f, -pi * 0.85f, pi * 0.6f, 2.0f); return true;  // restart
        case 111: p.solid(7, 6, 3.5f, 12, 1.0f); p.solid(13.5f, 6, 3.5f, 12, 1.0f); return true;  // pause
        case 112: {  // continue: play
            juce::Path play;
            play.addTriangle(8, 5.5f, 8, 18.5f, 19, 12);
            p.fill(play);
            return true;
        }
        case 113: case 135: p.trayArrow(true); return true;  // save the render, save the log
        case 116: p.frame(4, 5, 16, 13); return true;  // render render targets
        case 117:  // render textures: a checker
            p.grid(5, 5, 14, 4);
            // Odd rows start one cell further in, which makes the checker: row 1 fills the cells
            // at x = 8.5 and 15.5. The 3.5 is the 14 units of the grid over its 4 cells, so these
            // numbers must change along with the grid call; the square corners let the cells meet.
            for (int j = 0; j < 4; ++j)
                for (int i = (j % 2); i < 4; i += 2) p.solid(5 + 3.5f * static_cast<float>(i), 5 + 3.5f * static_cast<float>(j), 3.5f, 3.5f, 0.0f);
            return true;
        case 118:  // rearrange recursively: nested boxes in rows
            p.solid(4, 5, 6, 4, 1.0f);
            p.solid(14, 5, 6, 4, 1.0f);
            p.box(8, 14, 9, 6, 1.0f, 1.2f);
            p.solid(10, 16, 5, 2, 0.5f);
            p.line(7, 9, 11, 14, 1.2f);
            p.line(17, 9, 14, 14, 1.2f);
            return true;
        case 119:  // rearrange: boxes in rows joined by wires
            p.solid(4, 5, 6, 4, 1.0f);
            p.solid(14, 5, 6, 4, 1.0f);
            p.solid(9, 15, 6, 4, 1.0f);
            p.line(7, 9, 11, 15, 1.2f);
            p.line(17, 9, 13, 15, 1.2f);
            return true;
        case 120: case 153: p.grid(4, 4, 16, 3); return true;  // snap grid, show grid
        case 121: p.lock(true); return true;  // controls locked
        case 155: p.lock(false); return true;  // controls unlocked
        case 122:  // maximise: arrows to the corners
            p.arrow(10, 10, 5, 5, 1.6f, 5.0f);
            p.arrow(14, 14, 19, 19, 1.6f, 5.0f);
            p.arrow(14, 10, 19, 5, 1.6f, 5.0f);
            p.arrow(10, 14, 5, 19, 1.6f, 5.0f);
            return true;
        case 124:  // export passes: a stack of images and an arrow out
            p.box(6, 4, 10, 8, 1.0f, 1.3f);
            p.solid(4, 8, 10, 8, 1.0f);
            p.arrow(12, 18, 21, 18, 2.0f, 5.5f);
            return true;
        case 125: p.frame(4, 5, 16, 14); return true;  // background image
        case 126: p.sphere(12, 12, 7.5f, juce::Colour(0xffe8e8e8), juce::Colour(0xff404040)); return true;  // clay
        case 127: p.sphere(12, 12, 7.5f, juce::Colour(0xfff0c8a0), juce::Colour(0xff603018)); return true;  // coloured clay
        case 128: {  // normal rendering: a shaded ball with a highlight
            p.sphere(12, 12, 7.5f, juce::Colour(0xff9fd0ff), juce::Colour(0xff102850));
            // Drawn after the ball, whose gradient would otherwise cover it; this highlight also
            // sets the icon apart from the two clay balls.
            p.dot(9.5f, 9.0f, 1.6f);
            return true;
        }
        case 129: case 134: p.copies(5, 4); return true;  // copy the render, copy the log
        case 130:  // reset camera: a camera and a circling arrow
            p.camera(3, 3);
            p.curvedArrow(15, 16, 4, -pi * 0.9f, pi * 0.4f, 1.5f);
            return true;
        case 131:  // preset camera: a camera over a list
            p.camera(5, 3);
            p.line(6, 17, 18, 17, 1.4f);
            p.line(6, 20, 14, 20, 1.4f);
            return true;
        case 132:  // film region: a dashed frame over a film strip's holes
            p.dashedBox(5, 7, 14, 10);
            // The holes lie at 3.5 to 5.3 and 19 to 20.8, outside the dashed frame, which spans 7
            // to 17.
            for (float x : {6.0f, 10.0f, 14.0f, 18.0f}) {
                p.solid(x - 0.8f, 3.5f, 1.8f, 1.8f, 0.3f);
                p.solid(x - 0.8f, 19.0f, 1.8f, 1.8f, 0.3f);
            }
            return true;
        case 133: {  // clear: a bin
            p.line(5, 7, 19, 7);
            p.solid(10, 4, 4, 2, 0.5f);
            juce::Path bin;
            // The sides taper towards the bottom and the path stays open at the top, where the lid
            // drawn above spans it.
            bin.startNewSubPath(7, 8);
            bin.lineTo(8, 19.5f);
            bin.lineTo(16, 19.5f);
            bin.lineTo(17, 8);
            p.stroke(bin, 1.5f);
            p.line(10.5f, 10, 10.5f, 17, 1.2f);
            p.line(13.5f, 10, 13.5f, 17, 1.2f);
            return true;
        }
        case 136:  // customise the toolbar: sliders
            for (int i = 0; i < 3; ++i) {
                const float y = 7.0f + 5.0f * static_cast<float>(i);
                p.line(5, y, 19, y, 1.3f);
                p.solid(i == 1 ? 13.0f : 7.0f + 3.0f * static_cast<float>(i), y - 2.0f, 3.0f, 4.0f, 0.8f);
            }
            return true;
        case 137: {  // graph editor: two nodes and a wire
            p.solid(3, 5, 8, 6, 1.5f);
            p.solid(13, 13, 8, 6, 1.5f);
            juce::Path wire;
            wire.startNewSubPath(7, 11);
            // The control points sit straight below the start and straight above the end, so the
            // wire leaves the first node downwards and enters the second from above. Its ends are
            // the middle of the one's lower edge and of the other's upper edge.
            wire.cubicTo(7, 16, 17, 8, 17, 13);
            p.stroke(wire, 1.5f);
            return true;
        }
        case 138:  // node inspector: rows of values with slider fills
            p.box(4, 4, 16, 16, 1.5f, 1.3f);
            for (int i = 0; i < 3; ++i) {
                const float y = 7.0f + 4.5f * static_cast<float>(i);
                p.solid(7, y, 4, 2.2f, 0.5f);
                p.solid(12.5f, y, i == 1 ? 3.0f : 5.0f, 2.2f, 0.5f);
            }
            return true;
        case 139: {  // render priority: a gauge
            juce::Path dial;
            // With 0 at twelve o'clock the dial runs from -108 to 108 degrees and stays open at
            // the bottom. The needle is about 6.7 long, which keeps its tip inside the radius of
            // 7.5.
            dial.addCentredArc(12, 14, 7.5f, 7.5f, 0.0f, -pi * 0.6f, pi * 0.6f, true);
            p.stroke(dial, 1.75f);
            p.line(12, 14, 16.5f, 9.0f, 2.0f);
            p.dot(12, 14, 2.0f);
            return true;
        }
        case 140: p.bars(3); return true;  // high priority
        case 141: p.bars(2); return true;  // medium priority
        case 142: p.bars(1); return true;  // low priority
        case 143:  // render viewport: a monitor showing a picture
            p.frame(3, 4, 18, 13);
            p.line(9, 20, 15, 20, 1.6f);
            p.line(12, 17, 12, 20, 1.4f);
            return true;
        case 147: p.grid(6, 6, 12, 1, true); return true;  // no sub-sampling
        case 148: p.grid(6, 6, 12, 2, true); return true;  // 2 x 2
        // Two units larger than the icons for one and four squares: at 12 units a 4 by 4 grid
        // would leave squares of only 1.8, while 14 gives 2.3.
        case 149: p.grid(5, 5, 14, 4, true); return true;  // 4 x 4
        case 150:  // resolution lock: a frame with arrows to its edges
            p.box(4, 6, 16, 12, 1.0f, 1.3f);
            // Both arrows start 2 units from the centre and stop 1.5 short of the frame, so the
            // heads stay distinct from its outline.
            p.arrow(10, 12, 5.5f, 12, 1.4f, 4.5f);
            p.arrow(14, 12, 18.5f, 12, 1.4f, 4.5f);
            return true;
        case 151:  // API documentation: a book with code brackets
            p.book(4, 5);
            p.line(19, 8, 16, 11, 1.5f);
            p.line(16, 11, 19, 14, 1.5f);
            return true;
        // Ids with no case above end here before anything is drawn, so the caller can still put
        // something else on the tile. A new icon needs its own case that returns true.
        default: return false;
    }
}

}  // namespace iconart
