#include "TarqCodec.h"

#include <lz4.h>

#include "package/base/mException.h"
#include "package/base/mMemoryStream.h"
#include "package/rolz/mFastCodec.h"

namespace {

// Above this window one decoder would claim a giant amount of memory for a small file.
constexpr int32_t kMaxRolzWindow = 1 << 26;
// The codec settings of the container: rolz mode on, no mixing model, encoder level 512.
constexpr int32_t kRolzLevel = 512;

class Lz4Codec : public TarqCodec {
public:
    bool compress(const uint8_t* data, uint64_t n, uint8_t* out, uint64_t capacity, uint64_t& written) override {
        if (n > static_cast<uint64_t>(LZ4_MAX_INPUT_SIZE)) return false;
        const int room = capacity < static_cast<uint64_t>(INT32_MAX) ? static_cast<int>(capacity) : INT32_MAX;
        // Within the room the bytes are those of an unlimited output; beyond it the call fails.
        const int got = LZ4_compress_default(reinterpret_cast<const char*>(data), reinterpret_cast<char*>(out),
                                             static_cast<int>(n), room);
        if (got <= 0) return false;
        written = static_cast<uint64_t>(got);
        return true;
    }

    bool decompress(const uint8_t* stored, uint64_t storedSize, uint8_t* out, uint64_t outSize) override {
        if (storedSize > static_cast<uint64_t>(INT32_MAX) || outSize > static_cast<uint64_t>(LZ4_MAX_INPUT_SIZE))
            return false;
        if (outSize == 0) return storedSize == 1 && stored[0] == 0;
        int got = LZ4_decompress_safe(reinterpret_cast<const char*>(stored), reinterpret_cast<char*>(out),
                                      static_cast<int>(storedSize), static_cast<int>(outSize));
        return got >= 0 && static_cast<uint64_t>(got) == outSize;
    }
};

class RolzCodec : public TarqCodec {
public:
    explicit RolzCodec(int32_t window) : window_(window) {}

    bool compress(const uint8_t* data, uint64_t n, uint8_t* out, uint64_t capacity, uint64_t& written) override {
        mSimpleMemoryStream* encoded = new mSimpleMemoryStream(out, static_cast<int64_t>(capacity));
        bool ok = true;
        try {
            // The stream is complete once the encoder is destroyed.
            mFastCodecWriter writer(encoded, window_, kRolzLevel, true, false);
            ok = writer.isValid();
            // Output beyond the room is dropped and makes the stream fail.
            if (ok) writer.write(data, n);
        } catch (const mException&) {
            ok = false;
        }
        ok = ok && !encoded->writeFailed();
        if (ok) written = static_cast<uint64_t>(encoded->tell());
        encoded->Release();
        return ok;
    }

    bool decompress(const uint8_t* stored, uint64_t storedSize, uint8_t* out, uint64_t outSize) override {
        mSimpleMemoryStream* source =
            new mSimpleMemoryStream(const_cast<uint8_t*>(stored), static_cast<int64_t>(storedSize));
        try {
            // One decoder serves every chunk: its tables are only set back, not allocated again.
            if (decoder_) decoder_->restart(source);
            else decoder_ = std::make_unique<mFastCodecReader>(mFastCodecReader::Adopt, source, window_, true, false);
            if (!decoder_->isValid()) return false;
            return decoder_->read(out, outSize) == outSize && !decoder_->failed();
        } catch (const mException&) {
            return false;
        }
    }

private:
    int32_t window_;
    std::unique_ptr<mFastCodecReader> decoder_;
};

}  // namespace

bool tarqIsCodecName(const mString& name) { return name == mString("lz4") || name == mString("rolz"); }

bool tarqRolzWindowValid(int32_t window) {
    return window <= kMaxRolzWindow && mFastCodecLayout::isValidWindow(window, true);
}

std::unique_ptr<TarqCodec> tarqMakeCodec(const mString& name, int32_t window, mString* error) {
    if (name == mString("lz4")) return std::make_unique<Lz4Codec>();
    if (name == mString("rolz")) {
        if (!tarqRolzWindowValid(window)) {
            if (error) *error = mString::format("rolz window %d is out of range", window);
            return nullptr;
        }
        return std::make_unique<RolzCodec>(window);
    }
    if (error) *error = mString::format("unknown codec \"%s\"", name.c_str());
    return nullptr;
}

uint64_t tarqStoredBound(uint64_t n) { return n + n / 255 + 16; }
