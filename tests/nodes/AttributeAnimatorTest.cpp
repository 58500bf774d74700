// Regular animators: sampling, interpolation by type, change counts, the "anim" element and the registry.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "nodes/AnimatorRegistry.h"
#include "nodes/Attribute.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using namespace Veltra;

namespace {

// T is named at the call when the braces don't settle it: {1, 2} would be deduced as int, and {}
// gives nothing to deduce.
template <typename T>
RefPtr<ConstRefArray<T>> arrayOf(std::initializer_list<T> values) {
    return makeRef<ConstRefArray<T>>(values);
}

// With the pattern {0} and a period of 1, value k belongs to time k, so {10, 20, 30} sit at the
// times 0, 1 and 2. The table tests below count on this.
RefPtr<RegularAnimator> floats(AnimationType type, float endTime, std::initializer_list<float> values) {
    auto animator = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, endTime);
    animator->setData(arrayOf(values), type);
    return animator;
}

// A new attribute with default 0 is used for each call, so the result comes from this one apply.
// The animator itself is shared between calls and may carry its cached sample from one to the
// next.
float floatAt(RegularAnimator& animator, float t) {
    const AttributeInfo info(A_VALUE, "", 0.0f, 0, kEndVersionNever);
    Attribute a(info);
    animator.apply(t, false, a);
    return a.getFloat();
}

TEST(RegularAnimatorTest, Construction) {
    // Unusable arguments fall back to defaults: no pattern becomes {0}, a period of 0 becomes 1,
    // and the automatic end time is 0 as long as there is no data to derive it from.
    RegularAnimator none(nullptr, 0, 0, kEndTimeAuto);
    EXPECT_EQ(none.pattern(), std::vector<float>{0});
    EXPECT_EQ(none.period(), 1.0f);
    EXPECT_EQ(none.endTime(), 0.0f);
    EXPECT_EQ(none.animationType(), ANIMATION_ONCE);
    RegularAnimator two(std::vector<float>{0, 0.5f}, 0, 3);
    EXPECT_EQ(two.period(), 1.5f);
    EXPECT_EQ(two.timeSpan(), (std::pair<float, float>{0, 3}));
    // Sample 3 is the second entry of the second repetition: 3 / 2 gives one full period of 1.5,
    // and 3 % 2 picks the pattern entry 0.5, together 2.
    EXPECT_EQ(two.sampleTime(3), 2.0f);
}

TEST(RegularAnimatorTest, FloatSamplingTable) {
    struct Case {
        AnimationType type;
        float endTime;
        float time;
        float expected;
    };
    // At 2.5 the modes part: a loop blends from 30 back to 10 and gives 20, "once" holds 30, and
    // ping-pong is on its way from 30 to 20 and gives 25. Times outside the span are clamped, so
    // with an end time of 1.5 the time 7 reads as 1.5 and gives 25. An unknown mode yields the
    // first value without blending.
    const Case cases[] = {
        {ANIMATION_LOOP, 10, 1.5f, 25},     {ANIMATION_LOOP, 10, 2.5f, 20},  {ANIMATION_ONCE, 10, 2.5f, 30},
        {ANIMATION_PINGPONG, 10, 2.5f, 25}, {ANIMATION_PINGPONG, 10, 3.5f, 15},
        {ANIMATION_LOOP, kEndTimeAuto, 2.5f, 30},  // the end time becomes 2
        {ANIMATION_LOOP, 10, -1, 10},       {ANIMATION_LOOP, 10, 0, 10},     {ANIMATION_LOOP, 1.5f, 7, 25},
        {AnimationType(9), 10, 1.5f, 10},
    };
    for (const Case& c : cases) {
        auto animator = floats(c.type, c.endTime, {10, 20, 30});
        EXPECT_EQ(floatAt(*animator, c.time), c.expected) << c.type << " t=" << c.time;
    }
    EXPECT_EQ(floats(ANIMATION_LOOP, kEndTimeAuto, {10, 20, 30})->endTime(), 2.0f);
    EXPECT_EQ(floats(ANIMATION_ONCE, kEndTimeAuto, {10, 20, 30})->endTime(), 2.0f);
    // Ping-pong needs the way back as well: 10, 20, 30, 20, 10 at the times 0 to 4, twice the end
    // time of the other modes.
    EXPECT_EQ(floats(ANIMATION_PINGPONG, kEndTimeAuto, {10, 20, 30})->endTime(), 4.0f);
    // Repeated times reuse the cached sample; a huge time saturates instead of overflowing.
    auto animator = floats(ANIMATION_LOOP, 3e38f, {10, 20, 30});
    EXPECT_EQ(floatAt(*animator, 1.5f), 25.0f);
    EXPECT_EQ(floatAt(*animator, 1.5f), 25.0f);
    // A float of this size can't resolve single periods, so no exact value can be expected; the
    // result just has to stay within the range of the data. The time lies below the end time of
    // 3e38, so clamping to the end does not help here.
    const float big = floatAt(*animator, 1e30f);
    EXPECT_TRUE(big >= 10 && big <= 30);
}

TEST(RegularAnimatorTest, InterpolationByType) {
    auto ints = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f);
    ints->setData(arrayOf<int>({10, 20, 30}), ANIMATION_LOOP);
    const AttributeInfo intInfo(A_INDEX, "", 0, 0, kEndVersionNever);
    Attribute i(intInfo);
    ints->apply(0.25f, false, i);
    // A quarter of the way from 10 to 20 is 12.5, which becomes 13. Together with -1.5 becoming -1
    // below, this pins rounding of halves upward, not away from zero.
    EXPECT_EQ(i.getInt(), 13);
    auto negative = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f);
    negative->setData(arrayOf<int>({-1, -2}), ANIMATION_ONCE);
    negative->apply(0.5f, false, i);
    EXPECT_EQ(i.getInt(), -1);

    auto bools = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f);
    bools->setData(arrayOf<bool>({false, true}), ANIMATION_ONCE);
    const AttributeInfo boolInfo(A_INHERIT, "", false, 0, kEndVersionNever);
    Attribute b(boolInfo);
    // Bools can't be blended: the earlier sample holds for fractions below one half, and the later
    // one takes over at exactly 0.5.
    bools->apply(0.49f, false, b);
    EXPECT_FALSE(b.getBool());
    bools->apply(0.5f, false, b);
    EXPECT_TRUE(b.getBool());

    // Matrices step instead of blending. Halfway the first matrix still stands, unlike with bools,
    // while a time as close to the next sample as 0.9995 already counts as having reached it.
    Matrix<float> zero{};
    auto matrices = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f);
    matrices->setData(arrayOf<Matrix<float>>({zero, Matrix<float>::identity()}), ANIMATION_ONCE);
    const AttributeInfo matrixInfo(A_TRANSFORM, AT_MATRIX, false, "", 0, kEndVersionNever);
    Attribute m(matrixInfo);
    matrices->apply(0.5f, false, m);
    EXPECT_EQ(m.getMatrix(), zero);
    matrices->apply(0.9995f, false, m);
    EXPECT_EQ(m.getMatrix(), Matrix<float>::identity());

    auto texts = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f);
    const char* names[] = {"a.png", "b.png"};
    // The array type alone says only that these are strings; the third argument marks them as file
    // names, which dataType then reports.
    texts->setData(makeRef<ConstRefArray<char const*>>(names, 2), ANIMATION_ONCE, AT_FILENAME);
    EXPECT_EQ(texts->dataType(), AT_FILENAME);
    const AttributeInfo fileInfo(A_FILENAME, "", 0u, 0, kEndVersionNever, false);
    Attribute f(fileInfo);
    texts->apply(0.7f, false, f);
    EXPECT_STREQ(f.getString(), "b.png");
}

TEST(RegularAnimatorTest, ArrayAttributesGetANewArrayEachTime) {
    auto animator = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f);
    animator->setData(arrayOf<float>({1, 3, 10, 30}), 2, ANIMATION_ONCE);  // element j of sample s at j * 2 + s
    const AttributeInfo info(A_MAX, AT_FLOAT, true, "", 0, kEndVersionNever);
    Attribute a(info);
    animator->apply(0.5f, false, a);
    // Four values in two time samples make an array of two elements. Halfway, element 0 is the
    // mean of 1 and 3, and element 1 the mean of 10 and 30.
    auto values = a.getFloatArray();
    ASSERT_EQ(values->size(), 2u);
    EXPECT_EQ((*values)[0], 2.0f);
    EXPECT_EQ((*values)[1], 20.0f);
    // The flag is cleared so that the next apply has to set it again. The same time and equal
    // contents still count as a change for an array attribute.
    a.setChanged(false);
    animator->apply(0.5f, false, a);
    EXPECT_TRUE(a.changed());

    // Scalar data leaves an array attribute alone.
    auto scalar = floats(ANIMATION_ONCE, 10, {1, 2});
    a.setChanged(false);
    scalar->apply(0.5f, false, a);
    EXPECT_FALSE(a.changed());
}

// Values that do not fit the attribute (another type, arrays for a plain attribute) leave it as it was,
// silently and without reading the values as the attribute's type.
TEST(RegularAnimatorTest, MismatchedValuesLeaveTheAttribute) {
    // The default of 7 occurs in neither animator's data, so a stray write would show.
    const AttributeInfo intInfo(A_INDEX, "", 7, 0, kEndVersionNever);
    auto floatValues = floats(ANIMATION_LOOP, 10, {1.5f, 2.5f});
    auto block = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f);
    // Here the element type does match the attribute. It is the sample count of 2 that turns the
    // data into arrays of two ints, which a plain attribute can't take.
    block->setData(arrayOf<int>({1, 2, 3, 4}), 2, ANIMATION_ONCE);
    testsupport::LogCapture capture;
    for (RegularAnimator* animator : {floatValues.get(), block.get()}) {
        Attribute i(intInfo);
        // The times cover exact samples, a blend and a later time, and t == 0 passes true once, so
        // both values of that argument are exercised.
        for (float t : {0.0f, 0.5f, 1.0f, 3.0f}) animator->apply(t, t == 0, i);
        EXPECT_EQ(i.getInt(), 7);
        EXPECT_FALSE(i.changed());
    }
    EXPECT_TRUE(capture.lines().empty());

    auto texts = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f);
    const char* names[] = {"a", "b"};
    // No data type is given, so these are plain strings, yet a file name attribute accepts them.
    // This is the counterpart to the mismatches above.
    texts->setData(makeRef<ConstRefArray<char const*>>(names, 2), ANIMATION_ONCE);
    const AttributeInfo fileInfo(A_FILENAME, "", 0u, 0, kEndVersionNever, false);
    Attribute f(fileInfo);
    texts->apply(1.0f, true, f);
    EXPECT_STREQ(f.getString(), "b");
}

TEST(RegularAnimatorTest, FailuresAreLogged) {
    const AttributeInfo info(A_VALUE, "", 4.0f, 0, kEndVersionNever);
    Attribute a(info);
    testsupport::LogCapture capture;
    auto missing = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f);
    // The null has to be a typed RefPtr, because the element type can't be deduced from a bare
    // nullptr.
    missing->setData(RefPtr<ConstRefArray<float>>(), ANIMATION_LOOP);
    missing->apply(0.5f, false, a);
    auto empty = floats(ANIMATION_LOOP, kEndTimeAuto, {});
    EXPECT_EQ(empty->endTime(), 0.0f);
    empty->apply(0.5f, false, a);
    auto zero = makeRef<RegularAnimator>(std::vector<float>{0}, 1.0f, 10.0f);
    zero->setData(arrayOf<float>({1}), 0, ANIMATION_LOOP);
    // A count of zero time samples is refused as a whole: the data isn't stored, so the animator
    // still has no data type.
    EXPECT_EQ(zero->dataType(), AT_UNKNOWN);
    EXPECT_EQ(a.getFloat(), 4.0f);
    // Comparing the complete list pins the order as well as the number: each of the three
    // animators leaves one message, and the attribute keeps its default of 4.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Wrong type of refArray in AttributeAnimator",
                                                         "The animator must have at least one value",
                                                         "Array data added with zero time samples"}));
}

TEST(RegularAnimatorTest, ChangeCount) {
    RegularAnimator one(std::vector<float>{0}, 1, 10);
    EXPECT_EQ(one.changeCount(0, 0.5f), 0u);
    // The start of the interval isn't counted but its end is: from 0 to 3 the changes are at 1, 2
    // and 3.
    EXPECT_EQ(one.changeCount(0, 3), 3u);
    RegularAnimator later(std::vector<float>{5}, 1, 10);
    // An interval that ends before the first sample time of 5, and one that starts after the end
    // time of 10, are both expected to count as 1 rather than 0.
    EXPECT_EQ(later.changeCount(0, 2), 1u);
    EXPECT_EQ(later.changeCount(11, 12), 1u);
    RegularAnimator four(std::vector<float>{0, 0.25f, 0.5f, 0.75f}, 1, 10);
    EXPECT_EQ(four.changeCount(0, 1), 4u);
    // Four pattern entries per period of 1, over two periods, give 8.
    EXPECT_EQ(four.changeCount(1, 3), 8u);
}

// The period must be a number above zero, and the pattern must not descend or contain NaN. An
// empty pattern is accepted.
TEST(RegularAnimatorTest, TimeSamplingValidation) {
    EXPECT_TRUE(isValidTimeSampling({0, 0.5f}, 1));
    EXPECT_TRUE(isValidTimeSampling({}, 1));
    EXPECT_FALSE(isValidTimeSampling({0}, 0));
    EXPECT_FALSE(isValidTimeSampling({0}, -1));
    EXPECT_FALSE(isValidTimeSampling({0}, std::nanf("")));
    EXPECT_FALSE(isValidTimeSampling({0.5f, 0}, 1));
    EXPECT_FALSE(isValidTimeSampling({0, std::nanf("")}, 1));
}

// ---- the "anim" element ----

std::string xmlOf(const RegularAnimator& animator, uint32_t id = 1, const char* indentation = "") {
    std::ostringstream out;
    animator.writeXml(out, id, indentation);
    return out.str();
}

TEST(AnimXmlTest, GoldenElement) {
    auto animator = makeRef<RegularAnimator>(std::vector<float>{0, 0.5f}, 1.0f, kEndTimeAuto);
    animator->setData(arrayOf<float>({1, 2.5f}), ANIMATION_LOOP);
    // The automatic end time comes out as 0.5, because the two values take the pattern times 0 and
    // 0.5. There is no numtimes attribute, since setData was called without a sample count.
    EXPECT_EQ(xmlOf(*animator, 3, "  "),
              "  <anim id='3' type='regular' dataType='6' period='1' animationType='1' endTime='0.5' "
              "pattern='0 0.5'>1 2.5</anim>\n");
    // An animator without values still writes its element with all the timing attributes, and the
    // sample count passed to setData appears as numtimes.
    auto empty = makeRef<RegularAnimator>(std::vector<float>{0}, 0.0416667f, 2.0f);
    empty->setData(arrayOf<int>({}), 3, ANIMATION_ONCE);
    EXPECT_EQ(xmlOf(*empty), "<anim id='1' type='regular' dataType='2' period='0.0416667' animationType='3' "
                             "endTime='2' numtimes='3' pattern='0'></anim>\n");
    // This kind of animator has no XML form; it must write nothing at all, not even an empty
    // element.
    SetTrueAnimator setTrue(0, 1);
    std::ostringstream out;
    setTrue.writeXml(out, 1, "");
    EXPECT_EQ(out.str(), "");
}

// Reads an element written by writeXml back into an animator (test-only reader).
std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    // Extraction skips any run of white space, so empty text gives no words.
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Turns text into values of the given number of components each: 1 for scalars, 3 for vectors, 12
// for matrices. Words left over after the last full value are dropped.
template <typename T>
RefPtr<ConstRefArray<T>> parseNumbers(const std::string& text, int components) {
    std::vector<std::string> words = splitWords(text);
    const size_t count = words.size() / components;
    // A plain array is used because std::vector<bool> packs its bits and has no bool pointer to
    // hand out.
    std::unique_ptr<T[]> values(new T[count + 1]);
    for (size_t i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<T, bool>) {
            values[i] = std::stoi(words[i]) != 0;
        } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, Vec3<int>>) {
            // Writing through an int pointer relies on the vector holding its components one after
            // the other with nothing between them.
            int* out = reinterpret_cast<int*>(&values[i]);
            for (int c = 0; c < components; ++c) out[c] = std::stoi(words[i * components + c]);
        } else {
            float* out = reinterpret_cast<float*>(&values[i]);
            for (int c = 0; c < components; ++c) out[c] = std::stof(words[i * components + c]);
        }
    }
    // The buffer is freed on return, so this relies on the array object holding its own copy of
    // the values.
    return makeRef<ConstRefArray<T>>(values.get(), count);
}

// Undoes the quoting of string arrays. In "say ""hi""" each doubled quote yields one quote
// character, and the single one at the end closes the string. The XML parser has already resolved
// the entities by then.
RefPtr<ConstRefArray<char const*>> parseStrings(const std::string& text) {
    std::vector<std::string> values;
    size_t i = 0;
    while ((i = text.find('"', i)) != std::string::npos) {
        std::string value;
        for (++i; i < text.size(); ++i) {
            if (text[i] == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    value += '"';
                    ++i;
                } else {
                    break;
                }
            } else {
                value += text[i];
            }
        }
        // Steps past the closing quote, so that the next search finds an opening one. If the text
        // ended without a closing quote, i is now beyond the end and the search stops the loop.
        ++i;
        values.push_back(value);
    }
    // The pointers are collected after the last push_back, because growing the vector moves the
    // strings and can invalidate earlier c_str results.
    std::vector<const char*> pointers;
    for (const auto& v : values) pointers.push_back(v.c_str());
    return makeRef<ConstRefArray<char const*>>(pointers.data(), pointers.size());
}

RefPtr<RegularAnimator> readAnim(const std::string& xml) {
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    const tinyxml2::XMLElement* e = doc.FirstChildElement("anim");
    if (e == nullptr || std::string(e->Attribute("type")) != "regular") return nullptr;
    std::vector<float> pattern;
    for (const auto& w : splitWords(e->Attribute("pattern"))) pattern.push_back(std::stof(w));
    // A missing period reads as 0, which isValidTimeSampling refuses, so the reader returns null
    // for it.
    const float period = e->FloatAttribute("period", 0);
    if (!isValidTimeSampling(pattern, period)) return nullptr;
    auto animator = makeRef<RegularAnimator>(pattern, period, e->FloatAttribute("endTime", kEndTimeAuto));
    const auto type = AnimationType(e->IntAttribute("animationType", 3));
    const uint64_t numTimes = e->Unsigned64Attribute("numtimes", 0);
    // GetText gives null for an element without content, which is how an empty array is written.
    const std::string text = e->GetText() != nullptr ? e->GetText() : "";
    // The sample count decides which overload is called: 0 stands for a missing numtimes attribute
    // and means one value per time sample. Being generic, the lambda serves each element type in
    // the switch.
    auto set = [&](auto values) {
        if (numTimes == 0)
            animator->setData(values, type);
        else
            animator->setData(values, numTimes, type);
    };
    switch (e->IntAttribute("dataType", 1)) {
        case AT_BOOL: set(parseNumbers<bool>(text, 1)); break;
        case AT_INT: set(parseNumbers<int>(text, 1)); break;
        case AT_INT3: set(parseNumbers<Vec3<int>>(text, 3)); break;
        case AT_FLOAT: set(parseNumbers<float>(text, 1)); break;
        case AT_FLOAT3: set(parseNumbers<Vec3<float>>(text, 3)); break;
        case AT_MATRIX: set(parseNumbers<Matrix<float>>(text, 12)); break;
        case AT_STRING: set(parseStrings(text)); break;
        // Bytes are written as one base64 text, not as numbers. Decoding with JUCE keeps this
        // check independent of the codec in ArrayText.
        case AT_BYTE: {
            juce::MemoryOutputStream bytes;
            juce::Base64::convertFromBase64(bytes, text);
            set(makeRef<ConstRefArray<unsigned char>>(static_cast<const unsigned char*>(bytes.getData()),
                                                      bytes.getDataSize()));
            break;
        }
        default: break;
    }
    return animator;
}

void expectWellFormedByXmllint(const std::string& xml) {
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint not installed";
    testsupport::TempDir dir;  // a folder of its own: test processes run side by side
    const std::string path = (dir / "anim.xml").string();
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before xmllint opens it.
    std::ofstream(path) << xml;
    EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0) << xml;
}

TEST(AnimXmlTest, WrittenElementsReadBackToTheSameSamples) {
    struct Case {
        AttributeInfo info;
        RefPtr<RegularAnimator> animator;
    };
    auto make = [](auto values, AnimationType type, uint64_t numTimes = 0) {
        // The uneven pattern makes a lost or reordered entry visible: four values fall on the
        // times 0, 0.25, 0.75 and 1.5.
        auto a = makeRef<RegularAnimator>(std::vector<float>{0, 0.25f, 0.75f}, 1.5f, kEndTimeAuto);
        if (numTimes == 0)
            a->setData(values, type);
        else
            a->setData(values, numTimes, type);
        return a;
    };
    // These texts hold the characters that XML or the quoting treats specially, plus an empty
    // string, which has to survive as an element of its own.
    const char* texts[] = {"say \"hi\" & <bye>", "it's", ""};
    const unsigned char bytes[] = {0, 255, 10, 'f', 'o'};
    Matrix<float> moved = Matrix<float>::identity();
    moved.m[1][3] = -2.5f;
    std::vector<Case> cases;
    cases.push_back({AttributeInfo(A_VALUE, "", 0.0f, 0, kEndVersionNever),
                     make(arrayOf<float>({1, 2.5f, -3, 0.125f}), ANIMATION_LOOP)});
    cases.push_back({AttributeInfo(A_COLOR, "", Vec3<float>{0, 0, 0}, 0, kEndVersionNever),
                     make(arrayOf<Vec3<float>>({{1, 0.5f, -2}, {3, 4, 5}}), ANIMATION_PINGPONG)});
    cases.push_back({AttributeInfo(A_INDEX, "", 0, 0, kEndVersionNever),
                     make(arrayOf<int>({-5, 7, 100}), ANIMATION_ONCE)});
    cases.push_back({AttributeInfo(A_SIZE, "", Vec3<int>{0, 0, 0}, 0, kEndVersionNever),
                     make(arrayOf<Vec3<int>>({{1, 2, 3}, {-4, 5, 6}}), ANIMATION_LOOP)});
    cases.push_back({AttributeInfo(A_INHERIT, "", false, 0, kEndVersionNever),
                     make(arrayOf<bool>({true, false, true}), ANIMATION_LOOP)});
    cases.push_back({AttributeInfo(A_TEXT, "", "", 0, kEndVersionNever),
                     make(makeRef<ConstRefArray<char const*>>(texts, 3), ANIMATION_LOOP)});
    cases.push_back({AttributeInfo(A_BUFFER, AT_BYTE, true, "", 0, kEndVersionNever),
                     make(makeRef<ConstRefArray<unsigned char>>(bytes, 5), ANIMATION_LOOP)});
    cases.push_back({AttributeInfo(A_TRANSFORM, AT_MATRIX, false, "", 0, kEndVersionNever),
                     make(arrayOf<Matrix<float>>({Matrix<float>::identity(), moved}), ANIMATION_LOOP)});
    // Six floats in three time samples make arrays of two elements, which takes the numtimes path
    // through the reader.
    cases.push_back({AttributeInfo(A_MAX, AT_FLOAT, true, "", 0, kEndVersionNever),
                     make(arrayOf<float>({1, 2, 3, 4, 5, 6}), ANIMATION_LOOP, 3)});
    for (Case& c : cases) {
        const std::string xml = xmlOf(*c.animator, 7);
        expectWellFormedByXmllint(xml);
        RefPtr<RegularAnimator> copy = readAnim(xml);
        ASSERT_TRUE(copy) << xml;
        // Writing the copy again must give the same text, which catches attributes the reader or
        // writer loses. The loop below then compares the behaviour.
        EXPECT_EQ(xmlOf(*copy, 7), xml);
        for (float t : {-1.0f, 0.0f, 0.1f, 0.3f, 0.8f, 1.6f, 2.9f, 7.0f}) {
            Attribute a(c.info), b(c.info);
            c.animator->apply(t, false, a);
            copy->apply(t, false, b);
            std::ostringstream pa, pb;
            // Printed text is compared so that one loop can serve scalars, vectors, strings,
            // matrices and arrays alike.
            a.print(pa);
            b.print(pb);
            EXPECT_EQ(pa.str(), pb.str()) << xml << " t=" << t;
        }
    }
}

// ---- animator registry ----

RefPtr<AttributeAnimator> spanning(float start, float end) { return makeRef<SetTrueAnimator>(start, end); }

TEST(AnimatorRegistryTest, SpansFollowTheAnimators) {
    int events = 0;
    AnimatorRegistry registry([&] { ++events; });
    auto a = spanning(0, 2), b = spanning(1, 5);
    // The first argument is the animator to take out and the second the one to put in; null on
    // either side makes it a plain addition or removal.
    registry.replaceAnimator(nullptr, a);
    registry.replaceAnimator(nullptr, b);
    EXPECT_EQ(registry.animationTimeSpan(), (Vec2<float>{0, 5}));
    events = 0;
    // The result tells whether the total time span changed. Taking out the span 1 to 5 leaves 0 to
    // 2, so it is true and the callback runs once.
    EXPECT_TRUE(registry.replaceAnimator(b, nullptr));
    EXPECT_EQ(registry.animationTimeSpan(), (Vec2<float>{0, 2}));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(b->refCount(), 1);  // the registry dropped its reference
}

TEST(AnimatorRegistryTest, CountsAndRecomputation) {
    int events = 0;
    AnimatorRegistry registry([&] { ++events; });
    auto a = spanning(1, 5);
    registry.replaceAnimator(nullptr, a);
    EXPECT_EQ(events, 1);
    auto point = spanning(3, 3);
    // The span 3 to 3 lies within 1 to 5, so the total stays the same.
    EXPECT_FALSE(registry.replaceAnimator(nullptr, point));
    auto wide = spanning(0, 10);
    registry.replaceAnimator(nullptr, wide);
    EXPECT_EQ(registry.animationTimeSpan(), (Vec2<float>{0, 10}));
    // The registry counts uses: adding a second time and removing once leaves one use, so the
    // animator still contributes its span.
    registry.replaceAnimator(nullptr, a);
    registry.replaceAnimator(a, nullptr);
    EXPECT_EQ(registry.useCount(a.get()), 1u);
    EXPECT_TRUE(registry.replaceAnimator(wide, nullptr));
    // With the widest animator gone the span has to be worked out from those that remain, 1 to 5
    // and 3 to 3; it can't be derived from the old total.
    EXPECT_EQ(registry.animationTimeSpan(), (Vec2<float>{1, 5}));
    auto same = spanning(1, 5);
    events = 0;
    // Swapping in another animator with an equal span must not raise an event, although the set of
    // animators has changed.
    EXPECT_FALSE(registry.replaceAnimator(a, same));
    EXPECT_EQ(events, 0);
    registry.replaceAnimator(same, nullptr);
    registry.replaceAnimator(point, nullptr);
    // With no animators left the span falls back to 0 to 0 instead of keeping the last one.
    EXPECT_EQ(registry.animationTimeSpan(), (Vec2<float>{0, 0}));
    EXPECT_EQ(registry.size(), 0u);
}

TEST(AnimatorRegistryTest, SetTrueAnimatorWritesTrue) {
    const AttributeInfo info(A_TIME, "", false, 0, kEndVersionNever);
    Attribute a(info);
    // Setting the animator also applies it at the given time, so the value is true without a
    // separate apply call.
    a.setAnimator(spanning(0, 1), 0.5f);
    EXPECT_TRUE(a.getBool());
    EXPECT_EQ(a.animator()->changeCount(0, 100), 1u);
}

}  // namespace
