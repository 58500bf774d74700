// Fuzz target: whatever the rolz encoder writes, the decoder gives back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "package/base/mMemoryStream.h"
#include "package/rolz/mFastCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t options = data[0];
    // Small windows and cheap parses keep a run at hundreds of inputs per second; the large window and the
    // optimal parse at level 512 are taken only for short inputs.
    const bool shortInput = size <= 4096;
    const int32_t window = (options & 1) && shortInput ? (256 << 10) : (options & 16) ? 65536 : 8230;
    const bool rolz = (options & 2) != 0;
    const bool mixing = (options & 4) != 0;
    const int32_t level = (options & 8) ? (shortInput ? 512 : 16) : 0;
    const uint8_t* input = data + 1;
    const size_t count = size - 1;

    auto* compressed = new mReallocMemoryStream();
    {
        mFastCodecWriter writer(compressed, window, level, rolz, mixing);
        writer.write(input, count);
    }
    auto* source = new mSimpleMemoryStream(const_cast<uint8_t*>(compressed->buffer()), compressed->size());
    // The compressed stream does not record its length: read exactly what was written.
    std::vector<uint8_t> decoded(count);
    uint64_t got = 0;
    {
        mFastCodecReader reader(mFastCodecReader::Adopt, source, window, rolz, mixing);
        while (got < count) {
            const uint64_t n = reader.read(decoded.data() + got, decoded.size() - got);
            if (n == 0) break;
            got += n;
        }
        if (reader.failed()) {
            std::fprintf(stderr, "the decoder failed after %llu of %zu bytes\n", (unsigned long long)got, count);
            std::abort();
        }
    }
    compressed->Release();
    if (got != count || (count > 0 && std::memcmp(decoded.data(), input, count) != 0)) {
        std::fprintf(stderr, "decoded %llu bytes differ from the %zu encoded\n", (unsigned long long)got, count);
        std::abort();
    }
    return 0;
}
