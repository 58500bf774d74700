// Fuzz target: the container reader over arbitrary bytes: open, list every entry with its properties, and
// read every entry to its end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "package/base/mMemoryStream.h"
#include "package/container/TarqReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* source = new mSimpleMemoryStream(const_cast<uint8_t*>(data), int64_t(size));
    mString error;
    mTarqReader* reader = mTarqReader::open(source, 1 << 20, &error);
    if (reader == nullptr) {
        // When the open fails, the source is released here; after a successful open only the
        // reader is released.
        source->Release();
        return 0;
    }
    static std::vector<uint8_t> buffer(1 << 16);
    const int64_t entries = reader->getEntryCount(0);
    // The caps of 256 entries and 64 properties bound the work when an input claims huge counts.
    for (int64_t i = 0; i < entries && i < 256; ++i) {
        const TarqSegmentInfo* entry = reader->getEntry(i, 0);
        if (entry == nullptr) continue;
        for (int64_t p = 0; p < reader->getEntryPropertyCount(entry) && p < 64; ++p) {
            (void)reader->getEntryPropertyKey(entry, p);
            (void)reader->getEntryPropertyValue(entry, p);
        }
        myTarqReaderStream* stream = reader->openEntryStream(entry);
        if (stream == nullptr) continue;
        uint64_t total = 0;
        // The 16 MiB cap is tested before each read, so short reads can carry the total past it by
        // less than one 64 KiB buffer.
        while (total < (16u << 20)) {
            const uint64_t n = stream->read(buffer.data(), buffer.size());
            if (n == 0) break;
            total += n;
        }
        // Each stream is released before the next entry is opened and before the reader goes.
        stream->Release();
    }
    reader->Release();
    return 0;
}
