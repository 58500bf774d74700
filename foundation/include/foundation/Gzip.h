// Gzip compression of a stream or a buffer into one complete gzip member.
#pragma once

#include <cstddef>
#include <cstdint>

namespace juce {
class InputStream;
class OutputStream;
}  // namespace juce

// Told how many input bytes were consumed before each chunk; answering false cancels the work.
class GzipProgress {
public:
    virtual bool progress(int64_t bytesConsumed) = 0;

protected:
    ~GzipProgress() = default;
};

// Reads the input to its end and writes one gzip member (also for empty input); false on any error.
bool gzipStream(juce::InputStream& input, juce::OutputStream& output, GzipProgress* progress = nullptr);
bool gzipBuffer(const void* data, size_t length, juce::OutputStream& output);
