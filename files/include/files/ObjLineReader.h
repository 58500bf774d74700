// The buffered line source of the OBJ and MTL readers: reads a stream in large blocks, skips a UTF-8
// byte-order mark, ends lines at CR, LF or CR LF and joins lines continued with a trailing backslash.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

class ObjLineReader {
public:
    static constexpr uint32_t kBufferSize = 16384;

    // Measures the stream and reads its first bytes, dropping a byte-order mark.
    void open(std::istream& stream);
    // Collects the next line into line (cleared first, NUL-terminated by std::string) and adds every line end
    // read to lineCounter. Returns false when the input ended before any byte or line end was read.
    bool readLine(std::string& line, uint32_t& lineCounter);
    // Whether bytes remain in the buffer or the stream can still deliver some.
    bool hasInput() const;
    // Bytes consumed so far, for progress.
    uint64_t position() const;
    uint64_t streamSize() const { return mStreamSize; }

private:
    bool refill();

    std::istream* mStream = nullptr;
    char mBuffer[kBufferSize];
    uint32_t mReadPos = 0;
    uint32_t mEnd = 0;
    uint8_t mPrevious = 0;
    uint64_t mStreamSize = 0;
    uint64_t mConsumedBefore = 0;  // bytes of the stream before the current buffer
};
