// Attribute values from value text: every type as a single value and as an array, read and printed back;
// the unread-text and base64 errors; quoted string lists; values given in another type; animator values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/AttributeText.h"
#include "files/ValueText.h"
#include "nodes/ArrayText.h"
#include "nodes/Attribute.h"
#include "nodes/NodeItem.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

// The smallest item the tests can create: its two overrides do nothing of note. Its name holds
// quote marks of its own, which is why expected messages read 'Box 'A''.
class TextItem : public NodeItem {
public:
    explicit TextItem(const AttributeInfoTable& table) : NodeItem(true, table, "Box 'A'", kCurrentSceneVersion, 0) {}
    uint32_t colour() const override { return 0; }
    void copyInputsFrom(const NodeItem*) override {}
};

// An item with one attribute, of the type and array flag.
struct OneAttribute {
    // Builds a one-row attribute table and an item on it, so index 0 is the attribute under test
    // and index 1 is already out of range.
    OneAttribute(AttributeType type, bool isArray)
        : info(A_VALUE, type, isArray, "", 0, kEndVersionNever), table(&info, 1), item(table) {}
    Attribute& attribute() { return item.attributes().attributeIx(0); }
    std::string printed() {
        std::ostringstream out;
        attribute().print(out);
        return out.str();
    }
    // Returns the printed value after the attempt, so a refused text shows up as the old value.
    // With AT_UNKNOWN the text is read in the attribute's own type; another type makes the setter
    // convert or refuse.
    std::string set(const char* text, AttributeType type = AT_UNKNOWN) {
        setAttributeFromText(&item, 0, type, text);
        return printed();
    }

    // The order matters: members are initialised as declared, the table is built from the address
    // of info and the item from the table.
    AttributeInfo info;
    AttributeInfoTable table;
    TextItem item;
};

struct Case {
    AttributeType type;
    const char* text;
    const char* printed;
};

TEST(AttributeTextTest, SingleValuesOfEveryType) {
    // Single values are read leniently. A bool is 0 for the exact texts false and 0, and 1 for the
    // other texts here, even blanks or False. Numbers stop at the first thing that is not one and
    // the remaining components are 0, so 5 x 6 gives 5 0 0. A byte of 300 is held at 255, and
    // floats print with six significant digits.
    const Case cases[] = {
        {AT_BOOL, "false", "0"},
        {AT_BOOL, "0", "0"},
        {AT_BOOL, "False", "1"},
        {AT_BOOL, "true", "1"},
        {AT_BOOL, "2", "1"},
        {AT_BOOL, "  ", "1"},
        {AT_INT, " -42 and more", "-42"},
        {AT_INT, "+7", "7"},
        {AT_INT2, "1 -2", "1 -2"},
        {AT_INT3, "1\t2\n3", "1 2 3"},
        {AT_INT3, "5 x 6", "5 0 0"},
        {AT_INT4, "1 2 3 4 5", "1 2 3 4"},
        {AT_FLOAT, "0.1", "0.1"},
        {AT_FLOAT, "1234567", "1.23457e+06"},
        {AT_FLOAT, "0.00001", "1e-05"},
        {AT_FLOAT, "1.23456789", "1.23457"},
        {AT_FLOAT, "-nan", "nan"},
        {AT_FLOAT, "-inf", "-inf"},
        {AT_FLOAT, "", "0"},
        {AT_FLOAT2, "+1.5 -2E2", "1.5 -200"},
        {AT_FLOAT3, "1 2 3", "1 2 3"},
        {AT_FLOAT4, ".5 1. 2e-3 inf", "0.5 1 0.002 inf"},
        {AT_STRING, "  keeps blanks ", "  keeps blanks "},
        {AT_STRING, "say \"hi\" & <go>", "say &quot;hi&quot; &amp; &lt;go&gt;"},
        {AT_STRING, "", ""},
        {AT_FILENAME, "tex/a b.png", "tex/a b.png"},
        {AT_BYTE, "200", "200"},
        {AT_BYTE, "300", "255"},
        {AT_MATRIX, "1 2 3 4 5 6 7 8 9 10 11 12", "1 2 3 4 5 6 7 8 9 10 11 12"},
    };
    for (const Case& c : cases) {
        OneAttribute one(c.type, false);
        EXPECT_EQ(one.set(c.text), c.printed) << "type " << c.type << " text '" << c.text << "'";
        // What was printed reads back to itself (XML escapes aside, which the parser undoes).
        if (one.printed().find('&') != std::string::npos) continue;
        OneAttribute again(c.type, false);
        EXPECT_EQ(again.set(one.printed().c_str()), c.printed) << "type " << c.type;
    }
}

TEST(AttributeTextTest, ArraysOfEveryType) {
    // Blank text gives an empty array. Bare and quoted strings both print quoted, with inner marks
    // doubled; base64 may contain white space and lack its padding, and is printed without the one
    // and with the other.
    const Case cases[] = {
        {AT_BOOL, "false 0 False true 1", "0 0 1 1 1"},
        {AT_INT, " 1\t2\n   3 \n", "1 2 3"},
        {AT_INT, "", ""},
        {AT_INT, " \t\n ", ""},
        {AT_INT2, "1 2 3 4", "1 2 3 4"},
        {AT_INT3, "1 2 3 -4 -5 -6", "1 2 3 -4 -5 -6"},
        {AT_INT4, "1 2 3 4", "1 2 3 4"},
        {AT_FLOAT, "nan -nan inf -inf 1e-45", "nan nan inf -inf 1.4013e-45"},
        {AT_FLOAT2, "0.25 0.5", "0.25 0.5"},
        {AT_FLOAT3, "1 2 3 4 5 6", "1 2 3 4 5 6"},
        {AT_FLOAT4, "1 2 3 4", "1 2 3 4"},
        {AT_MATRIX, "1 0 0 5 0 1 0 6 0 0 1 7", "1 0 0 5 0 1 0 6 0 0 1 7"},
        {AT_STRING, "\"a b\" \"say \"\"hi\"\"\" bare\"x", "\"a b\" \"say &quot;&quot;hi&quot;&quot;\" \"bare&quot;&quot;x\""},
        {AT_FILENAME, "\"tex/a.png\"", "\"tex/a.png\""},
        {AT_BYTE, "AAEC/w==", "AAEC/w=="},
        {AT_BYTE, "AA EC\n/w", "AAEC/w=="},
    };
    for (const Case& c : cases) {
        OneAttribute one(c.type, true);
        testsupport::LogCapture log;
        EXPECT_EQ(one.set(c.text), c.printed) << "type " << c.type << " text '" << c.text << "'";
        EXPECT_EQ(log.lines(), std::vector<std::string>{}) << "type " << c.type;
        if (one.printed().find('&') != std::string::npos) continue;
        OneAttribute again(c.type, true);
        EXPECT_EQ(again.set(one.printed().c_str()), c.printed) << "type " << c.type;
    }
}

TEST(AttributeTextTest, ArrayElementCountsAndSharedBuffer) {
    OneAttribute one(AT_FLOAT3, true);
    testsupport::LogCapture log;
    // Seven numbers make two whole elements; the seventh, which starts at offset 12, is left over
    // and reported.
    one.set("1 2 3 4 5 6 7");
    const auto points = one.attribute().getFloat3Array();
    ASSERT_EQ(points->size(), 2u);
    EXPECT_EQ(points->data()[1], (Vec3<float>{4, 5, 6}));
    EXPECT_TRUE(log.contains("Value of attribute 'value' of 'Box 'A'' has text that is not a value at offset 12: '7'"))
        << log.lines().size();
}

TEST(AttributeTextTest, UnreadArrayTextIsReportedAndThePrefixKept) {
    // Unlike a single value, an array reports where reading stopped. The offset is that of the
    // first character not taken: in '1 2.5' the 2 is read and offset 3 is the '.', while in '1 2
    // 3' read as pairs it is 4, the start of the incomplete pair.
    const struct {
        AttributeType type;
        const char* text;
        const char* printed;
        size_t offset;
    } cases[] = {
        {AT_INT, "1 2 three 4", "1 2", 4},
        {AT_INT, "4294967296", "", 0},         // 33 bits do not fit
        {AT_INT, "1 2.5", "1 2", 3},            // an int array does not take fractions
        {AT_FLOAT, "1 1e39", "1", 2},           // beyond the float range
        {AT_INT2, "1 2 3", "1 2", 4},
    };
    for (const auto& c : cases) {
        OneAttribute one(c.type, true);
        testsupport::LogCapture log;
        EXPECT_EQ(one.set(c.text), c.printed) << c.text;
        const std::string marker = "has text that is not a value at offset " + std::to_string(c.offset);
        EXPECT_TRUE(log.contains(marker)) << c.text;
        EXPECT_TRUE(log.contains("'value' of 'Box 'A''")) << c.text;
    }
}

// Bytes are all or nothing: a bad character discards the whole text, where a number array would
// keep the part before it.
TEST(AttributeTextTest, InvalidBase64KeepsTheOldBytes) {
    OneAttribute one(AT_BYTE, true);
    one.set("AAEC");
    testsupport::LogCapture log;
    EXPECT_EQ(one.set("AA*C"), "AAEC");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Value of attribute 'value' of 'Box 'A'' is not valid base64; the attribute keeps its value"}));
}

// Empty text is a value, not a refusal: what was set before must be gone. For a string array
// blanks count as empty too, while a single string keeps them.
TEST(AttributeTextTest, EmptyTextClearsArraysAndStrings) {
    OneAttribute numbers(AT_FLOAT, true);
    numbers.set("1 2");
    EXPECT_EQ(numbers.set(""), "");
    EXPECT_TRUE(numbers.attribute().getFloatArray()->empty());
    OneAttribute strings(AT_STRING, true);
    strings.set("a b");
    EXPECT_EQ(strings.set("  "), "");
    OneAttribute text(AT_STRING, false);
    text.set("x");
    EXPECT_EQ(text.set(""), "");
}

TEST(AttributeTextTest, TextInAnotherTypeIsConvertedBySetters) {
    OneAttribute value(AT_FLOAT, false);
    // The first component is taken from a pair, so 3 4 becomes 3; below, 2.75 loses its fraction
    // and becomes 2.
    EXPECT_EQ(value.set("3 4", AT_INT2), "3");
    OneAttribute count(AT_INT, false);
    EXPECT_EQ(count.set("2.75", AT_FLOAT), "2");
    // Arrays must match the attribute's own type.
    OneAttribute points(AT_FLOAT3, true);
    points.set("1 2 3");
    testsupport::LogCapture log;
    // The old value happens to equal the new text, so the print alone proves little here; the log
    // line is what shows the refusal.
    EXPECT_EQ(points.set("1 2 3", AT_INT), "1 2 3");
    EXPECT_TRUE(log.contains("Trying to set array in attribute of wrong type"));
    // A type outside 1 to 13 sets nothing.
    EXPECT_EQ(points.set("9 9 9", static_cast<AttributeType>(14)), "1 2 3");
}

TEST(AttributeTextTest, DirtyOnlyWhenTheValueChanged) {
    OneAttribute one(AT_INT, false);
    // 0 is already the value. This step has to come first, because nothing here clears the flag
    // once the 5 has set it.
    one.set("0");
    EXPECT_FALSE(one.item.attributes().dirty());
    one.set("5");
    EXPECT_TRUE(one.item.attributes().dirty());
}

TEST(AttributeTextTest, InvalidIndexAndNullItemAreReported) {
    OneAttribute one(AT_INT, false);
    testsupport::LogCapture log;
    setAttributeFromText(&one.item, 1, AT_INT, "5");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Tried to access attribute via invalid index 1"}));
    EXPECT_EQ(one.printed(), "0");
    log.clear();
    setAttributeFromText(nullptr, 0, AT_INT, "5");
    EXPECT_EQ(log.lines().front(), "Tried to access null item");
}

std::vector<std::string> split(const char* text) {
    // The list starts with one entry because splitQuotedStrings must append: if it replaced the
    // content, the erase below would remove a real string or hit an empty list.
    std::vector<std::string> strings{"kept"};
    splitQuotedStrings(text, strings);
    strings.erase(strings.begin());
    return strings;
}

TEST(QuotedStringListTest, SplitRules) {
    using List = std::vector<std::string>;
    EXPECT_EQ(split(""), List{});
    EXPECT_EQ(split(" \t\n"), List{});
    EXPECT_EQ(split("\"a\" \"b\"\"c\""), (List{"a", "b\"c"}));
    EXPECT_EQ(split("  bare tokens\there "), (List{"bare", "tokens", "here"}));
    EXPECT_EQ(split("x\"y \"z"), (List{"x\"y", "z"}));          // marks inside a bare token are kept
    EXPECT_EQ(split("\"open ended"), (List{"open ended"}));      // the text ends the string
    EXPECT_EQ(split("\"a\"b \"\""), (List{"a", "b", ""}));       // a token right after a closing mark
    // The last two marks are read as one escaped mark, so the string is still open when the text
    // ends.
    EXPECT_EQ(split("\"ends with mark\"\""), (List{"ends with mark\""}));
}

TEST(QuotedStringListTest, WrittenListReadsBack) {
    const char* strings[] = {"plain", "with \"mark\"", "", "a'b"};
    const auto array = makeRef<ConstRefArray<char const*>>(strings, 4);
    std::ostringstream out;
    writeStringArray(out, array.get());
    // Inner marks are doubled for the list and then escaped for XML, while the enclosing marks
    // stay plain. The empty string is written as a pair of marks, which keeps it as an element.
    EXPECT_EQ(out.str(), "\"plain\" \"with &quot;&quot;mark&quot;&quot;\" \"\" \"a&apos;b\"");
    // The XML parser hands the reader the unescaped text.
    EXPECT_EQ(split("\"plain\" \"with \"\"mark\"\"\" \"\" \"a'b\""),
              (std::vector<std::string>{"plain", "with \"mark\"", "", "a'b"}));
}

// ---- animators ----

struct AnimatorCase {
    AttributeType dataType;
    // With 2 samples, the AT_FLOAT2 row needs 2 key times * 2 samples * 2 components = 8 numbers.
    uint64_t timeSamples;
    const char* text;
    const char* written;  // the value text of the written element; null: the animator got no values
};

// Cuts out the text between the end of the opening tag and the closing anim tag. The + 2 skips the
// quote and bracket that were searched for, so the opening tag must end in a quoted attribute.
std::string valueText(const RegularAnimator& animator) {
    std::ostringstream out;
    animator.writeXml(out, 1, "");
    const std::string xml = out.str();
    const size_t start = xml.find("'>") + 2;
    return xml.substr(start, xml.find("</anim>") - start);
}

TEST(AnimatorTextTest, ValuesOfEveryKind) {
    const AnimatorCase cases[] = {
        {AT_BOOL, 0, "0 1", "0 1"},
        {AT_INT3, 0, "1 2 3  4 5 6", "1 2 3 4 5 6"},
        {AT_FLOAT, 0, "0.5 nan", "0.5 nan"},
        {AT_FLOAT2, 2, "1 2 3 4 5 6 7 8", "1 2 3 4 5 6 7 8"},
        {AT_MATRIX, 0, "1 0 0 0 0 1 0 0 0 0 1 0 2 0 0 0 0 2 0 0 0 0 2 0",
         "1 0 0 0 0 1 0 0 0 0 1 0 2 0 0 0 0 2 0 0 0 0 2 0"},
        {AT_STRING, 0, "\"a b\" c", "\"a b\" \"c\""},
        {AT_FILENAME, 0, "x.png y.png", "\"x.png\" \"y.png\""},
        {AT_BYTE, 0, "AAE=", "AAE="},
        {AT_UNKNOWN, 0, "1 2", nullptr},
        {static_cast<AttributeType>(14), 0, "1 2", nullptr},
    };
    for (const AnimatorCase& c : cases) {
        // Two key times, so a row without time samples gives values for two keys: 2 numbers for
        // AT_BOOL, 6 for AT_INT3, 24 for AT_MATRIX.
        RegularAnimator animator(std::vector<float>{0, 0.5f}, 1, kEndTimeAuto);
        readAnimatorValues(animator, c.dataType, c.timeSamples, c.text, ANIMATION_LOOP);
        if (c.written == nullptr) {
            EXPECT_FALSE(animator.values()) << c.dataType;
            continue;
        }
        ASSERT_TRUE(animator.values()) << c.dataType;
        EXPECT_EQ(animator.dataType(), c.dataType);
        EXPECT_EQ(animator.numTimes(), c.timeSamples);
        EXPECT_EQ(animator.animationType(), ANIMATION_LOOP);
        EXPECT_EQ(valueText(animator), c.written) << c.dataType;
    }
}

TEST(AnimatorTextTest, InvalidBase64GivesNoValues) {
    RegularAnimator animator(std::vector<float>{0}, 1, kEndTimeAuto);
    testsupport::LogCapture log;
    readAnimatorValues(animator, AT_BYTE, 0, "A*==", ANIMATION_ONCE);
    // A new animator has no earlier values to fall back on, so a failed read leaves it empty,
    // unlike the attribute, which keeps its bytes.
    EXPECT_FALSE(animator.values());
    EXPECT_TRUE(log.contains("not valid base64"));
}

}  // namespace
