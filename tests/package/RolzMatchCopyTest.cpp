// The rolz reader copies matches in blocks: short periods that overlap their own output, lengths on both
// sides of the block sizes, and matches that cross the end of the ring must all come out byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "package/base/mMemoryStream.h"
#include "package/rolz/mFastCodec.h"
#include "RolzTestData.h"

using namespace rolztest;

namespace {

Bytes roundTrip(const Bytes& in, int32_t window, bool rolz) {
    auto* out = new mReallocMemoryStream();
    {
        mFastCodecWriter w(out, window, 512, rolz, false);
        w.write(in.data(), in.size());
    }
    Bytes stream(out->buffer(), out->buffer() + out->size());
    out->Release();
    mFastCodecReader r(mFastCodecReader::Adopt, new mSimpleMemoryStream(stream.data(), int64_t(stream.size())), window,
                       rolz, false);
    Bytes back(in.size());
    EXPECT_EQ(r.read(back.data(), back.size()), in.size());
    EXPECT_FALSE(r.failed());
    return back;
}

// Random bytes, then for every period and length a random pattern of that period repeated to that length,
// each between random bytes so that the match starts fresh.
Bytes periodicRuns(uint32_t seed) {
    std::mt19937 random(seed);
    Bytes b;
    auto noise = [&](int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(random()));
    };
    noise(64);
    for (uint32_t period = 1; period <= 17; ++period)
        for (uint32_t length : {2u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 15u, 16u, 17u, 23u, 24u, 25u, 40u, 300u}) {
            Bytes unit(period);
            for (auto& x : unit) x = uint8_t(random());
            for (uint32_t i = 0; i < period + length; ++i) b.push_back(unit[i % period]);
            noise(int(random() % 7) + 3);
        }
    return b;
}

}  // namespace

TEST(RolzMatchCopy, ShortPeriodsAndBlockBoundariesRoundTrip) {
    const Bytes in = periodicRuns(1);
    for (bool rolz : {true, false}) EXPECT_TRUE(roundTrip(in, 256 << 10, rolz) == in) << rolz;
}

TEST(RolzMatchCopy, MatchesAcrossTheRingEndRoundTrip) {
    // Several times the tiny ring, with repeats that reach back over its end.
    Bytes in;
    for (int round = 0; round < 5; ++round) {
        const Bytes part = periodicRuns(uint32_t(round + 2));
        in.insert(in.end(), part.begin(), part.end());
        in.insert(in.end(), part.begin(), part.begin() + 5000);
    }
    ASSERT_GT(in.size(), 3u * 20512u);
    for (bool rolz : {true, false}) EXPECT_TRUE(roundTrip(in, kTinyWindow, rolz) == in) << rolz;
}
