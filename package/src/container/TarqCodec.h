// The chunk and index-table codecs of the container, behind one small interface.
#pragma once

#include <cstdint>
#include <memory>

#include "package/base/mString.h"

class TarqCodec {
public:
    virtual ~TarqCodec() = default;
    // Compresses the n bytes into out, which holds capacity bytes; false when the codec failed or the
    // result does not fit (the caller then stores the bytes as they are). May run on several threads
    // at once.
    virtual bool compress(const uint8_t* data, uint64_t n, uint8_t* out, uint64_t capacity, uint64_t& written) = 0;
    // Decodes the stored bytes into exactly outSize bytes; false when they do not decode to that. Keeps
    // its decoder from call to call: one thread at a time.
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
