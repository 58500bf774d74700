// A seekable stream, sought and read under one mutex.
#include "importers/alembic/archive/Exception.h"
#include "importers/alembic/archive/Source.h"

namespace Veltra::abc {

// Serves positioned reads from a seekable stream, owned or borrowed; a borrowed one must outlive
// the source. The size is measured at construction and bounds later reads.
StreamSource::StreamSource(std::unique_ptr<std::istream> stream) : mOwned(std::move(stream)), mStream(mOwned.get()) {
    if (!mStream) throw Exception("Alembic archive stream is missing");
    measure();
}

StreamSource::StreamSource(std::istream& stream) : mStream(&stream) { measure(); }

void StreamSource::measure() {
    mStream->clear();
    mStream->seekg(0, std::ios::end);
    const std::streamoff end = mStream->tellg();
    if (!*mStream || end < 0) throw Exception("Alembic archive stream is not seekable");
    mSize = uint64_t(end);
}

bool StreamSource::read(uint64_t offset, void* dst, size_t n) const {
    if (offset > mSize || n > mSize - offset) return false;
    std::lock_guard<std::mutex> lock(mLock);
    // Clears the end or fail state an earlier short read left behind, which could make the seek
    // fail. The lock keeps another reader from moving the position between seek and read.
    mStream->clear();
    mStream->seekg(std::streamoff(offset), std::ios::beg);
    if (!*mStream) return false;
    mStream->read(static_cast<char*>(dst), std::streamsize(n));
    return mStream->gcount() == std::streamsize(n);
}

}  // namespace Veltra::abc
