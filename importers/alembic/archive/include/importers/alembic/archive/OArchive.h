// Writing an archive: WriteArchive opens the writer over a seekable stream, objects and properties are made
// below its top object, and finish() completes the file. Until then the file is marked unfinished, so a
// writer destroyed early or stopped by an error leaves a file that every reader refuses. The same content
// gives the same bytes. One thread at a time writes an archive. Calls on an archive that was never opened
// throw abc::Exception.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "importers/alembic/archive/MetaData.h"
#include "importers/alembic/archive/TimeSampling.h"

namespace Veltra::abc {

class OObject;

namespace detail {
struct WriterContext;
}

class OArchive {
public:
    // The library version stored in every archive written.
    static constexpr int32_t kLibraryVersion = 10812;
    // The "_ai_AlembicVersion" text stored in the archive metadata.
    static const char* const kVersionText;

    OArchive() = default;
    // Writes the container header and the versions into stream (which must stay open until finish); the
    // archive metadata is "_ai_AlembicVersion" and then the pairs of metaData. Throws abc::Exception.
    OArchive(std::ostream& stream, const MetaData& metaData);

    bool valid() const { return mContext != nullptr; }
    // The index of a sampling equal to sampling, added as a new one when there is none. Index 0 is the
    // default sampling (uniform, 1 s, from 0) that every archive has.
    uint32_t addTimeSampling(const TimeSampling& sampling);
    size_t getNumTimeSamplings() const;
    TimeSamplingPtr getTimeSampling(size_t index) const;
    const MetaData& getMetaData() const;
    OObject getTop() const;

    // Writes every object's and property's headers and completes the file; nothing can be added after.
    // Throws abc::Exception on a write error of the stream (the file stays unfinished).
    void finish();
    bool finished() const;
    // Bytes written so far.
    uint64_t size() const;

private:
    std::shared_ptr<detail::WriterContext> mContext;
};

// The writer of an archive over stream.
OArchive WriteArchive(std::ostream& stream, const MetaData& metaData);

// Writes an archive to path through a temporary file that replaces the file only once fill has run and the
// archive is finished and flushed; throws abc::Exception (or what fill throws), leaving any file at path as
// it was.
void writeArchiveFile(const std::string& path, const MetaData& metaData, const std::function<void(OArchive&)>& fill);

}  // namespace Veltra::abc
