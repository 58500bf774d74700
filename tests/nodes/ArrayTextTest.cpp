// Number texts of scene files and the base64 codec: printf "%g" equality, NaN and infinities, the RFC 4648
// vectors, the URL-safe form, stray characters, and a large random block against Python's base64 module.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "nodes/ArrayText.h"
#include "testsupport/LogCapture.h"
#include "testsupport/RunTool.h"
#include "testsupport/TempDir.h"

using namespace Veltra;

namespace {

// The count returned by formatFloat sets the string's length, so nothing here relies on a
// terminating zero in the buffer.
std::string floatText(float v) {
    char text[kNumberTextCapacity];
    return std::string(text, formatFloat(text, v));
}

std::string printfText(float v) {
    // With six significant digits "%g" needs little room: the smallest normal negative float gives
    // "-1.17549e-38", 12 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

TEST(NumberTextTest, FloatsMatchPrintfG) {
    // The four fixed cases pin the "%g" form: six significant digits, so 1234567 is rounded to
    // 1.23457e+06, an exponent once the power of ten drops below -4, and a kept sign on negative
    // zero.
    EXPECT_EQ(floatText(0.1f), "0.1");
    EXPECT_EQ(floatText(1234567.0f), "1.23457e+06");
    EXPECT_EQ(floatText(0.00001f), "1e-05");
    EXPECT_EQ(floatText(-0.0f), "-0");
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_real_distribution<float> plain(-1000, 1000);
    for (int i = 0; i < 100000; ++i) {
        uint32_t pattern = bits(random);
        float v;
        std::memcpy(&v, &pattern, sizeof v);
        // NaN and infinity are replaced here because printf may put a sign on a NaN, while
        // floatText is expected to give plain "nan" for either sign.
        if (!std::isfinite(v)) v = plain(random);
        // Even rounds keep the raw bit pattern, which spreads over the whole exponent range; odd
        // rounds draw from -1000 to 1000, since ordinary magnitudes are rare among random bits.
        if (i % 2 == 1) v = plain(random);
        ASSERT_EQ(floatText(v), printfText(v)) << "bits " << pattern;
    }
}

TEST(NumberTextTest, NanAndInfinities) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(floatText(nan), "nan");
    EXPECT_EQ(floatText(-nan), "nan");
    EXPECT_EQ(floatText(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(floatText(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(NumberTextTest, WriterSeparatesEveryNumberByOneBlankAcrossBufferFlushes) {
    std::vector<float> values(5000);
    std::string expected;
    for (size_t i = 0; i < values.size(); ++i) {
        // The values run from -7 in steps of 1.5 up to 7491.5, all exact in a float. Their text is
        // over 25000 characters long.
        values[i] = static_cast<float>(i) * 1.5f - 7.0f;
        if (i > 0) expected += ' ';
        expected += printfText(values[i]);
    }
    const auto array = makeRef<ConstRefArray<float>>(values.data(), values.size());
    std::ostringstream out;
    writeNumberArray(out, array.get());
    EXPECT_EQ(out.str(), expected);

    std::ostringstream mixed;
    {
        // The inner block destroys the writer before the stream is read, so the check doesn't
        // depend on text reaching the stream any earlier.
        NumberTextWriter writer(mixed);
        writer.addElement(Vec3<int>{1, -2, 3});
        writer.addElement(true);
        writer.addElement(Matrix<float>::identity());
    }
    // Three integers, the bool as 1, then the matrix as 12 numbers, row by row. The single blank
    // also stands between elements of different kinds.
    EXPECT_EQ(mixed.str(), "1 -2 3 1 1 0 0 0 0 1 0 0 0 0 1 0");
}

TEST(NumberTextTest, EmptyArraysWriteNothing) {
    std::ostringstream out;
    // A bare nullptr gives the template nothing to deduce from, hence the explicit float. Null
    // arrays and arrays of length zero must both leave the stream untouched.
    writeNumberArray<float>(out, nullptr);
    writeBoolArray(out, nullptr);
    writeMatrixArray(out, makeRef<ConstRefArray<Matrix<float>>>(nullptr, 0).get());
    writeBase64ByteArray(out, makeRef<ConstRefArray<unsigned char>>(nullptr, 0).get());
    writeStringArray(out, nullptr);
    EXPECT_EQ(out.str(), "");
}

std::string encode(const std::string& bytes, bool urlSafe) {
    // The old content shows that the encoder replaces its output rather than appending to it; the
    // empty vector would otherwise hide the difference.
    std::string text = "stale";
    EXPECT_TRUE(base64Encode(bytes, text, urlSafe));
    return text;
}

std::string decode(const std::string& text, bool urlSafe) {
    std::string bytes = "stale";
    EXPECT_TRUE(base64Decode(text, bytes, urlSafe)) << text;
    return bytes;
}

TEST(Base64Test, Rfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(encode(bytes, false), text);
        EXPECT_EQ(decode(text, false), bytes);
        std::string unpadded = text;
        // For "Zg==" the last other character is at 1, so erasing starts at 2. For the empty text
        // the search gives npos, and npos + 1 wraps to 0, which is a valid position.
        unpadded.erase(unpadded.find_last_not_of('=') + 1);
        EXPECT_EQ(encode(bytes, true), unpadded);
        EXPECT_EQ(decode(unpadded, true), bytes);
    }
}

TEST(Base64Test, UrlSafeAlphabetAndNoPadding) {
    // The first three bytes split into the six-bit values 62, 63, 63, 62, so both characters that
    // differ between the alphabets appear. The fourth byte leaves a remainder that needs padding
    // in the standard form.
    const std::string bytes("\xfb\xff\xfe\x3e", 4);
    EXPECT_EQ(encode(bytes, false), "+//+Pg==");
    EXPECT_EQ(encode(bytes, true), "-__-Pg");
    // Each alphabet refuses the other's two characters.
    std::string out;
    EXPECT_FALSE(base64Decode(std::string("-__-Pg"), out, false));
    EXPECT_FALSE(base64Decode(std::string("+//+Pg"), out, true));
}

TEST(Base64Test, DecodingRules) {
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    };
    const Case cases[] = {
        {"Zm9v\n YmFy\t", true, "foobar"},        // white space is skipped
        {"Zm9v=YmFy", true, "foo"},               // "=" ends the text
        {"Zm9vY", true, "foo"},                   // a lone remaining character gives nothing
        {"Zm9vYm", true, "foob"},                 // two give one byte
        {"Zm9*vYmFy", false, ""},                 // a stray character fails
        {"Zm9vYmFy*", false, ""},
    };
    for (const Case& c : cases) {
        // The two old bytes must be gone afterwards, even on failure: "Zm9vYmFy*" has six
        // decodable bytes before the stray character, yet the output ends up empty.
        std::vector<unsigned char> bytes{1, 2};
        EXPECT_EQ(base64Decode(c.text, std::strlen(c.text), bytes, false), c.ok) << c.text;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.text;
        std::string asString = "stale";
        // The string overload has to agree with the pointer and length overload on both the result
        // and the bytes.
        EXPECT_EQ(base64Decode(std::string(c.text), asString, false), c.ok);
        EXPECT_EQ(asString, c.bytes);
    }
}

// The extra true argument turns a stray character into an end mark. What came before is decoded by
// the usual rules: in "Zm9vY*mFy" the lone Y yields nothing, and "*Zm9v" succeeds with no bytes.
TEST(Base64Test, AForeignCharacterCanEndTheTextInsteadOfFailingIt) {
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {{"Zm9v*YmFy", "foo"}, {"Zm9vY*mFy", "foo"}, {"Zm9vYm*", "foob"}, {"*Zm9v", ""}};
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes{1, 2};
        EXPECT_TRUE(base64Decode(c.text, std::strlen(c.text), bytes, false, true)) << c.text;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.text;
    }
}

TEST(Base64Test, LargeBlockMatchesPythonBase64) {
    if (testsupport::runTool("python3 -c 'print(1)'") != "1\n") GTEST_SKIP() << "python3 is not available";
    // 1048576 bytes leave a remainder of 1 when divided by 3, so the standard text ends in "=="
    // and the padding rule is covered too.
    std::string bytes(1 << 20, '\0');
    std::mt19937 random(11);
    for (char& b : bytes) b = static_cast<char>(random());
    testsupport::TempDir dir;
    testsupport::writeFileBytes(dir / "block.bin", bytes);
    // The script is wrapped in double quotes for the shell further down, so its own strings have
    // to use single quotes.
    const std::string script = "import base64,sys; d=open(sys.argv[1],'rb').read(); "
                               "print(base64.b64encode(d).decode()); "
                               "print(base64.urlsafe_b64encode(d).decode().rstrip('='))";
    const std::string output = testsupport::runTool("python3 -c \"" + script + "\" " + (dir / "block.bin").string());
    const size_t split = output.find('\n');
    ASSERT_NE(split, std::string::npos);
    const std::string standard = output.substr(0, split);
    // The output is two lines, each with a line feed. For "ab\ncd\n" the split is 2 and the size
    // 6, so two characters are taken and the last line feed is dropped.
    const std::string urlSafe = output.substr(split + 1, output.size() - split - 2);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing texts of more than a megabyte.
    EXPECT_TRUE(encode(bytes, false) == standard);
    EXPECT_TRUE(encode(bytes, true) == urlSafe);
    EXPECT_TRUE(decode(standard, false) == bytes);
    EXPECT_TRUE(decode(urlSafe, true) == bytes);

    std::ostringstream out;
    const auto array = makeRef<ConstRefArray<unsigned char>>(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                             bytes.size());
    writeBase64ByteArray(out, array.get());
    EXPECT_TRUE(out.str() == standard);
}

}  // namespace
