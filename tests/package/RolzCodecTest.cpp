#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/base/mMemoryStream.h"
#include "package/rolz/mFastCodec.h"

namespace {

constexpr int32_t kWindow = 16 << 20;

std::vector<uint8_t> compress(const std::vector<uint8_t>& in, int32_t window = kWindow) {
    auto* out = new mReallocMemoryStream();
    {
        mFastCodecWriter w(out, window, 512, true, false);
        w.write(in.data(), in.size());
    }
    std::vector<uint8_t> bytes(out->buffer(), out->buffer() + out->size());
    out->Release();
    return bytes;
}

std::vector<uint8_t> decompress(const std::vector<uint8_t>& stream, size_t n, int32_t window = kWindow) {
    auto* src = new mSimpleMemoryStream(const_cast<uint8_t*>(stream.data()), int64_t(stream.size()));
    mFastCodecReader r(mFastCodecReader::Adopt, src, window, true, false);
    std::vector<uint8_t> out(n);
    EXPECT_EQ(r.read(out.data(), n), n);
    return out;
}

TEST(RolzRoundTrip, Basic) {
    std::string text = "hello hello hello world, hello world hello";
    std::vector<uint8_t> in(text.begin(), text.end());
    auto c = compress(in);
    EXPECT_EQ(decompress(c, in.size()), in);
}

}  // namespace
