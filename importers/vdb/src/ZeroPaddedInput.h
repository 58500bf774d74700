// An input stream buffer over a stream of known size that reads zeros past the end and remembers that it did.
// OpenVDB's stream reader does not check every read of a grid's data: a file that ends inside a leaf would hand
// it an uninitialised block size. Reading zeros there keeps every value it reads defined (zero counts, empty
// masks); the caller refuses the result when the reader went past the end. The zeros end after as many bytes
// as the stream itself has: a block size raised in the file then makes the reader fail after that much,
// instead of filling all the memory it claims with zeros.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <streambuf>

namespace vdb {

class ZeroPaddedInput : public std::streambuf {
public:
    // Reads at most size bytes of source from its current position.
    ZeroPaddedInput(std::streambuf* source, uint64_t size) : source_(source), left_(size), zerosLeft_(size) {}

    ZeroPaddedInput(const ZeroPaddedInput&) = delete;
    ZeroPaddedInput& operator=(const ZeroPaddedInput&) = delete;

    // True once a read reached beyond the source's end.
    bool readPastEnd() const { return readPastEnd_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        std::streamsize count = 0;
        if (left_ > 0 && source_ != nullptr) {
            const auto wanted = static_cast<std::streamsize>(std::min<uint64_t>(left_, sizeof(buffer_)));
            count = source_->sgetn(buffer_, wanted);
            if (count > 0) left_ -= static_cast<uint64_t>(count);
        }
        if (count <= 0) {
            // The source is exhausted: zeros from here on, as many as the source had bytes.
            left_ = 0;
            readPastEnd_ = true;
            if (zerosLeft_ == 0) return traits_type::eof();
            std::memset(buffer_, 0, sizeof(buffer_));
            count = static_cast<std::streamsize>(std::min<uint64_t>(zerosLeft_, sizeof(buffer_)));
            zerosLeft_ -= static_cast<uint64_t>(count);
        }
        consumed_ += static_cast<uint64_t>(egptr() - eback());
        setg(buffer_, buffer_, buffer_ + count);
        return traits_type::to_int_type(buffer_[0]);
    }

    // Only the current position can be asked for (istream::tellg); the buffer cannot seek.
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
        if (offset != 0 || dir != std::ios_base::cur || !(which & std::ios_base::in)) return pos_type(off_type(-1));
        return pos_type(static_cast<off_type>(consumed_ + static_cast<uint64_t>(gptr() - eback())));
    }

private:
    std::streambuf* source_;
    uint64_t left_;
    uint64_t zerosLeft_;  // the zeros still to read after the source's end
    uint64_t consumed_ = 0;  // bytes of the buffers before the current one
    bool readPastEnd_ = false;
    char buffer_[1 << 16];
};

}  // namespace vdb
