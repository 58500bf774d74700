// Standard streams over packaged files: TARQSeekableSource, a seekable stream device over one entry stream of
// a package; PackageEntryStream, the std::istream built on it (or on a memory range); the process-wide
// record of the sources open on each package file; TARQMemoryStream, a growable memory stream; and
// TarqEntrySink, a stream device that fills a new entry of a package being written.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/positioning.hpp>

#include "foundation/FileName.h"
#include "foundation/RefCounter.h"
#include "package/base/mMemoryStream.h"

namespace juce {
class ReadWriteLock;
}

class TarqPackage;
class mTarqWriter;
class myTarqWriterStream;

// Each source, and each copy, holds its own references on the package and the entry stream and is recorded
// under the package's path while it exists. Copies share the entry stream (and its position), not the lock.
class TARQSeekableSource {
public:
    using char_type = char;
    struct category : boost::iostreams::input_seekable, boost::iostreams::device_tag {};

    TARQSeekableSource(const RefPtr<TarqPackage>& package, const FileName& entry, mSeekableStream* stream);
    TARQSeekableSource(const TARQSeekableSource& other);
    TARQSeekableSource& operator=(const TARQSeekableSource& other);
    virtual ~TARQSeekableSource();

    // Bytes read, 0 at the end.
    std::streamsize read(char* buffer, std::streamsize n);
    // The new position, clamped to the entry.
    std::streampos seek(boost::iostreams::stream_offset offset, std::ios_base::seekdir way);
    // Moves the source to another package's entry stream, keeping the position.
    void retarget(const RefPtr<TarqPackage>& package, const FileName& entry, mSeekableStream* stream);

    const FileName& entryName() const { return mEntry; }
    TarqPackage* package() const { return mPackage.get(); }

private:
    void take(const TARQSeekableSource& other);
    void drop();

    FileName mEntry;
    RefPtr<TarqPackage> mPackage;
    std::unique_ptr<juce::ReadWriteLock> mLock;
    mSeekableStream* mStream = nullptr;
    // The path the source is recorded under.
    FileName mRecordedPath;
};

// The registry of open sources, keyed by package path.
class PackageSourceMap {
public:
    static std::vector<TARQSeekableSource*> sourcesOf(const FileName& packagePath);
    static std::vector<FileName> packagePaths();

private:
    friend class TARQSeekableSource;
    static void record(const FileName& packagePath, TARQSeekableSource* source);
    static void forget(const FileName& packagePath, TARQSeekableSource* source);
};

class PackageEntryStream : public std::istream {
public:
    // Takes over the caller's reference on stream.
    PackageEntryStream(const RefPtr<TarqPackage>& package, const FileName& entry, mSeekableStream* stream);
    // Over memory that is not copied; keeper (may be null) is held while the stream exists, for memory it
    // owns.
    PackageEntryStream(const char* data, std::size_t length, const RefPtr<TarqPackage>& keeper = nullptr);
    ~PackageEntryStream() override;
    PackageEntryStream(const PackageEntryStream&) = delete;
    PackageEntryStream& operator=(const PackageEntryStream&) = delete;

private:
    RefPtr<TarqPackage> mKeeper;
    std::unique_ptr<std::streambuf> mBuffer;
};

// A memory stream that owns one growing buffer; positions are clamped to [0, size].
class TARQMemoryStream : public mSimpleMemoryStream {
public:
    TARQMemoryStream() : mSimpleMemoryStream(nullptr, 0) {}
    ~TARQMemoryStream() override;

    bool isEOF() override { return mPosition >= mLength; }
    uint64_t copyTo(mStream* destination, uint64_t count) override;
    uint64_t read(void* buffer, uint64_t count) override;
    void write(const void* data, uint64_t count) override;
    int64_t size() override { return mLength; }
    int64_t tell() override { return mPosition; }
    void seek(int64_t offset, int32_t origin) override;

    int64_t capacity() const { return mCapacity; }
    const uint8_t* data() const { return mData; }

private:
    uint8_t* mData = nullptr;
    int64_t mCapacity = 0;
    int64_t mPosition = 0;
    int64_t mLength = 0;
};

// Writes into a new entry of a package being written; copies share the entry.
class TarqEntrySink {
public:
    using char_type = char;
    using category = boost::iostreams::sink_tag;

    TarqEntrySink(mTarqWriter& writer, const FileName& entry);
    TarqEntrySink(const TarqEntrySink& other);
    TarqEntrySink& operator=(const TarqEntrySink&) = delete;
    ~TarqEntrySink();

    // n, or 0 when the entry could not be opened.
    std::streamsize write(const char* bytes, std::streamsize n);

private:
    FileName mEntry;
    myTarqWriterStream* mStream = nullptr;
};
