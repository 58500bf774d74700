// Helpers of the container tests: packages built in memory and readers over byte vectors.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <iterator>
#include <string>
#include <vector>

#include "package/base/mMemoryStream.h"
#include "package/container/BML.h"
#include "package/container/TarqReader.h"
#include "package/container/TarqWriter.h"

namespace tarqtest {

using Bytes = std::vector<uint8_t>;

// Builds packages and token streams in memory and reads them back. A callback writes through a
// writer into a memory stream, which is then rewound and copied out whole as a byte vector; such a
// vector can be opened again through a reader and drained entry by entry. Streams, writers and
// readers are reference counted, and the helper that creates one also releases it, so callers
// mostly handle plain vectors.
inline Bytes contents(mSeekableStream& s) {
    Bytes out(static_cast<size_t>(s.size()));
    s.seek(0, M_SEEK_SET);
    s.read(out.data(), out.size());
    return out;
}

inline Bytes toBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The bytes depend only on n and seed, so a test can rebuild the expected data instead of keeping
// it. Indices 0 to 96 are pseudo-random, 97 to 290 repeat the text, and 291 starts the next random
// run.
inline Bytes pattern(size_t n, uint32_t seed) {
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // Runs of repeated text so that the codecs have something to find.
        b[i] = static_cast<uint8_t>((i / 97) % 3 == 0 ? (x >> 24) : "container bytes "[i % 16]);
    }
    return b;
}

inline std::string patternText(size_t n, uint32_t seed) {
    const Bytes bytes = pattern(n, seed);
    return std::string(bytes.begin(), bytes.end());
}

inline std::string readAll(std::istream& stream) {
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// A package written into memory by the calls of fn.
inline Bytes buildPackage(int32_t flags, const char* const* properties, const std::function<void(mTarqWriter&)>& fn) {
    mMemoryStream* file = new mMemoryStream();
    mTarqWriter* w = mTarqWriter::createShared(file, properties, flags);
    fn(*w);
    // Closing comes before the copy, so that whatever close() still writes is part of the returned
    // bytes.
    w->close();
    w->Release();
    Bytes b = contents(*file);
    file->Release();
    return b;
}

inline void writeEntry(mTarqWriter& w, const char* name, const Bytes& data, int64_t segment = 0) {
    TarqSegmentInfo* e = w.addEntry(name, segment, false);
    myTarqWriterStream* s = w.openEntryStream(e, TARQ_CHUNK_INDEXED);
    s->write(data.data(), data.size());
    s->Release();
}

inline Bytes tokens(const std::function<void(BMLWriter&)>& fn) {
    mMemoryStream* m = new mMemoryStream();
    {
        // The inner block destroys the writer before the stream's bytes are taken.
        BMLWriter w(m);
        fn(w);
    }
    Bytes b = contents(*m);
    m->Release();
    return b;
}

// Both values are stored least significant byte first, the length before the tag: a length of
// 0x0102 begins 02 01 00 00.
inline Bytes footer(uint32_t length, uint32_t tag = kTarqFooterTag) {
    Bytes b(8);
    for (int k = 0; k < 4; ++k) {
        b[k] = static_cast<uint8_t>(length >> (8 * k));
        b[4 + k] = static_cast<uint8_t>(tag >> (8 * k));
    }
    return b;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A random-access reader over bytes that the holder keeps alive.
struct Opened {
    explicit Opened(Bytes b, uint64_t budget = 0) : bytes(std::move(b)) {
        mSimpleMemoryStream* s = new mSimpleMemoryStream(bytes.data(), static_cast<int64_t>(bytes.size()));
        reader = mTarqReader::open(s, budget, &error);
        // A successful open takes over the stream's reference; after a failed one it must be
        // dropped here.
        if (!reader) s->Release();
    }
    ~Opened() {
        if (reader) reader->Release();
    }
    // The reader points into this object's bytes and is released once by the destructor, so a copy
    // would release it twice.
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

    Bytes bytes;
    mTarqReader* reader = nullptr;
    mString error;
};

// The whole entry read in pieces of the given size; failed tells whether the stream reported damage.
inline Bytes readEntry(mTarqReader* reader, const TarqSegmentInfo* entry, size_t piece = 100000, bool* failed = nullptr) {
    myTarqReaderStream* s = reader->openEntryStream(entry);
    Bytes out;
    Bytes buffer(piece);
    // A count of zero ends the loop whatever its cause, so failed() is asked afterwards to tell
    // damage from the normal end.
    for (;;) {
        uint64_t n = s->read(buffer.data(), buffer.size());
        if (n == 0) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
    }
    if (failed) *failed = s->failed();
    s->Release();
    return out;
}

}  // namespace tarqtest
