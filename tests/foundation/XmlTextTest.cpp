// XML element and attribute readers on parsed documents, escaping and the UTF-8 test and conversion.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include <tinyxml2.h>

#include "foundation/XmlText.h"
#include "testsupport/LogCapture.h"

namespace {

// One parsed element "<e ...>text</e>"; the text may be empty or a child element.
class Element {
public:
    // A parse error is recorded as a test failure but construction goes on, as a constructor
    // cannot use the ASSERT forms.
    explicit Element(const std::string& xml) {
        EXPECT_EQ(doc_.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
        element_ = doc_.RootElement();
    }
    // The text goes in unescaped, so a caller can pass child elements and entities. Returning by
    // value works without a copy or move, which the document does not allow.
    static Element withText(const std::string& text) { return Element("<e>" + text + "</e>"); }
    // The pointer is good only while this Element lives. For a temporary that is the end of the
    // full expression: long enough for a reader call, too short to keep the pointer.
    const tinyxml2::XMLElement* operator*() const { return element_; }

private:
    // Owns the nodes that element_ points into.
    tinyxml2::XMLDocument doc_;
    const tinyxml2::XMLElement* element_ = nullptr;
};

TEST(XmlTextTest, ScalarReaders) {
    EXPECT_TRUE(xmlTextAsBool(*Element::withText("true")));
    // Only the exact text "true" counts: leading space, other case, "1", no text and a child
    // element all give false.
    for (const char* text : {" true", "TRUE", "True", "1", "", "<c/>"})
        EXPECT_FALSE(xmlTextAsBool(*Element::withText(text))) << text;

    // The 16-bit readers wrap instead of saturating: 70000 - 65536 = 4464, and below 40000 - 65536
    // = -25536.
    EXPECT_EQ(xmlTextAsUInt16(*Element::withText("70000")), 4464);
    EXPECT_EQ(xmlTextAsInt16(*Element::withText("70000")), 4464);
    EXPECT_EQ(xmlTextAsInt16(*Element::withText("40000")), -25536);
    EXPECT_EQ(xmlTextAsUInt16(*Element::withText("-1")), 65535);
    EXPECT_EQ(xmlTextAsInt(*Element::withText("abc")), 0);
    // Leading space is skipped and reading stops at the first character that is no digit; with no
    // digits at all, as in "abc", the result is 0.
    EXPECT_EQ(xmlTextAsInt(*Element::withText(" -12xyz")), -12);
    EXPECT_EQ(xmlTextAsInt(*Element::withText("<c>5</c>")), 0);  // first child is not text
    EXPECT_FLOAT_EQ(xmlTextAsFloat(*Element::withText("2.5e1")), 25.0f);
    EXPECT_EQ(xmlTextAsFloat(*Element::withText("")), 0.0f);
    EXPECT_EQ(xmlTextAsString(*Element::withText("a &amp; b")), "a & b");
    EXPECT_EQ(xmlTextAsString(*Element::withText("<c>x</c>")), "");
    EXPECT_EQ(xmlTextAsString(nullptr), "");
}

TEST(XmlTextTest, OutOfRangeNumbersSaturateWithAnError) {
    testsupport::LogCapture capture;
    EXPECT_EQ(xmlTextAsInt(*Element::withText("99999999999")), INT_MAX);
    EXPECT_EQ(xmlTextAsInt(*Element::withText("-99999999999")), INT_MIN);
    // 1e400 is too large for a double as well as for a float, so the result is infinity.
    EXPECT_TRUE(std::isinf(xmlTextAsFloat(*Element::withText("1e400"))));
    // One message for each value, in call order, quoting the text as it stood in the XML.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Number out of range in XML: '99999999999'",
                                                         "Number out of range in XML: '-99999999999'",
                                                         "Number out of range in XML: '1e400'"}));
}

TEST(XmlTextTest, VectorReaders) {
    // The outputs start at 9, so a reader that leaves one unwritten is noticed.
    int a = 9, b = 9, c = 9;
    // A missing component becomes 0 and the reader still returns true.
    EXPECT_TRUE(xmlTextAsVector(*Element::withText("1 2"), a, b, c));
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{1, 2, 0}));
    // A line break separates numbers like a space, and the surplus 5 is ignored.
    EXPECT_TRUE(xmlTextAsInt2(*Element::withText("-3\n4 5"), a, b));
    EXPECT_EQ((std::vector<int>{a, b}), (std::vector<int>{-3, 4}));
    // Reading ends at the x: the 8 behind it is not picked up, and b and c become 0.
    EXPECT_TRUE(xmlTextAsVector(*Element::withText("7 x 8"), a, b, c));
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{7, 0, 0}));
    // Unlike the scalar reader, an out-of-range component gives 0 rather than INT_MAX, and the 1
    // after it is not read either.
    EXPECT_TRUE(xmlTextAsVector(*Element::withText("99999999999 1"), a, b));
    EXPECT_EQ((std::vector<int>{a, b}), (std::vector<int>{0, 0}));

    unsigned u = 9, v = 9;
    EXPECT_TRUE(xmlTextAsVector(*Element::withText("3 4"), u, v));
    EXPECT_EQ(u + v, 7u);

    float x = 9, y = 9, z = 9, w = 9;
    EXPECT_TRUE(xmlTextAsFloat2(*Element::withText("1.5 2"), x, y));
    EXPECT_EQ((std::vector<float>{x, y}), (std::vector<float>{1.5f, 2.0f}));
    // An element without any text also returns true, with both outputs set to 0.
    EXPECT_TRUE(xmlTextAsFloat2(*Element("<e/>"), x, y));
    EXPECT_EQ((std::vector<float>{x, y}), (std::vector<float>{0, 0}));
    EXPECT_TRUE(xmlTextAsFloat2(*Element::withText("7"), x, y));
    EXPECT_EQ((std::vector<float>{x, y}), (std::vector<float>{7, 0}));
    EXPECT_TRUE(xmlTextAsFloat3(*Element::withText("1 2 3"), x, y, z));
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{1, 2, 3}));
    EXPECT_TRUE(xmlTextAsVector(*Element::withText("1 2 3 4.25"), x, y, z, w));
    EXPECT_EQ((std::vector<float>{x, y, z, w}), (std::vector<float>{1, 2, 3, 4.25f}));
}

TEST(XmlTextTest, AttributeReaders) {
    // XML names are case-sensitive, so flag and Flag are two attributes with different values; a
    // reader that ignores case would mix them up.
    const Element e(R"(<e flag="true" Flag="false" name="a &lt;b&gt;" n="70000" m="40000" f="0.25" bad="x"/>)");
    EXPECT_TRUE(xmlAttributeAsBool(*e, "flag"));
    EXPECT_FALSE(xmlAttributeAsBool(*e, "Flag"));
    EXPECT_FALSE(xmlAttributeAsBool(*e, "missing"));
    EXPECT_EQ(xmlAttributeAsString(*e, "name"), "a <b>");
    EXPECT_EQ(xmlAttributeAsString(*e, "NAME"), "");
    EXPECT_EQ(xmlAttributeAsUInt16(*e, "n"), 4464);
    EXPECT_EQ(xmlAttributeAsInt16(*e, "m"), -25536);
    // The same 70000 that wraps to 4464 in the 16-bit reader fits an int unchanged.
    EXPECT_EQ(xmlAttributeAsInt(*e, "n"), 70000);
    EXPECT_EQ(xmlAttributeAsInt(*e, "N"), 0);
    EXPECT_EQ(xmlAttributeAsInt(*e, "bad"), 0);
    EXPECT_EQ(xmlAttributeAsFloat(*e, "f"), 0.25f);
    EXPECT_EQ(xmlAttributeAsFloat(*e, "missing"), 0.0f);
    // A null element reads like a missing attribute.
    EXPECT_EQ(xmlAttributeAsInt(nullptr, "n"), 0);
}

TEST(XmlEscapeTest, Cases) {
    EXPECT_EQ(xmlEscape("", false), "");
    EXPECT_EQ(xmlEscape("a < b & c", false), "a &lt; b &amp; c");
    EXPECT_EQ(xmlEscape("\"", false), "&quot;");
    // With true, one quote comes out as two escaped quotes; with false, as one.
    EXPECT_EQ(xmlEscape("\"", true), "&quot;&quot;");
    EXPECT_EQ(xmlEscape("it's >", false), "it&apos;s &gt;");
    // Bytes above 0x7F pass through as they are, so UTF-8 text is not altered.
    EXPECT_EQ(xmlEscape("\xc3\xa9", false), "\xc3\xa9");
}

// Every byte but NUL (which ends a C text) and CR (which XML turns into LF) survives an attribute value.
TEST(XmlEscapeTest, AttributeValuesRoundTripThroughTinyxml2) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r')
            all += static_cast<char>(b);
    // The same value stands once in double and once in single quotes, so both kinds of quote must
    // be escaped or one attribute would end early.
    const Element e("<e v=\"" + xmlEscape(all, false) + "\" w='" + xmlEscape(all, false) + "'/>");
    EXPECT_EQ(xmlAttributeAsString(*e, "v"), all);
    EXPECT_EQ(xmlAttributeAsString(*e, "w"), all);
}

TEST(Utf8Test, ValidityTable) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    // This check looks at form only: a lead byte must be followed by its number of continuation
    // bytes. Six-byte forms led by 0xFC pass, while 0xFE and 0xFF are no lead bytes. A NUL within
    // the length is an ordinary character.
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {std::string("a\0b", 3), true},
        {"\xc3\xa9", true},
        {"\xe2\x82\xac", true},
        {"\xf0\x9f\x98\x80", true},
        {"\xc0\x80", true},  // overlong forms are not rejected
        {"\xfc\x80\x80\x80\x80\x80", true},
        {"\xc3", false},
        {"\x80", false},
        {"\xbf\x80", false},
        {"\xe2\x82", false},
        {"\xc3\x41", false},
        {"\xfe\x80\x80\x80\x80\x80", false},
        {"\xff\x80\x80\x80\x80\x80\x80", false},
    };
    for (const Case& c : cases) {
        // Names the row's bytes in a failure message, since the loop shares one EXPECT line.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(isValidUtf8(c.bytes.data(), c.bytes.size()), c.valid);
    }
}

// The strict form that text handed to the toolkit must have.
TEST(Utf8Test, WellFormedTable) {
    struct Case {
        std::string bytes;
        bool wellFormed;
    };
    // Stricter than the table above: E0 9F BF decodes to 0x7FF, which fits two bytes, and F0 8F BF
    // BF to 0xFFFF, which fits three, so both are overlong. ED A0 80 would be U+D800, and
    // five-byte forms are refused.
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"\xc3\xa9", true},
        {"\xe2\x82\xac", true},
        {"\xef\xbf\xbf", true},
        {"\xf0\x9f\x98\x80", true},
        {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
        {"\xc0\x80", false},         // overlong
        {"\xc1\xbf", false},
        {"\xe0\x9f\xbf", false},
        {"\xf0\x8f\xbf\xbf", false},
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // above U+10FFFF
        {"\xf8\x88\x80\x80\x80", false},
        {"\xff", false},
        {"\xaf", false},
        {"\xe1/", false},
        {"\xe2\x82", false},
        {"\xf0\x9f\x98", false},
        {"a\xc3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(isWellFormedUtf8(c.bytes.data(), c.bytes.size()), c.wellFormed);
    }
}

TEST(Utf8Test, ValidTextIsReturnedUnchanged) {
    // The length 4 keeps the NUL and the two bytes behind it in the string. Text that is already
    // valid must not be encoded a second time.
    for (const std::string& text : {std::string("ascii"), std::string("caf\xc3\xa9"), std::string("a\0\xc3\xa9", 4)})
        EXPECT_EQ(toUtf8String(text), text);
}

// The tests run in the C locale, which decodes no byte above 0x7F: such bytes are taken as Latin-1.
TEST(Utf8Test, InvalidTextIsConvertedWithinItsLength) {
    // 0xE9 becomes two bytes: 0xC0 | (0xE9 >> 6) = 0xC3 and 0x80 | (0xE9 & 0x3F) = 0xA9.
    EXPECT_EQ(toUtf8String(std::string("\xe9")), "\xc3\xa9");
    EXPECT_EQ(toUtf8String(std::string("a\xe9z")), "a\xc3\xa9z");
    // Conversion goes by length and does not stop at the NUL: three bytes in, four out.
    EXPECT_EQ(toUtf8String(std::string("\xe9\0b", 3)), std::string("\xc3\xa9\0b", 4));
    // Reading past the given size would run off the array. The final 0xC3 is a lead byte with
    // nothing after it, so it is converted as a character of its own, to C3 83.
    const char unterminated[] = {'x', '\xff', '\xc3'};  // no NUL behind it
    EXPECT_EQ(toUtf8String(unterminated, sizeof unterminated), "x\xc3\xbf\xc3\x83");
    EXPECT_EQ(toUtf8String(nullptr, 0), "");
    const std::string converted = toUtf8String(std::string("\x80\x81\xfe"));
    EXPECT_TRUE(isValidUtf8(converted.data(), converted.size()));
}

}  // namespace
