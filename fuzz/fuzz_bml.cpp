// Fuzz target: the BML token reader, walking every token and reading every blob.
#include <cstddef>
#include <cstdint>

#include "package/base/mMemoryStream.h"
#include "package/container/BML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* source = new mSimpleMemoryStream(const_cast<uint8_t*>(data), int64_t(size));
    {
        // The inner scope destroys the reader before the source it reads from is released.
        BMLReader reader(source);
        uint8_t buffer[4096];
        for (int tokens = 0; tokens < 100000; ++tokens) {
            const int32_t type = reader.next();
            if (type == 0 || reader.isTruncated()) break;
            while (reader.blobLength() > reader.blobConsumed()) {
                // A read of 0 bytes ends the loop, which would otherwise spin while the blob's
                // length is never reached.
                if (reader.readBlob(buffer, sizeof buffer) == 0) break;
            }
            // Skips at tokens 3, 10, 17 and so on, so one run mixes skipped and walked elements.
            if (tokens % 7 == 3) reader.skipElement();
        }
        reader.close();
    }
    source->Release();
    return 0;
}
