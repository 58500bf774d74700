/*
 * Compresses a stream or a memory block to gzip format on an output stream. Both entry points
 * create a GzipWriter, call begin once and then pass the data to chunk in order, marking the final
 * piece as last so that the gzip trailer is written. A failure ends the work with false, and
 * output written before it stays there.
 */
#include "foundation/Gzip.h"

#include <zlib.h>

#include <vector>

#include <juce_core/juce_core.h>

#include "foundation/Log.h"

namespace {

constexpr size_t kChunkSize = 5 * 1024 * 1024;
constexpr size_t kOutputSize = 8196;

// One deflate stream fed chunk by chunk.
class GzipWriter {
public:
    explicit GzipWriter(juce::OutputStream& output) : output_(output) {}
    // Frees zlib's state when the work stopped before the last chunk.
    ~GzipWriter() {
        if (initialised_) deflateEnd(&stream_);
    }

    bool begin() {
        // Null allocator fields make zlib use its own memory functions.
        stream_ = {};
        // 31 is the largest window, 15, plus 16, which asks for a gzip header and trailer instead
        // of the zlib ones. Level 9 is the strongest compression.
        if (deflateInit2(&stream_, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            logError("Error while initializing Zlib compression buffer");
            return false;
        }
        initialised_ = true;
        return true;
    }

    bool chunk(const void* data, size_t length, bool last) {
        // zlib may declare this pointer without const, but deflate only reads from it.
        stream_.next_in = static_cast<Bytef*>(const_cast<void*>(data));
        stream_.avail_in = static_cast<uInt>(length);
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        int result;
        // A full output buffer may mean that more is pending, so deflate runs again with an
        // emptied one. The last chunk also repeats until zlib reports the end of the stream.
        do {
            stream_.next_out = buffer_;
            stream_.avail_out = kOutputSize;
            result = deflate(&stream_, flush);
            if (result == Z_STREAM_ERROR) {
                logError("Error while deflating input buffer");
                return false;
            }
            const size_t produced = kOutputSize - stream_.avail_out;
            if (produced > 0 && !output_.write(buffer_, produced)) return false;
        } while (stream_.avail_out == 0 || (last && result != Z_STREAM_END));
        if (!last) return true;
        if (result != Z_STREAM_END) {
            logError("The stream should be at its end at this point");
            return false;
        }
        // Cleared before deflateEnd, so the destructor does not end the stream a second time.
        initialised_ = false;
        if (deflateEnd(&stream_) != Z_OK) {
            logError("Error finalizing compression block");
            return false;
        }
        return true;
    }

private:
    juce::OutputStream& output_;
    z_stream stream_{};
    bool initialised_ = false;
    Bytef buffer_[kOutputSize];
};

}  // namespace

bool gzipStream(juce::InputStream& input, juce::OutputStream& output, GzipProgress* progress) {
    GzipWriter writer(output);
    if (!writer.begin()) return false;
    std::vector<char> buffer(kChunkSize);
    int64_t consumed = 0;
    // Read one chunk ahead so the last chunk is known when it is compressed.
    int n = input.read(buffer.data(), static_cast<int>(kChunkSize));
    if (n < 0) n = 0;
    std::vector<char> next(kChunkSize);
    bool ok = true;
    for (;;) {
        // Called before each chunk with the number of input bytes compressed so far, starting at
        // 0. Returning false cancels.
        if (progress != nullptr && !progress->progress(consumed)) {
            ok = false;
            break;
        }
        int m = 0;
        // A chunk that is not full is taken as the final one. An input of 12 MiB goes out as 5, 5
        // and 2 MiB; one of exactly 5 MiB needs a second read that returns 0 to show that the
        // first chunk was the last.
        if (static_cast<size_t>(n) == kChunkSize) {
            m = input.read(next.data(), static_cast<int>(kChunkSize));
            if (m < 0) m = 0;
        }
        const bool last = m == 0;
        // Empty input still passes here once with a length of 0 and gives a valid empty gzip
        // stream.
        if (!writer.chunk(buffer.data(), static_cast<size_t>(n), last)) {
            ok = false;
            break;
        }
        consumed += n;
        if (last) break;
        // Swapping hands the chunk read ahead to the next round without copying it.
        buffer.swap(next);
        n = m;
    }
    output.flush();
    return ok;
}

bool gzipBuffer(const void* data, size_t length, juce::OutputStream& output) {
    GzipWriter writer(output);
    if (!writer.begin()) return false;
    const auto* bytes = static_cast<const char*>(data);
    bool ok = true;
    // deflate takes at most 4 GiB per call.
    do {
        // Pieces of at most 1 GiB fit zlib's 32-bit length: 2.5 GiB goes as 1, 1 and 0.5. A length
        // of 0 gives one empty last piece.
        const size_t piece = std::min<size_t>(length, 1u << 30);
        const bool last = piece == length;
        ok = writer.chunk(bytes, piece, last);
        bytes += piece;
        length -= piece;
        if (last) break;
    } while (ok);
    output.flush();
    return ok;
}
