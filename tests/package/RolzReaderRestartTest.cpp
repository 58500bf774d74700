// A rolz reader started again on another stream must decode it exactly as a new reader would, whatever
// the stream before left behind: ring contents, image statistics, literal models, a failure.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "package/base/mMemoryStream.h"
#include "package/rolz/mFastCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The writer and the readers here share this window, since a stream has to be read with the window
// it was written with. 256 << 10 is 262144, so the 300000 bytes of the plain stream go past it.
constexpr int32_t kRestartWindow = 256 << 10;

struct Stream {
    const char* name;
    Bytes coded;
    size_t length;  // bytes to ask for
};

// The inner block destroys the writer, which completes the stream, before the buffer is copied.
// imageWidth counts the bytes of a row, not its pixels, and 0 adds no region.
Bytes encode(const Bytes& in, bool mixing, int32_t imageWidth = 0) {
    auto* out = new mReallocMemoryStream();
    {
        mFastCodecWriter w(out, kRestartWindow, 512, true, mixing);
        if (imageWidth) {
            EXPECT_TRUE(w.addImageRegion(imageWidth, 3));
        }
        w.write(in.data(), in.size());
    }
    Bytes coded(out->buffer(), out->buffer() + out->size());
    out->Release();
    return coded;
}

Bytes text(size_t n, uint32_t seed) {
    const char* words[] = {"node ", "mesh ", "light ", "camera ", "transform ", "material\n", "0.25 ", "1 "};
    std::mt19937 random(seed);
    Bytes b;
    while (b.size() < n) {
        const std::string w = words[random() % 8];
        b.insert(b.end(), w.begin(), w.end());
    }
    b.resize(n);
    return b;
}

// Three interleaved channels with noise of 0 to 4: at x 10, y 4, c 1 the byte is (20 + 8) / 2 = 14
// plus the noise. Larger sums wrap at 256.
Bytes image(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes b;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t c = 0; c < 3; ++c) b.push_back(uint8_t((x * (c + 1) + y * 2) / 2 + int32_t(random() % 5)));
    return b;
}

struct DecodedRun {
    Bytes bytes;
    bool failed;
    bool operator==(const DecodedRun& o) const { return bytes == o.bytes && failed == o.failed; }
};

// Cuts the buffer to the count that read returned, so a short read shows up as a different length
// when two runs are compared.
DecodedRun decodeAll(mFastCodecReader& r, size_t n) {
    DecodedRun d{Bytes(n), false};
    d.bytes.resize(r.read(d.bytes.data(), n));
    d.failed = r.failed();
    return d;
}

// The stream refers to the coded bytes of s, which must outlive the reader. It is not released
// here: the reader takes it over, through Adopt or restart.
mStream* source(const Stream& s) {
    return new mSimpleMemoryStream(const_cast<uint8_t*>(s.coded.data()), int64_t(s.coded.size()));
}

}  // namespace

TEST(RolzReaderRestart, DecodesEveryStreamAsANewReaderWould) {
    const Bytes plain = text(300000, 1);  // longer than the ring: every byte of it is used
    const Bytes other = text(5000, 2);
    const Bytes picture = image(200, 120, 3);  // half of it fills the error histories
    Bytes damaged = encode(text(20000, 4), false);
    // The first 40 bytes stay intact, then bytes 40, 137, 234 and so on change. What comes out
    // doesn't matter, only that both readers agree on it.
    for (size_t i = 40; i < damaged.size(); i += 97) damaged[i] ^= 0x5A;
    const std::vector<Stream> streams = {
        {"plain", encode(plain, false), plain.size()},
        {"short", encode(other, false), other.size()},
        {"image", encode(picture, false, 200 * 3), picture.size()},
        {"damaged", damaged, 20000},
        {"empty", encode({}, false), 0},
    };
    // All 25 ordered pairs, a stream followed by itself included.
    for (const Stream& first : streams)
        for (const Stream& second : streams) {
            SCOPED_TRACE(std::string(first.name) + " then " + second.name);
            mFastCodecReader fresh(mFastCodecReader::Adopt, source(second), kRestartWindow, true, false);
            const DecodedRun expected = decodeAll(fresh, second.length);

            mFastCodecReader reused(mFastCodecReader::Adopt, source(first), kRestartWindow, true, false);
            // Part of the first stream only: the reader is restarted in the middle of it.
            decodeAll(reused, first.length / 2);
            reused.restart(source(second));
            EXPECT_TRUE(decodeAll(reused, second.length) == expected);
        }
}

TEST(RolzReaderRestart, MixingModelStartsAfresh) {
    const Bytes a = text(40000, 5), b = text(30000, 6);
    const Bytes codedA = encode(a, true), codedB = encode(b, true);
    mFastCodecReader r(mFastCodecReader::Adopt, new mSimpleMemoryStream(const_cast<uint8_t*>(codedA.data()), int64_t(codedA.size())),
                       kRestartWindow, true, true);
    // Read to its full length this time, so the restart follows a finished stream.
    EXPECT_EQ(decodeAll(r, a.size()).bytes, a);
    r.restart(new mSimpleMemoryStream(const_cast<uint8_t*>(codedB.data()), int64_t(codedB.size())));
    const DecodedRun d = decodeAll(r, b.size());
    EXPECT_EQ(d.bytes, b);
    EXPECT_FALSE(d.failed);
}
