// Lazy loading of blob bytes from the stream a binary table was read from.
#include "binary/DelayedLoadBinaryBlob.h"

#include <new>
#include <stdexcept>

#include "binary/BinaryInput.h"
#include "foundation/Log.h"

namespace {

uint8_t readCompressType(BinaryInput& input) { return input.readByte(); }

}  // namespace

DelayedLoadBinaryBlob::DelayedLoadBinaryBlob(BinaryInput& input)
    : BinaryBlob(readCompressType(input)), mStream(input.sharedStream()) {
    mSize = input.readPod<uint64_t>();
    mStart = input.position();
    mStreamEnd = input.end();
    input.skip(mSize);
}

const uint8_t* DelayedLoadBinaryBlob::data() const {
    if (mBytes) return mBytes.get();
    if (mSize == 0) return nullptr;
    std::istream& in = *mStream;
    in.clear();
    in.seekg(static_cast<std::streamoff>(mStart));
    if (!in) {
        logError("failed to read start position from input stream");
        return nullptr;
    }
    try {
        // The size was read from the file: bytes the stream does not hold are never allocated.
        if (mStart > mStreamEnd || mSize > mStreamEnd - mStart) throw std::runtime_error("failed load data array");
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[mSize]);
        in.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(mSize));
        if (!in) throw std::runtime_error("failed load data array");
        mBytes = std::move(bytes);
    } catch (const std::exception& error) {
        logError("the following error occurred while reading a binary blob: %s", error.what());
        return nullptr;
    } catch (...) {
        logError("an unknown error occurred while reading a binary blob");
        return nullptr;
    }
    return mBytes.get();
}
