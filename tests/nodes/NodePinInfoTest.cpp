// Pin descriptions: type colours, the typed parts' builders, enum repair and menus, combining, copies.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "nodes/NodePinInfo.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

// Builds pin descriptions and reads their fields back, without a graph or scene. The tests go from
// the colour of a type through the builders of the typed parts to the NodePinInfo that holds such
// a part, and end with combine(), which folds a list of descriptions into one. Builders and
// combine() share a rule: bounds at the limits of the number type mean unlimited and leave no
// usable slider. This constant is that limit for floats. Copies get particular attention, because
// a pin refers to its part and texts by pointer.
constexpr float kFloatMax = std::numeric_limits<float>::max();

TEST(PinTypeColourTest, ExactArgbPerType) {
    // All rows share the alpha byte B2. The last three types have the same white, so a colour
    // doesn't identify a type.
    const struct {
        NodePinType type;
        uint32_t argb;
    } cases[] = {
        {PT_BOOL, 0xB2DDA8D3u},       {PT_FLOAT, 0xB27FB2E5u},          {PT_INT, 0xB2FFD42Au},
        {PT_TRANSFORM, 0xB2BFDDFFu},  {PT_TEXTURE, 0xB2BFFFDDu},        {PT_MATERIAL, 0xB2FFF2BCu},
        {PT_CAMERA, 0xB27FFFFFu},     {PT_ENVIRONMENT, 0xB27F7FFFu},    {PT_IMAGER, 0xB27FFF7Fu},
        {PT_KERNEL, 0xB2FFCC7Fu},     {PT_GEOMETRY, 0xB2FFBCF2u},       {PT_POSTPROCESSING, 0xB2FF4CFFu},
        {PT_RENDERTARGET, 0xB2E5E5E5u}, {PT_RENDER_LAYER, 0xB2E57F00u}, {PT_EMISSION, 0xB2FFFFFFu},
        {PT_UNKNOWN, 0xB2FFFFFFu},    {PT_ENUM, 0xB2FFFFFFu},
    };
    for (const auto& c : cases) EXPECT_EQ(pinTypeColour(c.type), c.argb) << c.type;
}

TEST(FloatPinInfoTest, SliderBoundsAreClampedIntoValueBounds) {
    // The order is flags, default, value bounds, slider bounds, step. The slider bounds -5 and 20
    // lie outside 0 to 10 and are pulled in to 0 and 10.
    const FloatPinInfo f = FloatPinInfo::initFloat(0, 0.5f, 0.0f, 10.0f, -5.0f, 20.0f, 0.25f);
    EXPECT_EQ(f.dimCount, 1);
    EXPECT_STREQ(f.components[0].label, "");
    EXPECT_EQ(f.components[0].sliderMinValue, 0.0f);
    EXPECT_EQ(f.components[0].sliderMaxValue, 10.0f);
    EXPECT_EQ(f.components[0].step, 0.25f);
    EXPECT_TRUE(f.hasSlider);
    // Components beyond dimCount have a null label, unlike a used one without text, whose label is
    // an empty string.
    EXPECT_EQ(f.components[1].label, nullptr);
    EXPECT_EQ(f.components[1].step, 0.001f);

    // Here the default comes first and the flags follow the value bounds, unlike in initFloat().
    // The slider bounds -100 and 100 become 1 and 8.
    const IntPinInfo i = IntPinInfo::initInt(3, 1, 8, 0, -100, 100);
    EXPECT_EQ(i.components[0].sliderMinValue, 1);
    EXPECT_EQ(i.components[0].sliderMaxValue, 8);
    EXPECT_TRUE(i.hasSlider);
}

TEST(FloatPinInfoTest, NoSliderAtTheFloatLimitsOrAnEmptyRange) {
    EXPECT_FALSE(FloatPinInfo::initFloat(0, 0, -kFloatMax, kFloatMax, -kFloatMax, kFloatMax, 1).hasSlider);
    // A single slider end at the limit is enough to lose the slider.
    EXPECT_FALSE(FloatPinInfo::initFloat(0, 0, -kFloatMax, kFloatMax, 0, kFloatMax, 1).hasSlider);
    // Both slider ends are at 0.5, which leaves nothing to slide over.
    EXPECT_FALSE(FloatPinInfo::initFloat(0, 0, 0, 1, 0.5f, 0.5f, 1).hasSlider);
    // Clamping makes a usable pair out of unlimited slider bounds.
    EXPECT_TRUE(FloatPinInfo::initFloat2(0, 0, 0, 0, 1, -kFloatMax, kFloatMax).hasSlider);
    // Integers follow the same rule: one end at INT32_MIN or INT32_MAX rules the slider out, even
    // with a usable other end.
    EXPECT_FALSE(IntPinInfo::initInt(0, INT32_MIN, INT32_MAX, 0, INT32_MIN, 10).hasSlider);
    EXPECT_FALSE(IntPinInfo::initInt(0, INT32_MIN, INT32_MAX, 0, 0, INT32_MAX).hasSlider);
}

TEST(FloatPinInfoTest, FlagBits) {
    // Bit 1 allows the logarithmic scale. Bits 2 and 4 count only together with it: 2 and 4 alone
    // set nothing, while 5, which is 4 + 1, sets both allowLog and aspectLock. Bit 8 works by
    // itself.
    const struct {
        uint32_t flags;
        bool allowLog, defaultLog, aspectLock, percent;
    } cases[] = {
        {0, false, false, false, false}, {1, true, false, false, false}, {2, false, false, false, false},
        {3, true, true, false, false},   {4, false, false, false, false}, {5, true, false, true, false},
        {8, false, false, false, true},  {15, true, true, true, true},
    };
    for (const auto& c : cases) {
        const FloatPinInfo f = FloatPinInfo::initFloat3(c.flags, 1, 2, 3, 0, 1, 0, 1);
        EXPECT_EQ(f.allowLog, c.allowLog) << c.flags;
        EXPECT_EQ(f.defaultLog, c.defaultLog) << c.flags;
        EXPECT_EQ(f.aspectLock, c.aspectLock) << c.flags;
        EXPECT_EQ(f.percentDisplay, c.percent) << c.flags;
        EXPECT_FALSE(f.isColor);
    }
    // Bit 2 without bit 1 has no effect for integers either; 3 sets both.
    const IntPinInfo i2 = IntPinInfo::initInt(0, 0, 1, 2, 0, 1);
    EXPECT_FALSE(i2.allowLog);
    EXPECT_FALSE(i2.defaultLog);
    const IntPinInfo i3 = IntPinInfo::initInt(0, 0, 1, 3, 0, 1);
    EXPECT_TRUE(i3.allowLog);
    EXPECT_TRUE(i3.defaultLog);
}

TEST(FloatPinInfoTest, FixedBuilders) {
    // The caller supplies only the defaults. The bounds of -360 to 360, the step and the labels
    // are set by the builder.
    const FloatPinInfo rot = FloatPinInfo::initRotation(10, 20, 30);
    EXPECT_EQ(rot.dimCount, 3);
    EXPECT_STREQ(rot.components[2].label, "Z");
    EXPECT_EQ(rot.components[1].minValue, -360.0f);
    EXPECT_EQ(rot.components[1].sliderMaxValue, 360.0f);
    EXPECT_EQ(rot.components[0].step, 0.1f);
    EXPECT_EQ(rot.defaultValue[2], 30.0f);
    EXPECT_TRUE(rot.hasSlider);
    EXPECT_FALSE(rot.isColor);

    // Differs from a rotation by its R, G, B labels and by isColor, which combine() later passes
    // on.
    const FloatPinInfo col = FloatPinInfo::initColour(0.1f, 0.2f, 0.3f);
    EXPECT_STREQ(col.components[0].label, "R");
    EXPECT_TRUE(col.hasSlider);
    EXPECT_TRUE(col.isColor);
    EXPECT_FALSE(col.allowLog);

    // The numbers come in width and height pairs. The height's maximum of 100 cuts its slider
    // maximum from 300 to 100, while its slider minimum of 200 stays.
    const IntPinInfo res = IntPinInfo::initResolution(640, 480, 1, 2, 4096, 100, 0, 8, 200, 2048, 300);
    EXPECT_STREQ(res.components[0].label, "Width");
    EXPECT_STREQ(res.components[1].label, "Height");
    EXPECT_EQ(res.components[1].sliderMinValue, 200);  // not clamped to 100: kept above the max
    EXPECT_EQ(res.components[1].sliderMaxValue, 100);
    // The width's 8 to 2048 is a usable range, so there is a slider whatever the height's bounds
    // are.
    EXPECT_TRUE(res.hasSlider);  // follows the width alone

    const IntPinInfo icol = IntPinInfo::initColour(1, 2, 3);
    EXPECT_EQ(icol.components[2].maxValue, 255);
    EXPECT_TRUE(icol.isColor);
    EXPECT_TRUE(icol.hasSlider);
}

TEST(NodePinInfoTest, GeneralConstructorForANonValueType) {
    // A material has no value to describe, so none of the typed parts exists, and code must check
    // a part for null before using it. The null group is turned into an empty text.
    const NodePinInfo p(P_APERTURE, PT_MATERIAL, "Material", "The material", nullptr, NT_UNKNOWN);
    EXPECT_EQ(p.boolInfo, nullptr);
    EXPECT_EQ(p.floatInfo, nullptr);
    EXPECT_EQ(p.intInfo, nullptr);
    EXPECT_EQ(p.enumInfo, nullptr);
    EXPECT_EQ(p.textureInfo, nullptr);
    EXPECT_EQ(p.transformInfo, nullptr);
    EXPECT_EQ(p.stringInfo, nullptr);
    EXPECT_EQ(p.colour, pinTypeColour(PT_MATERIAL));
    // The name is not passed in; it follows from the pin id.
    EXPECT_STREQ(p.name, "aperture");
    EXPECT_STREQ(p.label, "Material");
    EXPECT_STREQ(p.groupName, "");
    EXPECT_EQ(p.endVersion, 0xFFFFFFFFu);

    // A value type gets its part even when none is given to the constructor, and only the part
    // that fits the type.
    const NodePinInfo b(P_ENABLED, PT_BOOL, "On", "", "", NT_BOOL);
    EXPECT_NE(b.boolInfo, nullptr);
    EXPECT_EQ(b.floatInfo, nullptr);
}

TEST(NodePinInfoTest, TextureConstructorPicksTheDefaultNodeType) {
    // The last argument asks for a default node. Its type then depends on the texture part: a
    // colour gives NT_TEX_RGB, a grey value NT_TEX_FLOAT, and without the request it stays
    // NT_UNKNOWN.
    const NodePinInfo colour(P_DIFFUSE, "Diffuse", "", "", TexturePinInfo(0.7f, 0.7f, 0.7f), true);
    EXPECT_EQ(colour.defaultNodeType, NT_TEX_RGB);
    const NodePinInfo grey(P_ROUGHNESS, "Roughness", "", "", TexturePinInfo(true, 0.5f), true);
    EXPECT_EQ(grey.defaultNodeType, NT_TEX_FLOAT);
    const NodePinInfo none(P_BUMP, "Bump", "", "", TexturePinInfo(true, 0.5f), false);
    EXPECT_EQ(none.defaultNodeType, NT_UNKNOWN);
    ASSERT_NE(grey.textureInfo, nullptr);
    EXPECT_EQ(grey.textureInfo->maxValue, 1.0f);
    EXPECT_TRUE(grey.textureInfo->isBounded);
    EXPECT_FALSE(grey.textureInfo->isColor);
}

TEST(NodePinInfoTest, TextureConstructors) {
    const TexturePinInfo unbounded(false, 2.0f);
    // Only the value is unlimited; the slider still ends at 1, so there is a range to show.
    EXPECT_EQ(unbounded.maxValue, kFloatMax);
    EXPECT_EQ(unbounded.sliderMaxValue, 1.0f);
    // A single grey value is written to the other components as well.
    EXPECT_EQ(unbounded.defaultValue[1], 2.0f);
    // A lone float makes a colour with equal components, whereas a bool before the float makes a
    // grey value.
    const TexturePinInfo greyColour(0.25f);
    EXPECT_TRUE(greyColour.isColor);
    EXPECT_EQ(greyColour.defaultValue[2], 0.25f);
    const float c[3] = {0.1f, 0.2f, 0.3f};
    // Either of the two flags is enough to limit the value to 1; only with both false is it
    // unlimited.
    EXPECT_EQ(TexturePinInfo(c, false, false).maxValue, kFloatMax);
    EXPECT_EQ(TexturePinInfo(c, true, false).maxValue, 1.0f);
    EXPECT_EQ(TexturePinInfo(c, false, true).maxValue, 1.0f);
}

TEST(NodePinInfoTest, CopiesPointAtTheirOwnData) {
    std::vector<NodePinInfo> pins;
    {
        // Destroyed at the end of this block, so the pin has to hold a copy of the text and not
        // the pointer it was given.
        std::string label = "A label long enough to live on the heap, not in the string";
        pins.emplace_back(P_AMOUNT, label.c_str(), "", "", FloatPinInfo::initFloat(0, 1, 0, 2, 0, 2, 1), NT_FLOAT);
    }
    pins.push_back(pins[0]);
    pins.push_back(pins[0]);  // may reallocate: every element is copied again
    for (const NodePinInfo& p : pins) {
        // The part has to lie within the bytes of the pin itself. A pointer copied as it was would
        // lead into the element it was copied from, or into memory the vector has given up.
        const auto* part = reinterpret_cast<const char*>(p.floatInfo);
        EXPECT_TRUE(part >= reinterpret_cast<const char*>(&p) && part < reinterpret_cast<const char*>(&p + 1));
        EXPECT_STREQ(p.label, "A label long enough to live on the heap, not in the string");
        EXPECT_STREQ(p.name, "amount");
    }
    EXPECT_NE(pins[0].floatInfo, pins[1].floatInfo);
    // Equal texts at different addresses: each copy has its own, so destroying one leaves the
    // others intact.
    EXPECT_NE(pins[0].label, pins[1].label);
    EXPECT_EQ(pins[1].floatInfo->defaultValue[0], 1.0f);

    NodePinInfo assigned(P_BUMP, PT_MATERIAL, "x", "", "", NT_UNKNOWN);
    // The target starts without any typed part, so the assignment has to replace the type, bring
    // in the float part and point at it anew.
    assigned = pins[2];
    EXPECT_EQ(assigned.type, PT_FLOAT);
    EXPECT_NE(assigned.floatInfo, pins[2].floatInfo);
    EXPECT_EQ(assigned.floatInfo->components[0].maxValue, 2.0f);
    EXPECT_NE(assigned.label, pins[2].label);
}

TEST(StringPinInfoTest, FlagsAndPatterns) {
    // Bit 2 marks a file and bit 4 a new file, but bit 4 counts only for files: 4 alone sets
    // neither, 6 sets both.
    const StringPinInfo plain("text", 4);
    EXPECT_FALSE(plain.isFile);
    EXPECT_FALSE(plain.newFile);
    EXPECT_STREQ(plain.filePattern, "*");
    const StringPinInfo file("", 2);
    EXPECT_TRUE(file.isFile);
    EXPECT_FALSE(file.newFile);
    EXPECT_TRUE(StringPinInfo("", 6).newFile);
    // Giving a pattern makes the string a file without bit 2, and with that bit 4 takes effect.
    const StringPinInfo pattern("a.png", 4, "*.png");
    EXPECT_TRUE(pattern.isFile);
    EXPECT_TRUE(pattern.newFile);
    EXPECT_STREQ(pattern.filePattern, "*.png");
    // A null pattern falls back to "*", so the pointer can be read without a check.
    EXPECT_STREQ(StringPinInfo("", 0, nullptr).filePattern, "*");
}

// ---- enums

const EnumPinValue kFilms[] = {
    {0, "Kodak|Gold 100CD"},
    {1, "Agfa|Agfacolor HDC 100 plusCD"},
    {-1, "None"},
    {7, ""},
    {3, "Kodak|Portra|160NC"},
    {4, "kodak|lower"},
    {5, "Linear"},
};

TEST(EnumPinInfoTest, DuplicatesAndABadDefaultAreRepaired) {
    // Static because the info refers to this array instead of copying it; it has to outlive the
    // info.
    static const EnumPinValue values[] = {{2, "a"}, {2, "b"}, {5, "c"}};
    testsupport::LogCapture log;
    const EnumPinInfo e(values, 3, 7);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Duplicate enum 2", "Invalid default enum 7"}));
    // 7 is not among the values, so the default becomes the first entry's 2.
    EXPECT_EQ(e.defaultValue, 2);
    EXPECT_EQ(e.indexOf(2), 0);
    // Of the two entries with the value 2 the first one wins. The second is logged but not
    // removed, so the count stays at 3.
    EXPECT_EQ(e.valueLabel(2), "a");
    EXPECT_EQ(e.count, 3u);
}

TEST(EnumPinInfoTest, NoValuesKeepsTheDefault) {
    testsupport::LogCapture log;
    // With a null array the count of 4 is ignored. Having no entries to check against, the default
    // of 9 stays and nothing is logged.
    const EnumPinInfo e(nullptr, 4, 9);
    EXPECT_EQ(e.values, nullptr);
    EXPECT_EQ(e.count, 0u);
    EXPECT_EQ(e.defaultValue, 9);
    EXPECT_TRUE(log.lines().empty());
}

TEST(EnumPinInfoTest, ValueLabel) {
    const EnumPinInfo e(kFilms, 7, 0);
    // The argument is the value, not the position. The label is the part after the last bar, so
    // "Kodak|Portra|160NC" gives "160NC".
    EXPECT_EQ(e.valueLabel(0), "Gold 100CD");
    EXPECT_EQ(e.valueLabel(5), "Linear");
    EXPECT_EQ(e.valueLabel(3), "160NC");
    testsupport::LogCapture log;
    // An unknown value gives an empty label and a log line, not an exception.
    EXPECT_EQ(e.valueLabel(42), "");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Invalid index specified for enum pin."});
}

TEST(EnumPinInfoTest, MenuModel) {
    const EnumMenu menu = EnumPinInfo(kFilms, 7, 0).createMenu();
    // Sub-menus first, byte order ("Agfa" < "Kodak" < "kodak"), then items in entry order, empty label left out.
    ASSERT_EQ(menu.subMenus.size(), 3u);
    EXPECT_EQ(menu.subMenus[0].name, "Agfa");
    EXPECT_EQ(menu.subMenus[1].name, "Kodak");
    EXPECT_EQ(menu.subMenus[2].name, "kodak");
    // An item's number is its value plus one, so Linear with the value 5 gets 6. None has the
    // value -1, which would give 0, and keeps -1 instead.
    EXPECT_EQ(menu.items, (std::vector<EnumMenu::Item>{{-1, "None"}, {6, "Linear"}}));
    EXPECT_EQ(menu.subMenus[0].menu.items, (std::vector<EnumMenu::Item>{{2, "Agfacolor HDC 100 plusCD"}}));
    const EnumMenu& kodak = menu.subMenus[1].menu;
    ASSERT_EQ(kodak.subMenus.size(), 1u);
    EXPECT_EQ(kodak.subMenus[0].name, "Portra");
    // Each bar opens one level: the value 3 sits under Kodak, then Portra, with the number 4.
    EXPECT_EQ(kodak.subMenus[0].menu.items, (std::vector<EnumMenu::Item>{{4, "160NC"}}));
    EXPECT_EQ(kodak.items, (std::vector<EnumMenu::Item>{{1, "Gold 100CD"}}));
}

TEST(EnumPinInfoTest, CombineKeepsCommonEntriesAndCopiesOwnThem) {
    static const EnumPinValue a[] = {{1, "One"}, {2, "Two"}, {3, "Three"}};
    static const EnumPinValue b[] = {{3, "Three"}, {2, "Two"}};
    static const EnumPinValue c[] = {{3, "Three"}, {2, "Deux"}, {1, "One"}};
    const EnumPinInfo ea(a, 3, 1), eb(b, 2, 3), ec(c, 3, 3);
    EnumPinInfo combined = EnumPinInfo::combine({&ea, &eb, &ec});
    // An entry must have the same value and label in all the lists: 1 is not in b, and 2 is called
    // "Deux" in c, which leaves 3.
    ASSERT_EQ(combined.count, 1u);
    EXPECT_EQ(combined.values[0].value, 3);
    // The first info's default of 1 is not among the common entries, so the first one kept takes
    // over.
    EXPECT_EQ(combined.defaultValue, 3);
    EXPECT_EQ(combined.valueLabel(3), "Three");

    const EnumPinInfo two = EnumPinInfo::combine({&ea, &eb});
    const EnumPinInfo copy = two;
    ASSERT_EQ(copy.count, 2u);
    EXPECT_NE(copy.values, two.values);  // a combined info's copy owns its entries
    // The entries follow the order of the first info, 2 then 3, although b lists them the other
    // way round.
    EXPECT_EQ(copy.values[1].value, 3);
    EXPECT_EQ(copy.defaultValue, 2);
    const EnumPinInfo plainCopy = ea;
    EXPECT_EQ(plainCopy.values, a);  // a copy of an outside array refers to it

    const EnumPinInfo none = EnumPinInfo::combine({});
    EXPECT_EQ(none.count, 0u);
    EXPECT_EQ(none.values, nullptr);
    static const EnumPinValue d[] = {{9, "Nine"}};
    const EnumPinInfo ed(d, 1, 9);
    const EnumPinInfo empty = EnumPinInfo::combine({&ea, &ed});
    // Nothing is shared with d, which gives a valid info without entries and a default of 0.
    EXPECT_EQ(empty.count, 0u);
    EXPECT_EQ(empty.defaultValue, 0);
}

// ---- combining

TEST(CombineTest, FloatDisjointBoundsGiveTheFullRangeAndNoSlider) {
    const FloatPinInfo a = FloatPinInfo::initFloat(1, 0, 0, 1, 0, 1, 0.1f);
    const FloatPinInfo b = FloatPinInfo::initFloat(1, 0, 2, 3, 2, 3, 0.2f);
    const FloatPinInfo c = FloatPinInfo::combine({&a, &b});
    EXPECT_EQ(c.dimCount, 1);
    // The larger minimum, 2, lies above the smaller maximum, 1, so no value fits both. The bounds
    // then open up completely, and the slider goes with them.
    EXPECT_EQ(c.components[0].minValue, -kFloatMax);
    EXPECT_EQ(c.components[0].maxValue, kFloatMax);
    EXPECT_FALSE(c.hasSlider);
    EXPECT_FALSE(c.allowLog);  // dropped with the slider
    // Of the steps 0.1 and 0.2 the larger one is taken.
    EXPECT_EQ(c.components[0].step, 0.2f);
    // Unused components of a combined info have a null label and zero bounds.
    EXPECT_EQ(c.components[1].label, nullptr);
    EXPECT_EQ(c.components[1].maxValue, 0.0f);
}

TEST(CombineTest, FloatOverlappingBoundsIntersect) {
    // The flags 9 are 1 + 8 and 13 is 1 + 4 + 8. The slider of b starts at 1 but is raised to its
    // minimum of 2 when it is built.
    const FloatPinInfo a = FloatPinInfo::initFloat2(9, 0, 0, 0, 10, 0, 5);
    const FloatPinInfo b = FloatPinInfo::initFloat3(13, 0, 0, 0, 2, 20, 1, 8);
    const FloatPinInfo c = FloatPinInfo::combine({&a, &b});
    // The larger dimension wins, and a component that only one info has is taken from that one.
    EXPECT_EQ(c.dimCount, 3);
    // The larger minimum and the smaller maximum are used: 0 to 10 with 2 to 20 gives 2 to 10, and
    // the sliders 0 to 5 and 2 to 8 give 2 to 5.
    EXPECT_EQ(c.components[0].minValue, 2.0f);
    EXPECT_EQ(c.components[0].maxValue, 10.0f);
    EXPECT_EQ(c.components[0].sliderMinValue, 2.0f);
    EXPECT_EQ(c.components[0].sliderMaxValue, 5.0f);
    EXPECT_EQ(c.components[2].minValue, 2.0f);  // only b has it
    EXPECT_STREQ(c.components[2].label, "Z");
    EXPECT_TRUE(c.hasSlider);
    EXPECT_TRUE(c.allowLog);
    EXPECT_TRUE(c.percentDisplay);
    EXPECT_TRUE(c.aspectLock);  // any
    EXPECT_FALSE(c.defaultLog);
    EXPECT_EQ(c.defaultValue[0], 0.0f);
}

TEST(CombineTest, DifferingLabelsBecomeXyz) {
    const FloatPinInfo rgb = FloatPinInfo::initColour(1, 1, 1);
    const FloatPinInfo xyz = FloatPinInfo::initFloat3(0, 5, 5, 5, 0, 1, 0, 1);
    const FloatPinInfo c = FloatPinInfo::combine({&rgb, &xyz});
    // The labels are R and X, so neither can stand for both; the neutral letters are used for all
    // three components.
    EXPECT_STREQ(c.components[0].label, "X");
    EXPECT_STREQ(c.components[1].label, "Y");
    EXPECT_STREQ(c.components[2].label, "Z");
    // One colour among the infos is enough to make the result a colour.
    EXPECT_TRUE(c.isColor);
    const FloatPinInfo same = FloatPinInfo::combine({&rgb, &rgb});
    EXPECT_STREQ(same.components[0].label, "R");
}

TEST(CombineTest, EmptyListsAndIntegers) {
    // With nothing to narrow it, the result has all three dimensions and unlimited bounds.
    const FloatPinInfo f = FloatPinInfo::combine({});
    EXPECT_EQ(f.dimCount, 3);
    EXPECT_EQ(f.components[1].sliderMinValue, -kFloatMax);
    EXPECT_STREQ(f.components[1].label, "Y");
    EXPECT_FALSE(f.hasSlider);

    const IntPinInfo i = IntPinInfo::combine({});
    EXPECT_EQ(i.components[0].maxValue, INT32_MAX);
    EXPECT_EQ(i.components[0].step, 1);

    // Overlapping bounds of 0 to 10 and 5 to 20 give 5 to 10. Both have flag 1, so the logarithmic
    // scale stays allowed.
    const IntPinInfo a = IntPinInfo::initInt(0, 0, 10, 1, 0, 10);
    const IntPinInfo b = IntPinInfo::initInt(0, 5, 20, 1, 5, 20);
    const IntPinInfo ab = IntPinInfo::combine({&a, &b});
    EXPECT_EQ(ab.components[0].minValue, 5);
    EXPECT_EQ(ab.components[0].maxValue, 10);
    EXPECT_TRUE(ab.hasSlider);
    EXPECT_TRUE(ab.allowLog);
    // Starts at 11, one past the end of a. Adjacent ranges share no value, so this is handled as
    // disjoint.
    const IntPinInfo c = IntPinInfo::initInt(0, 11, 20, 1, 11, 20);
    const IntPinInfo ac = IntPinInfo::combine({&a, &c});
    EXPECT_EQ(ac.components[0].minValue, INT32_MIN);
    EXPECT_FALSE(ac.hasSlider);
    EXPECT_FALSE(ac.allowLog);
}

TEST(CombineTest, TransformAndString) {
    const TransformPinInfo t2(2), t3(3);
    const TransformPinInfo t = TransformPinInfo::combine({&t2, &t3});
    EXPECT_EQ(t.dimCount, 3);
    EXPECT_EQ(t.scale.maxValue, 1000.0);
    EXPECT_EQ(t.rotation.minValue, -360.0);
    // A single info keeps its dimension, while the empty list below falls back to 3.
    EXPECT_EQ(TransformPinInfo::combine({&t2}).dimCount, 2);
    EXPECT_EQ(TransformPinInfo::combine({}).dimCount, 3);

    const StringPinInfo a("img.png", 0), b("", 6), c("img.png", 4, "*.png"), d("other", 0, "*.exr");
    const StringPinInfo ab = StringPinInfo::combine({&a, &b});
    // An empty default gives way to the other one instead of counting as a conflict.
    EXPECT_STREQ(ab.defaultValue, "img.png");
    // One file is enough to make the result a file, whereas newFile is dropped here because only b
    // has it.
    EXPECT_TRUE(ab.isFile);
    EXPECT_FALSE(ab.newFile);
    EXPECT_STREQ(ab.filePattern, "*");
    EXPECT_STREQ(StringPinInfo::combine({&a, &c}).filePattern, "*");  // "*" differs from "*.png"
    const StringPinInfo cd = StringPinInfo::combine({&c, &d});
    // Two different texts can't both be the default, so it becomes empty; the differing patterns
    // become "*" in the same way.
    EXPECT_STREQ(cd.defaultValue, "");
    EXPECT_STREQ(cd.filePattern, "*");
    const StringPinInfo cc = StringPinInfo::combine({&c, &c});
    EXPECT_STREQ(cc.filePattern, "*.png");
}

}  // namespace
