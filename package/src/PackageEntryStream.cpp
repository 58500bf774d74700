// Package entry streams, the registry of open sources, the growable memory stream and the entry sink.
#include "package/PackageEntryStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/stream_buffer.hpp>
#include <boost/thread/mutex.hpp>
#include <juce_core/juce_core.h>

#include "package/TarqPackage.h"
#include "package/container/TarqWriter.h"

// ---- the registry of open sources ----

namespace {

// Maps a package path to the sources open on it, which are not owned. A path without sources has
// no key, because forget erases the key along with its last source.
struct SourceRegistry {
    boost::mutex mutex;
    std::map<FileName, std::vector<TARQSeekableSource*>> sources;
};

SourceRegistry& sourceRegistry() {
    static SourceRegistry registry;
    return registry;
}

// Sources without a package are all recorded under the empty name.
FileName pathOf(const RefPtr<TarqPackage>& package) { return package ? package->path() : FileName(); }

}  // namespace

void PackageSourceMap::record(const FileName& packagePath, TARQSeekableSource* source) {
    SourceRegistry& registry = sourceRegistry();
    boost::mutex::scoped_lock guard(registry.mutex);
    registry.sources[packagePath].push_back(source);
}

void PackageSourceMap::forget(const FileName& packagePath, TARQSeekableSource* source) {
    SourceRegistry& registry = sourceRegistry();
    boost::mutex::scoped_lock guard(registry.mutex);
    auto key = registry.sources.find(packagePath);
    if (key == registry.sources.end()) return;
    std::vector<TARQSeekableSource*>& list = key->second;
    auto found = std::find(list.begin(), list.end(), source);
    if (found == list.end()) return;
    if (list.size() == 1)
        registry.sources.erase(key);
    else
        list.erase(found);
}

// Returns a copy, so the mutex is free again when the caller walks the list; the pointers stay
// valid only while their sources live.
std::vector<TARQSeekableSource*> PackageSourceMap::sourcesOf(const FileName& packagePath) {
    SourceRegistry& registry = sourceRegistry();
    boost::mutex::scoped_lock guard(registry.mutex);
    auto key = registry.sources.find(packagePath);
    return key == registry.sources.end() ? std::vector<TARQSeekableSource*>() : key->second;
}

std::vector<FileName> PackageSourceMap::packagePaths() {
    SourceRegistry& registry = sourceRegistry();
    boost::mutex::scoped_lock guard(registry.mutex);
    std::vector<FileName> paths;
    paths.reserve(registry.sources.size());
    for (const auto& [path, list] : registry.sources) paths.push_back(path);
    return paths;
}

// ---- TARQSeekableSource ----

TARQSeekableSource::TARQSeekableSource(const RefPtr<TarqPackage>& package, const FileName& entry,
                                       mSeekableStream* stream)
    : mEntry(entry), mPackage(package), mLock(std::make_unique<juce::ReadWriteLock>()), mStream(stream),
      mRecordedPath(pathOf(package)) {
    // The source takes a reference of its own; the caller keeps the one it came with.
    if (mStream) mStream->AddRef();
    PackageSourceMap::record(mRecordedPath, this);
}

// A copy gets its own lock and its own registry record, but shares the stream and therefore the
// read position.
TARQSeekableSource::TARQSeekableSource(const TARQSeekableSource& other)
    : mLock(std::make_unique<juce::ReadWriteLock>()) {
    take(other);
}

TARQSeekableSource& TARQSeekableSource::operator=(const TARQSeekableSource& other) {
    if (this != &other) {
        // The old stream and record must go before take overwrites the members that name them.
        // Without the self check, drop would clear the very stream take is about to copy.
        drop();
        take(other);
    }
    return *this;
}

TARQSeekableSource::~TARQSeekableSource() { drop(); }

void TARQSeekableSource::take(const TARQSeekableSource& other) {
    // Holding the other source's lock keeps retarget from releasing its stream between the pointer
    // copy and AddRef.
    const juce::ScopedReadLock guard(*other.mLock);
    mEntry = other.mEntry;
    mPackage = other.mPackage;
    mStream = other.mStream;
    if (mStream) mStream->AddRef();
    mRecordedPath = other.mRecordedPath;
    PackageSourceMap::record(mRecordedPath, this);
}

void TARQSeekableSource::drop() {
    // Uses the path the source was recorded under, which is the key the registry knows.
    PackageSourceMap::forget(mRecordedPath, this);
    if (mStream) mStream->Release();
    mStream = nullptr;
    mPackage.reset();
}

std::streamsize TARQSeekableSource::read(char* buffer, std::streamsize n) {
    const juce::ScopedReadLock guard(*mLock);
    if (!mStream || n <= 0) return 0;
    return static_cast<std::streamsize>(mStream->read(buffer, static_cast<uint64_t>(n)));
}

std::streampos TARQSeekableSource::seek(boost::iostreams::stream_offset offset, std::ios_base::seekdir way) {
    // The exclusive lock covers both seek and tell, so no read can move the stream in between and
    // the returned position belongs to this seek.
    const juce::ScopedWriteLock guard(*mLock);
    if (!mStream) return std::streampos(0);
    const int32_t origin = way == std::ios_base::beg ? M_SEEK_SET : way == std::ios_base::cur ? M_SEEK_CUR : M_SEEK_END;
    mStream->seek(offset, origin);
    return std::streampos(mStream->tell());
}

// Switches a live source to another stream at the same position: a source at byte 4096 goes on at
// byte 4096 of the new one. The registry mutex is taken while mLock is held, so code holding that
// mutex must not wait for a source's lock.
void TARQSeekableSource::retarget(const RefPtr<TarqPackage>& package, const FileName& entry, mSeekableStream* stream) {
    const juce::ScopedWriteLock guard(*mLock);
    PackageSourceMap::forget(mRecordedPath, this);
    const int64_t position = mStream ? mStream->tell() : 0;
    if (stream) {
        stream->seek(position, M_SEEK_SET);
        // Taken before the old stream is released, so passing the current stream again cannot
        // destroy it.
        stream->AddRef();
    }
    if (mStream) mStream->Release();
    mStream = stream;
    mEntry = entry;
    if (package.get() != mPackage.get()) mPackage = package;
    // Must follow the change of mPackage, since the new record goes under the new package's path.
    mRecordedPath = pathOf(mPackage);
    PackageSourceMap::record(mRecordedPath, this);
}

// ---- PackageEntryStream ----

PackageEntryStream::PackageEntryStream(const RefPtr<TarqPackage>& package, const FileName& entry,
                                       mSeekableStream* stream)
    : std::istream(nullptr) {
    {
        // stream_buffer keeps its own copy of the source with its own reference; this temporary
        // gives its reference back and leaves the registry at the end of the block.
        const TARQSeekableSource source(package, entry, stream);
        mBuffer = std::make_unique<boost::iostreams::stream_buffer<TARQSeekableSource>>(source);
    }
    // The constructor consumes the caller's reference: from here the stream lives through the
    // buffer's copy.
    if (stream) stream->Release();
    rdbuf(mBuffer.get());
}

// The bytes are read in place, not copied, so keeper holds the package for as long as this stream
// exists.
PackageEntryStream::PackageEntryStream(const char* data, std::size_t length, const RefPtr<TarqPackage>& keeper)
    : std::istream(nullptr), mKeeper(keeper) {
    mBuffer = std::make_unique<boost::iostreams::stream_buffer<boost::iostreams::array_source>>(data, length);
    rdbuf(mBuffer.get());
}

PackageEntryStream::~PackageEntryStream() {
    // Detached first so that the istream base never points at a destroyed buffer.
    rdbuf(nullptr);
    mBuffer.reset();
}

// ---- TARQMemoryStream ----

TARQMemoryStream::~TARQMemoryStream() { std::free(mData); }

void TARQMemoryStream::write(const void* data, uint64_t count) {
    if (count == 0) return;
    const int64_t needed = mPosition + static_cast<int64_t>(count);
    if (mData == nullptr || mCapacity < needed) {
        // From empty, a write of 100 bytes allocates 65536 and the next growth gives 2 * 65536 +
        // 65536 = 196608; a larger single write gets exactly what it needs.
        const int64_t capacity = std::max(2 * mCapacity + 65536, needed);
        void* grown = std::realloc(mData, static_cast<size_t>(capacity));
        // A failed realloc leaves the old block valid, so the earlier contents, position and
        // length are unchanged.
        if (grown == nullptr) {
            noteWriteFailure();
            return;
        }
        mData = static_cast<uint8_t*>(grown);
        mCapacity = capacity;
    }
    const int64_t n = std::min(static_cast<int64_t>(count), mCapacity - mPosition);
    std::memcpy(mData + mPosition, data, static_cast<size_t>(n));
    mPosition += n;
    // Overwriting in the middle keeps the length: with 100 bytes, writing 10 at position 20 ends
    // at position 30 and length 100.
    mLength = std::max(mLength, mPosition);
}

uint64_t TARQMemoryStream::read(void* buffer, uint64_t count) {
    // The difference cannot be negative, because seek and write keep mPosition within mLength.
    const uint64_t n = std::min(count, static_cast<uint64_t>(mLength - mPosition));
    if (n > 0) std::memcpy(buffer, mData + mPosition, static_cast<size_t>(n));
    mPosition += static_cast<int64_t>(n);
    return n;
}

uint64_t TARQMemoryStream::copyTo(mStream* destination, uint64_t count) {
    const uint64_t n = std::min(count, static_cast<uint64_t>(mLength - mPosition));
    if (n > 0 && destination) destination->write(mData + mPosition, n);
    // The position advances even without a destination, which makes a null one a way to skip
    // bytes.
    mPosition += static_cast<int64_t>(n);
    return n;
}

void TARQMemoryStream::seek(int64_t offset, int32_t origin) {
    int64_t base;
    switch (origin) {
        case M_SEEK_SET: base = 0; break;
        case M_SEEK_CUR: base = mPosition; break;
        case M_SEEK_END: base = mLength; break;
        default: return;
    }
    int64_t target;
    // A sum that overflows goes to the end its sign points at; others are clamped below. With
    // length 100, 5 past the end gives 100 and 200 back from the current position gives 0.
    if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : mLength;
    mPosition = std::clamp<int64_t>(target, 0, mLength);
}

// ---- TarqEntrySink ----

TarqEntrySink::TarqEntrySink(mTarqWriter& writer, const FileName& entry) : mEntry(entry) {
    TarqSegmentInfo* info = writer.addEntry(entry.getTokenString().c_str(), 0, false);
    mStream = writer.openEntryStream(info, TARQ_CHUNK_INDEXED);
}

// Copies write to the same entry stream, each holding one reference.
TarqEntrySink::TarqEntrySink(const TarqEntrySink& other) : mEntry(other.mEntry), mStream(other.mStream) {
    if (mStream) mStream->AddRef();
}

TarqEntrySink::~TarqEntrySink() {
    if (mStream) mStream->Release();
}

std::streamsize TarqEntrySink::write(const char* bytes, std::streamsize n) {
    if (!mStream) return 0;
    if (n > 0) mStream->write(bytes, static_cast<uint64_t>(n));
    return n;
}
