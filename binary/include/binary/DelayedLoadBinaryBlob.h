// A blob read from a binary stream whose bytes are loaded from that stream only when first asked for.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>

#include "binary/BinaryBlob.h"

class BinaryInput;

class DelayedLoadBinaryBlob : public BinaryBlob {
public:
    // Reads the compression type and size of a blob payload and skips its bytes; throws on a short read
    // ("failed to read byte", "failed to read POD") or when the bytes cannot be skipped ("invalid size of
    // binary data in stream"). The blob keeps a share of the input's stream for its later load.
    explicit DelayedLoadBinaryBlob(BinaryInput& input);

    uint64_t size() const override { return mSize; }
    // Loads the bytes once and keeps them; on failure logs one line and returns null (a later call tries
    // again). Loading moves the position of the stream the blob was read from.
    const uint8_t* data() const override;

    bool isLoaded() const { return mBytes != nullptr; }

private:
    std::shared_ptr<std::istream> mStream;
    uint64_t mSize = 0;
    uint64_t mStart = 0;
    // Where the stream ended when the blob was read: bytes past it cannot be loaded.
    uint64_t mStreamEnd = 0;
    mutable std::unique_ptr<uint8_t[]> mBytes;
};
