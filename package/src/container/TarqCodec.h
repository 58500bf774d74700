// The chunk and index-table codecs of the container, behind one small interface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "package/base/mString.h"

class TarqCodec {
public:
    virtual ~TarqCodec() = default;
    // Replaces out by the compressed form of the n bytes; false when the codec failed.
    virtual bool compress(const uint8_t* data, uint64_t n, std::vector<uint8_t>& out) = 0;
    // Decodes the stored bytes into exactly outSize bytes; false when they do not decode to that.
    virtual bool decompress(const uint8_t* stored, uint64_t storedSize, uint8_t* out, uint64_t outSize) = 0;
};

// "lz4" or "rolz".
bool tarqIsCodecName(const mString& name);
// Whether a "rolz" stream can be built with this window.
bool tarqRolzWindowValid(int32_t window);
// The codec of a name with its window, or null (an unknown name, a window out of range, or a codec
// this build lacks); error, when given, says why.
std::unique_ptr<TarqCodec> tarqMakeCodec(const mString& name, int32_t window, mString* error = nullptr);
// The largest stored size accepted for a compressed block of n bytes.
uint64_t tarqStoredBound(uint64_t n);
