#include "TarqCodec.h"

#include <lz4.h>

namespace {

// Rolz windows: below the minimum the position tables would be empty; above the maximum one decoder
// would claim a giant amount of memory.
constexpr int32_t kMinRolzWindow = 1 << 16;
constexpr int32_t kMaxRolzWindow = 1 << 26;

class Lz4Codec : public TarqCodec {
public:
    bool compress(const uint8_t* data, uint64_t n, std::vector<uint8_t>& out) override {
        if (n > static_cast<uint64_t>(LZ4_MAX_INPUT_SIZE)) return false;
        int bound = LZ4_compressBound(static_cast<int>(n));
        if (out.size() < static_cast<size_t>(bound)) out.resize(static_cast<size_t>(bound));
        int written = LZ4_compress_default(reinterpret_cast<const char*>(data), reinterpret_cast<char*>(out.data()),
                                           static_cast<int>(n), bound);
        if (written <= 0) return false;
        out.resize(static_cast<size_t>(written));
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

}  // namespace

bool tarqIsCodecName(const mString& name) { return name == mString("lz4") || name == mString("rolz"); }

bool tarqRolzWindowValid(int32_t window) { return window >= kMinRolzWindow && window <= kMaxRolzWindow; }

std::unique_ptr<TarqCodec> tarqMakeCodec(const mString& name, int32_t window, mString* error) {
    if (name == mString("lz4")) return std::make_unique<Lz4Codec>();
    if (name == mString("rolz")) {
        if (!tarqRolzWindowValid(window)) {
            if (error) *error = mString::format("rolz window %d is out of range", window);
            return nullptr;
        }
        if (error) *error = "the rolz codec is not available";
        return nullptr;
    }
    if (error) *error = mString::format("unknown codec \"%s\"", name.c_str());
    return nullptr;
}

uint64_t tarqStoredBound(uint64_t n) { return n + n / 255 + 16; }
