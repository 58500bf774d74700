// The buffered line source of the OBJ and MTL readers: reads a stream in large blocks, skips a UTF-8
// byte-order mark, ends lines at CR, LF or CR LF and joins lines continued with a trailing backslash.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

class ObjLineReader {
public:
    static constexpr uint32_t kBufferSize = 16384;
    // The longest line (with the lines continued into it) that is read; a longer one is refused.
    static constexpr uint64_t kMaxLineBytes = uint64_t(64) << 20;

    // Measures the stream (knownSize is taken for a stream that cannot be measured) and reads its first bytes,
    // dropping a byte-order mark unless the stream goes on from the middle of a text.
    void open(std::istream& stream, bool atTextStart = true, uint64_t knownSize = 0);
    // Collects the next line into line (cleared first, NUL-terminated by std::string) and adds every line end
    // read to lineCounter. Returns false when the input ended before any byte or line end was read, and when
    // the line grew longer than the limit (lineTooLong() then tells so; the reader reads no further).
    bool readLine(std::string& line, uint32_t& lineCounter);
    bool lineTooLong() const { return mLineTooLong; }
    // Lowers (or raises) the line limit, for tests.
    void setMaxLineBytes(uint64_t bytes) { mMaxLineBytes = bytes; }
    // Whether bytes remain in the buffer or the stream can still deliver some.
    bool hasInput() const;
    // Bytes consumed so far, for progress.
    uint64_t position() const;
    uint64_t streamSize() const { return mStreamSize; }

private:
    bool refill();
    // Appends bytes to the line unless that makes it longer than the limit.
    bool appendWithinLimit(std::string& line, const char* begin, const char* end);

    std::istream* mStream = nullptr;
    char mBuffer[kBufferSize];
    uint32_t mReadPos = 0;
    uint32_t mEnd = 0;
    uint8_t mPrevious = 0;
    uint64_t mStreamSize = 0;
    uint64_t mConsumedBefore = 0;  // bytes of the stream before the current buffer
    uint64_t mMaxLineBytes = kMaxLineBytes;
    bool mLineTooLong = false;
};
