// Block-buffered line splitting for the OBJ and MTL readers.
#include "files/ObjLineReader.h"

#include <algorithm>
#include <cstring>
#include <istream>

// Splits a byte stream into lines through a fixed-size buffer; a line may span several refills.
// open() comes first: it resets the counters, measures the stream and skips a UTF-8 byte order
// mark, after which readLine() is called while hasInput() holds. LF, CR and CR LF each end one
// line, and a backslash right before a line end joins the next line on. A line over the limit sets
// a flag that stops reading until the next open().
void ObjLineReader::open(std::istream& stream, bool atTextStart, uint64_t knownSize) {
    mStream = &stream;
    mReadPos = mEnd = 0;
    mPrevious = 0;
    mConsumedBefore = 0;
    mStreamSize = knownSize;
    mLineTooLong = false;
    const std::streampos start = stream.tellg();
    if (start != std::streampos(-1) && stream.seekg(0, std::ios::end)) {
        const std::streampos end = stream.tellg();
        if (end != std::streampos(-1) && end >= start) mStreamSize = static_cast<uint64_t>(end - start);
        stream.seekg(start);
    }
    // A failed seek sets failbit, which would make the read below deliver nothing. The other state
    // bits are kept.
    stream.clear(stream.rdstate() & ~std::ios::failbit);
    stream.read(mBuffer, 3);
    mEnd = static_cast<uint32_t>(stream.gcount());
    if (atTextStart && mEnd == 3 && static_cast<uint8_t>(mBuffer[0]) == 0xEF && static_cast<uint8_t>(mBuffer[1]) == 0xBB &&
        static_cast<uint8_t>(mBuffer[2]) == 0xBF) {
        mReadPos = 3;
    }
}

bool ObjLineReader::refill() {
    // Call this only when the buffer is used up: bytes not yet read would be counted as consumed
    // and lost.
    mConsumedBefore += mEnd;
    mReadPos = mEnd = 0;
    if (!mStream || !mStream->good()) return false;
    mStream->read(mBuffer, kBufferSize);
    mEnd = static_cast<uint32_t>(mStream->gcount());
    return mEnd > 0;
}

// May be true with nothing left, as a stream stays good until a read runs into its end; readLine()
// can therefore still return false.
bool ObjLineReader::hasInput() const {
    return !mLineTooLong && (mReadPos < mEnd || (mStream && mStream->good()));
}

bool ObjLineReader::appendWithinLimit(std::string& line, const char* begin, const char* end) {
    const uint64_t count = static_cast<uint64_t>(end - begin);
    if (line.size() + count > mMaxLineBytes) {
        mLineTooLong = true;
        return false;
    }
    // A long line grows at once to what the rest of the stream can hold, so that it is not copied through
    // ever larger buffers on its way to the limit.
    const uint64_t needed = line.size() + count;
    if (needed > line.capacity() && needed > (uint64_t(1) << 20) && mStreamSize > position()) {
        const uint64_t rest = mStreamSize - position();
        line.reserve(static_cast<size_t>(std::min(mMaxLineBytes, line.size() + rest)));
    }
    line.append(begin, end);
    return true;
}

uint64_t ObjLineReader::position() const { return mConsumedBefore + mReadPos; }

bool ObjLineReader::readLine(std::string& line, uint32_t& lineCounter) {
    line.clear();
    if (mLineTooLong) return false;
    bool gotAnything = false;
    for (;;) {
        if (mReadPos >= mEnd && !refill()) return gotAnything;
        const char* begin = mBuffer + mReadPos;
        const char* end = mBuffer + mEnd;
        // An LF right after a CR finishes the CR's line end.
        if (mPrevious == '\r' && *begin == '\n') {
            // mPrevious outlives both refills and calls, so a CR LF split between them still
            // counts as one line end. Within a joined line the LF is kept: "a\" CR LF "b" becomes
            // "a", space, CR, LF, "b".
            mPrevious = '\n';
            ++mReadPos;
            gotAnything = true;
            if (!line.empty() && !appendWithinLimit(line, begin, begin + 1)) return false;
            continue;
        }
        const char* stop = begin;
        while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
        if (!appendWithinLimit(line, begin, stop)) return false;
        mReadPos = static_cast<uint32_t>(stop - mBuffer);
        if (stop != begin) {
            gotAnything = true;
            mPrevious = static_cast<uint8_t>(stop[-1]);
        }
        if (stop == end) continue;
        // A line end.
        mPrevious = static_cast<uint8_t>(*stop);
        ++mReadPos;
        ++lineCounter;
        gotAnything = true;
        if (!line.empty() && line.back() == '\\') {
            line.back() = ' ';
            if (!appendWithinLimit(line, stop, stop + 1)) return false;
            continue;
        }
        return true;
    }
}
