// Draws the images of the resource data file's records 0 to 154 into PNG files "record-NNN.png" of a folder:
// each icon record shows what the icons made from it stand for (IconRecordTable.h), records 30, 36 and 59 are
// the badges drawn over node icons, record 128 is the splash image, records 52 to 57 and 63 the small toggles of
// the node inspector, 50 and 60 the gradient editor's buttons, 38 to 40, 75, 76 and 107 the buttons and overlays
// of its inline preview, 31, 51, 61, 97 and 133 the buttons of its file-backed editors, 4, 5 and 20 the list
// buttons of the file animation dialog, 65 to 71 the render view's cursors and 19 the graph editor's cutter, 62
// the tab close button and 37 the search box's icon; the command and pane icons are pictograms over coloured
// tiles, and the records nothing shows are left empty.
//
//     make_icon_records <DejaVuSans.ttf> <DejaVuSans-Bold.ttf> <output folder>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "CommandPictograms.h"
#include "CursorImages.h"
#include "widgets/IconRecordTable.h"

namespace {

using Veltra::IconRecord;
using Veltra::kIconRecords;

constexpr int kIconSize = 24;
constexpr int kBadgeSize = 10;
constexpr int kSplashWidth = 640, kSplashHeight = 400;
// The images of the tab close button and the search box.
constexpr int kTabCloseRecord = 62, kSearchIconRecord = 37;

struct Fonts {
    juce::Typeface::Ptr sans, bold;
};

// What an icon id stands for: the colour of its tile and a short mark, drawn when it has no pictogram.
struct IconArt {
    const char* mark;
    juce::uint32 colour;
};

// The icons of the commands and the panes; every other id is a node icon of its own hue.
const std::map<int, IconArt>& iconArt() {
    static const std::map<int, IconArt> art{
        {0, {"\xe2\x97\x8f", 0xff6d7f8f}},   {1, {"\xe2\x97\x86", 0xff7f6d8f}},   {2, {"N", 0xff4f8f5f}},
        {3, {"O", 0xff4f6f9f}},              {4, {"S", 0xff3f7faf}},              {5, {"S+", 0xff3f6f9f}},
        {6, {"\xe2\x9a\x99", 0xff707070}},   {7, {"\xe2\x9c\x82", 0xff9f5f4f}},   {8, {"Cp", 0xff5f7f9f}},
        {9, {"Ps", 0xff5f8f7f}},   {10, {"\xe2\x86\xb6", 0xff8f7f4f}},  {11, {"\xe2\x86\xb7", 0xff8f7f4f}},
        {12, {"{}", 0xff6f5f9f}},            {13, {"?", 0xff4f7fbf}},             {14, {"\xc2\xa7", 0xff7f7f6f}},
        {15, {"\xe2\x89\xa1", 0xff5f6f7f}},  {16, {"\xe2\x96\xb4", 0xff6f6f6f}},  {17, {"\xe2\x96\xbe", 0xff6f6f6f}},
        {18, {"\xe2\x8a\x9e", 0xff5f7f6f}},  {19, {"\xe2\x8a\x9e", 0xff3f7faf}},  {20, {"\xe2\x8a\x9e", 0xff7f5f3f}},
        {21, {"\xe2\x8a\x9e", 0xff4f6f9f}},  {22, {"\xe2\x9f\xb3", 0xff5f7f6f}},  {26, {"\xe2\x96\xb6", 0xff5a6e82}},
        {27, {"RT", 0xff8f4f4f}},            {28, {"Ca", 0xff4f6f8f}},            {29, {"Fi", 0xff6f8f4f}},
        {30, {"En", 0xff4f8f8f}},            {31, {"VE", 0xff3f7f7f}},            {32, {"Im", 0xff8f6f3f}},
        {33, {"PP", 0xff7f4f7f}},            {34, {"K", 0xff8f5f5f}},             {35, {"G", 0xff5f8f5f}},
        {36, {"RP", 0xff6f6f9f}},            {37, {"RL", 0xff5f5f8f}},            {102, {"M", 0xff9f6f3f}},
        {103, {"Ob", 0xff6f9f3f}},           {104, {"\xe2\x8a\x95", 0xff3f8f9f}}, {105, {"\xe2\x97\x8e", 0xff9f9f3f}},
        {106, {"W", 0xff7a7a7a}},            {107, {"\xe2\xac\x9a", 0xff8f4f8f}}, {108, {"\xe2\x98\xb0", 0xff5f7f5f}},
        {109, {"\xe2\x96\xa0", 0xffaf3f3f}}, {110, {"\xe2\x86\xbb", 0xff3f9f5f}}, {111, {"\xe2\x80\x96", 0xffaf8f3f}},
        {112, {"\xe2\x96\xb6", 0xff3f9f3f}}, {113, {"\xe2\x86\x93", 0xff3f6faf}}, {114, {"\xe2\x96\xb2", 0xff5f8f5f}},
        {115, {"\xe2\x97\x90", 0xff8f5f8f}}, {116, {"\xe2\x97\x89", 0xff8f4f4f}}, {117, {"\xe2\x96\xa6", 0xff8f8f4f}},
        {118, {"\xe2\x87\xb6", 0xff5f6f8f}}, {119, {"\xe2\x87\x89", 0xff5f6f8f}}, {120, {"#", 0xff5f8f8f}},
        {121, {"\xe2\x97\xbc", 0xffaf5f3f}}, {122, {"\xe2\x96\xa1", 0xff6f6f7f}}, {123, {"\xe2\x8a\x99", 0xff4f7f9f}},
        {124, {"\xe2\x87\xb6", 0xff3f7f5f}}, {125, {"\xe2\x96\xa8", 0xff6f6f5f}}, {126, {"\xe2\x97\x8f", 0xff9a9a9a}},
        {127, {"\xe2\x97\x8f", 0xffb0704a}}, {128, {"\xe2\x97\x8b", 0xff4f7faf}}, {129, {"Cp", 0xff4f8f6f}},
        {130, {"\xe2\x86\xba", 0xff4f6f8f}}, {131, {"\xe2\x98\x85", 0xff6f5f8f}}, {132, {"\xe2\xac\x9a", 0xff4f8f4f}},
        {133, {"\xe2\x9c\x95", 0xff8f4f4f}}, {134, {"Cp", 0xff5f6f7f}}, {135, {"\xe2\x86\x93", 0xff5f6f7f}},
        {136, {"\xe2\x9a\x92", 0xff6f6f6f}}, {137, {"\xe2\x97\x87", 0xff5f6f9f}}, {138, {"i", 0xff5f8f6f}},
        {139, {"P", 0xff8f6f4f}},            {140, {"P\xe2\x86\x91", 0xffaf4f3f}}, {141, {"P", 0xff9f8f3f}},
        {142, {"P\xe2\x86\x93", 0xff3f8f4f}}, {143, {"\xe2\x96\xa3", 0xff4f6f9f}}, {147, {"1", 0xff4f7f8f}},
        {148, {"2", 0xff4f7f8f}},            {149, {"4", 0xff4f7f8f}},            {150, {"\xe2\x87\xb1", 0xff6f7f4f}},
        {151, {"API", 0xff4f6f9f}},          {153, {"\xe2\x96\xa6", 0xff4f6f6f}}, {155, {"\xe2\x97\xbb", 0xff5f8f5f}},
    };
    return art;
}

juce::Font fontOf(const juce::Typeface::Ptr& typeface, float height) {
    juce::Font font(typeface);
    font.setHeight(height);
    return font;
}

// A tile of the colour with the mark centred in white, shrunk until it fits.
juce::Image drawTile(const Fonts& fonts, juce::Colour colour, const juce::String& mark) {
    juce::Image image(juce::Image::ARGB, kIconSize, kIconSize, true);
    juce::Graphics g(image);
    const juce::Rectangle<float> area(1.0f, 1.0f, kIconSize - 2.0f, kIconSize - 2.0f);
    g.setGradientFill(juce::ColourGradient(colour.brighter(0.35f), 0.0f, 0.0f, colour.darker(0.3f), 0.0f,
                                           static_cast<float>(kIconSize), false));
    g.fillRoundedRectangle(area, 4.0f);
    g.setColour(colour.darker(0.6f));
    g.drawRoundedRectangle(area.reduced(0.5f), 4.0f, 1.0f);
    float height = mark.length() > 2 ? 10.0f : 15.0f;
    juce::Font font = fontOf(fonts.bold, height);
    while (font.getStringWidthFloat(mark) > kIconSize - 5.0f && height > 6.0f) font = fontOf(fonts.bold, --height);
    g.setColour(juce::Colours::white);
    g.setFont(font);
    g.drawText(mark, image.getBounds(), juce::Justification::centred, false);
    return image;
}

// A node icon: a tile of the id's own hue with a small pin on each side.
juce::Image drawNodeIcon(const Fonts& fonts, int iconId) {
    const juce::Colour colour = juce::Colour::fromHSV(static_cast<float>((iconId * 37) % 158) / 158.0f, 0.45f, 0.6f, 1.0f);
    juce::Image image = drawTile(fonts, colour, juce::String());
    juce::Graphics g(image);
    g.setColour(juce::Colours::white.withAlpha(0.85f));
    g.fillRoundedRectangle(6.0f, 7.0f, 12.0f, 10.0f, 2.0f);
    g.setColour(colour.darker(0.5f));
    g.fillEllipse(3.0f, 10.0f, 4.0f, 4.0f);
    g.fillEllipse(17.0f, 10.0f, 4.0f, 4.0f);
    return image;
}

// The badges: marks in the top-left corner of node icons.
juce::Image drawBadge(int record) {
    juce::Image image(juce::Image::ARGB, kBadgeSize, kBadgeSize, true);
    juce::Graphics g(image);
    const juce::Rectangle<float> area(0.5f, 0.5f, kBadgeSize - 1.0f, kBadgeSize - 1.0f);
    juce::Path shape;
    if (record == 30) {
        shape.addTriangle(0.5f, 0.5f, kBadgeSize - 0.5f, 0.5f, 0.5f, kBadgeSize - 0.5f);
        g.setColour(juce::Colour(0xff3d8bd9));
    } else if (record == 36) {
        shape.addRoundedRectangle(area, 2.0f);
        g.setColour(juce::Colour(0xffe08a2e));
    } else {
        shape.addEllipse(area);
        g.setColour(juce::Colour(0xff4cbf62));
    }
    g.fillPath(shape);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.strokePath(shape, juce::PathStrokeType(1.0f));
    return image;
}

// The splash image: the product name and version over a lit sphere.
juce::Image drawSplash(const Fonts& fonts) {
    juce::Image image(juce::Image::RGB, kSplashWidth, kSplashHeight, true);
    juce::Graphics g(image);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff1c2733), 0.0f, 0.0f, juce::Colour(0xff07090c), 0.0f,
                                           static_cast<float>(kSplashHeight), false));
    g.fillAll();
    juce::ColourGradient sphere(juce::Colour(0xfff2d49b), 410.0f, 120.0f, juce::Colour(0xff3a2410), 520.0f, 290.0f,
                                true);
    g.setGradientFill(sphere);
    g.fillEllipse(380.0f, 90.0f, 200.0f, 200.0f);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillEllipse(390.0f, 300.0f, 180.0f, 24.0f);
    g.setColour(juce::Colours::white);
    g.setFont(fontOf(fonts.bold, 48.0f));
    g.drawText("VeltraRender", 40, 130, 360, 60, juce::Justification::centredLeft, false);
    g.setColour(juce::Colour(0xffb8c4d0));
    g.setFont(fontOf(fonts.sans, 22.0f));
    g.drawText("Version 3.04", 44, 190, 300, 30, juce::Justification::centredLeft, false);
    g.setFont(fontOf(fonts.sans, 13.0f));
    g.drawText(juce::String::fromUTF8("Loading\xe2\x80\xa6"), 44, kSplashHeight - 44, 300, 20, juce::Justification::centredLeft, false);
    return image;
}

// The small toggles of the node inspector's rows: 52 and 54 the linear and logarithmic distribution, 53 the
// closed lock and 63 the open one, 55 the inputs side of a graph, 56 and 57 its outputs side (reached through a
// pin, or selected).
juce::Image drawInspectorToggle(const Fonts& fonts, int record) {
    const bool on = record == 54 || record == 56 || record == 57;
    const juce::Colour tile = record == 57 ? juce::Colour(0xff3f8f5f) : on ? juce::Colour(0xff3f6faf)
                                                                            : juce::Colour(0xff5c5c5c);
    juce::Image image = drawTile(fonts, tile, juce::String());
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    juce::Path mark;
    const juce::PathStrokeType stroke(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    if (record == 52 || record == 54) {
        mark.startNewSubPath(5.0f, 19.0f);
        if (record == 52) {
            mark.lineTo(19.0f, 5.0f);
        } else {
            for (int step = 1; step <= 14; ++step) {
                const float x = 5.0f + static_cast<float>(step);
                mark.lineTo(x, 19.0f - 14.0f * std::log1p(static_cast<float>(step)) / std::log1p(14.0f));
            }
        }
        g.strokePath(mark, stroke);
    } else if (record == 53) {
        g.fillRoundedRectangle(6.0f, 11.0f, 12.0f, 9.0f, 1.5f);
        mark.addCentredArc(12.0f, 11.0f, 4.0f, 5.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                           juce::MathConstants<float>::halfPi, true);
        g.strokePath(mark, stroke);
    } else if (record == 63) {
        // The shackle lifted and swung open.
        g.fillRoundedRectangle(6.0f, 11.0f, 12.0f, 9.0f, 1.5f);
        mark.addCentredArc(16.0f, 8.0f, 4.0f, 5.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                           juce::MathConstants<float>::halfPi, true);
        g.strokePath(mark, stroke);
    } else {
        // An arrow into the graph's top (inputs) or out of its bottom (outputs), over the graph's box.
        g.drawRoundedRectangle(6.0f, 8.0f, 12.0f, 8.0f, 1.5f, 1.5f);
        const bool up = record == 55;
        mark.addArrow(juce::Line<float>(12.0f, up ? 8.0f : 15.0f, 12.0f, up ? 2.5f : 21.5f), 2.0f, 6.0f, 4.0f);
        g.fillPath(mark);
    }
    return image;
}

// The inline node preview's images: 38 flat 2D, 39 2D with alpha, 40 on a sphere, 75 the settings button,
// 76 the busy overlay (an hourglass) and 107 the failure overlay (a red cross).
juce::Image drawPreviewRecord(const Fonts& fonts, int record) {
    if (record == 76 || record == 107) {
        juce::Image image(juce::Image::ARGB, kIconSize, kIconSize, true);
        juce::Graphics g(image);
        g.setColour(juce::Colours::black.withAlpha(0.55f));
        g.fillEllipse(1.0f, 1.0f, kIconSize - 2.0f, kIconSize - 2.0f);
        juce::Path mark;
        if (record == 76) {
            mark.addTriangle(7.0f, 5.0f, 17.0f, 5.0f, 12.0f, 12.0f);
            mark.addTriangle(12.0f, 12.0f, 7.0f, 19.0f, 17.0f, 19.0f);
            g.setColour(juce::Colour(0xffe0c060));
            g.fillPath(mark);
        } else {
            mark.startNewSubPath(7.0f, 7.0f);
            mark.lineTo(17.0f, 17.0f);
            mark.startNewSubPath(17.0f, 7.0f);
            mark.lineTo(7.0f, 17.0f);
            g.setColour(juce::Colour(0xffe04040));
            g.strokePath(mark, juce::PathStrokeType(3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        return image;
    }
    if (record == 75) return drawTile(fonts, juce::Colour(0xff5c5c5c), juce::String::fromUTF8("\xe2\x9a\x99"));
    juce::Image image = drawTile(fonts, juce::Colour(0xff4f6f8f), juce::String());
    juce::Graphics g(image);
    if (record == 40) {
        g.setGradientFill(juce::ColourGradient(juce::Colours::white, 9.0f, 8.0f, juce::Colour(0xff303030), 18.0f,
                                               19.0f, true));
        g.fillEllipse(5.0f, 5.0f, 14.0f, 14.0f);
    } else if (record == 39) {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                g.setColour(juce::Colour((x + y) % 2 == 0 ? 0xff6f6f6cu : 0xffcdc6c6u));
                g.fillRect(5 + 7 * x, 5 + 7 * y, 7, 7);
            }
        g.setColour(juce::Colours::white.withAlpha(0.6f));
        g.fillRect(8, 8, 8, 8);
    } else {
        g.setColour(juce::Colours::white);
        g.fillRect(5, 5, 14, 14);
    }
    return image;
}

// The gradient editor's buttons: 50 adds a control point (a plus), 60 removes the selected one (a minus).
juce::Image drawControlPointButton(const Fonts& fonts, int record) {
    juce::Image image = drawTile(fonts, juce::Colour(0xff5c5c5c), juce::String());
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(5.0f, 10.5f, 14.0f, 3.0f, 1.0f);
    if (record == 50) g.fillRoundedRectangle(10.5f, 5.0f, 3.0f, 14.0f, 1.0f);
    return image;
}

// The small buttons of the node inspector's file-backed editors: 31 load (an open folder), 97 reload (a circling
// arrow), 133 assign an animation (a film strip), 51 edit a script (a pencil) and 61 run it (a play triangle).
juce::Image drawFileButtonRecord(const Fonts& fonts, int record) {
    juce::Image image = drawTile(fonts, juce::Colour(0xff5c5c5c), juce::String());
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    const juce::PathStrokeType stroke(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path mark;
    if (record == 31) {
        mark.startNewSubPath(4.0f, 18.0f);
        mark.lineTo(4.0f, 7.0f);
        mark.lineTo(9.0f, 7.0f);
        mark.lineTo(11.0f, 9.0f);
        mark.lineTo(18.0f, 9.0f);
        mark.lineTo(18.0f, 11.0f);
        g.strokePath(mark, juce::PathStrokeType(1.5f));
        juce::Path front;
        front.addQuadrilateral(4.0f, 18.0f, 7.5f, 11.5f, 21.0f, 11.5f, 17.5f, 18.0f);
        g.setColour(juce::Colour(0xffe8c060));
        g.fillPath(front);
    } else if (record == 97) {
        mark.addCentredArc(12.0f, 12.0f, 6.5f, 6.5f, 0.0f, 0.5f, 5.4f, true);
        g.strokePath(mark, stroke);
        juce::Path head;
        head.addTriangle(14.5f, 2.5f, 14.5f, 9.5f, 19.5f, 5.5f);
        g.fillPath(head);
    } else if (record == 133) {
        g.fillRect(4, 6, 16, 12);
        g.setColour(juce::Colour(0xff5c5c5c));
        for (int x = 5; x < 20; x += 4) {
            g.fillRect(x, 7, 2, 2);
            g.fillRect(x, 15, 2, 2);
        }
        g.fillRect(7, 10, 10, 4);
    } else if (record == 51) {
        mark.startNewSubPath(6.0f, 18.0f);
        mark.lineTo(17.0f, 7.0f);
        g.strokePath(mark, juce::PathStrokeType(3.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        juce::Path tip;
        tip.addTriangle(4.0f, 20.0f, 5.0f, 16.0f, 8.0f, 19.0f);
        g.fillPath(tip);
    } else {
        mark.addTriangle(8.0f, 5.0f, 8.0f, 19.0f, 19.0f, 12.0f);
        g.setColour(juce::Colour(0xff7fd27f));
        g.fillPath(mark);
    }
    return image;
}

// The list buttons of the file animation dialog: 5 moves the selected file up, 4 down (arrows), 20 removes it
// (a cross).
juce::Image drawListButtonRecord(const Fonts& fonts, int record) {
    juce::Image image = drawTile(fonts, juce::Colour(0xff5c5c5c), juce::String());
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    juce::Path mark;
    if (record == 20) {
        mark.startNewSubPath(7.0f, 7.0f);
        mark.lineTo(17.0f, 17.0f);
        mark.startNewSubPath(17.0f, 7.0f);
        mark.lineTo(7.0f, 17.0f);
        g.strokePath(mark, juce::PathStrokeType(2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
        return image;
    }
    const bool up = record == 5;
    const float tip = up ? 5.0f : 19.0f, base = up ? 13.0f : 11.0f;
    mark.addTriangle(12.0f, tip, 5.0f, base, 19.0f, base);
    g.fillPath(mark);
    g.fillRect(9.5f, up ? base : 5.0f, 5.0f, 6.0f);
    return image;
}

// The lowest id drawn from the record as its base, preferring an id without a badge; -1 when none.
int iconIdOfRecord(int record) {
    int badged = -1;
    for (int id = 0; id < static_cast<int>(kIconRecords.size()); ++id) {
        if (kIconRecords[static_cast<size_t>(id)].record != record) continue;
        if (kIconRecords[static_cast<size_t>(id)].badge < 0) return id;
        if (badged < 0) badged = id;
    }
    return badged;
}

juce::Image drawRecord(const Fonts& fonts, int record) {
    if (record == Veltra::kSplashImageRecord) return drawSplash(fonts);
    if (record == 30 || record == 36 || record == 59) return drawBadge(record);
    if ((record >= 52 && record <= 57) || record == 63) return drawInspectorToggle(fonts, record);
    if (record == 50 || record == 60) return drawControlPointButton(fonts, record);
    if (record == 38 || record == 39 || record == 40 || record == 75 || record == 76 || record == 107)
        return drawPreviewRecord(fonts, record);
    if (record == 31 || record == 51 || record == 61 || record == 97 || record == 133)
        return drawFileButtonRecord(fonts, record);
    if (record == 4 || record == 5 || record == 20) return drawListButtonRecord(fonts, record);
    if (record >= Veltra::kFirstViewportCursorRecord && record <= Veltra::kLastViewportCursorRecord)
        return iconart::drawViewportCursor(record);
    if (record == Veltra::kCutterCursorRecord) return iconart::drawCutterCursor();
    if (record == kTabCloseRecord) return iconart::drawTabClose();
    if (record == kSearchIconRecord) return iconart::drawSearchIcon();
    const int iconId = iconIdOfRecord(record);
    if (iconId < 0) return iconart::drawUnusedRecord();
    const auto& art = iconArt();
    if (const auto it = art.find(iconId); it != art.end()) {
        const juce::Colour colour(it->second.colour);
        juce::Image image = drawTile(fonts, colour, juce::String());
        {
            juce::Graphics g(image);
            if (iconart::drawPictogram(g, colour, iconId)) return image;
        }
        return drawTile(fonts, colour, juce::String::fromUTF8(it->second.mark));
    }
    return drawNodeIcon(fonts, iconId);
}

juce::Typeface::Ptr loadTypeface(const char* path) {
    juce::MemoryBlock bytes;
    if (!juce::File(juce::String::fromUTF8(path)).loadFileAsData(bytes) || bytes.getSize() == 0) return nullptr;
    return juce::Typeface::createSystemTypefaceFor(bytes.getData(), bytes.getSize());
}

}  // namespace

// Draws every record into the folder; 0 on success.
int drawRecords(char** argv) {
    const Fonts fonts{loadTypeface(argv[1]), loadTypeface(argv[2])};
    if (fonts.sans == nullptr || fonts.bold == nullptr) {
        std::fprintf(stderr, "make_icon_records: cannot read the typefaces %s and %s\n", argv[1], argv[2]);
        return 1;
    }
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[3])));
    if (!folder.createDirectory()) {
        std::fprintf(stderr, "make_icon_records: cannot create %s\n", argv[3]);
        return 1;
    }
    juce::PNGImageFormat png;
    for (int record = 0; record < Veltra::kIconImageRecordCount; ++record) {
        const juce::File target = folder.getChildFile(juce::String::formatted("record-%03d.png", record));
        // Written beside the target and moved over it, so that an interrupted run leaves no half-written file.
        const juce::TemporaryFile temporary(target);
        bool written = false;
        {
            juce::FileOutputStream out(temporary.getFile());
            written = out.openedOk() && png.writeImageToStream(drawRecord(fonts, record), out);
            out.flush();
            written = written && !out.getStatus().failed();
        }
        if (!written || !temporary.overwriteTargetFileWithTemporary()) {
            std::fprintf(stderr, "make_icon_records: cannot write %s\n", target.getFullPathName().toRawUTF8());
            return 1;
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon_records <DejaVuSans.ttf> <DejaVuSans-Bold.ttf> <output folder>\n");
        return 2;
    }
    // The toolkit's caches of typefaces and glyphs go when it shuts down, after the last typeface is released.
    const juce::ScopedJuceInitialiser_GUI toolkit;
    return drawRecords(argv);
}
