// Fuzz target: the rolz decoder on arbitrary compressed bytes, with the first byte choosing the window
// and the models.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "package/base/mMemoryStream.h"
#include "package/rolz/mFastCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t options = data[0];
    const int32_t window = (options & 1) ? (256 << 10) : 8230;  // the small windows keep the tables cheap
    const bool rolz = (options & 2) != 0;
    const bool mixing = (options & 4) != 0;
    auto* source = new mSimpleMemoryStream(const_cast<uint8_t*>(data + 1), int64_t(size - 1));
    mFastCodecReader reader(mFastCodecReader::Adopt, source, window, rolz, mixing);
    static std::vector<uint8_t> out(1 << 16);
    uint64_t total = 0;
    while (total < (16u << 10)) {  // a tiny input may expand a lot; stop after 16 KiB
        const uint64_t n = reader.read(out.data(), out.size());
        if (n == 0) break;
        total += n;
    }
    return 0;
}
