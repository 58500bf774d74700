// The archive writer: the container header and versions first, the time samplings as they are added, and the
// finish; and the writing of an archive file through the replacing writer.
#include "importers/alembic/archive/OArchive.h"

#include <fstream>

#include "ArchiveWriterContext.h"
#include "foundation/ReplacingFile.h"
#include "importers/alembic/archive/OObject.h"

namespace Veltra::abc {

// Opens an archive on a stream and keeps everything written to it in one context, shared by the
// archive and the objects and properties made from it. Time samplings have to be added before the
// properties that use them, because a property names its sampling by index and is refused if that
// index does not exist yet. For a file, the archive goes to a temporary path first, and the target
// is replaced after finishing and closing have succeeded.
const char* const OArchive::kVersionText = "VeltraRender Ogawa writer (archive version 10812)";

namespace {
// An archive without a context throws here, whereas finished() and size() answer false and 0.
detail::WriterContext& contextOf(const std::shared_ptr<detail::WriterContext>& context) {
    if (!context) throw Exception("Alembic archive writer: the archive was never opened");
    return *context;
}
}  // namespace

OArchive::OArchive(std::ostream& stream, const MetaData& metaData)
    : mContext(std::make_shared<detail::WriterContext>(stream)) {
    detail::WriterContext& context = *mContext;
    const int32_t fileVersion = 0, libraryVersion = kLibraryVersion;
    context.versionEntries[0] = context.container.addData(&fileVersion, 4);
    context.versionEntries[1] = context.container.addData(&libraryVersion, 4);
    context.metaData.set("_ai_AlembicVersion", kVersionText);
    // The writer's own version text wins: a caller's entry under that key is skipped.
    for (const auto& [key, value] : metaData.pairs())
        if (key != "_ai_AlembicVersion") context.metaData.set(key, value);
    // Copies the merged metadata, so it has to come after the loop.
    context.top.header = ObjectHeader{"ABC", "/", context.metaData};
}

uint32_t OArchive::addTimeSampling(const TimeSampling& sampling) {
    contextOf(mContext).checkWritable();
    auto& samplings = mContext->timeSamplings;
    for (size_t i = 0; i < samplings.size(); ++i)
        if (*samplings[i] == sampling) return uint32_t(i);
    // Keeps every index within uint32_t, so the casts lose nothing.
    if (samplings.size() >= UINT32_MAX) throw Exception("Alembic archive writer: too many time samplings");
    samplings.push_back(std::make_shared<const TimeSampling>(sampling));
    return uint32_t(samplings.size() - 1);
}

size_t OArchive::getNumTimeSamplings() const { return contextOf(mContext).timeSamplings.size(); }

TimeSamplingPtr OArchive::getTimeSampling(size_t index) const {
    const auto& samplings = contextOf(mContext).timeSamplings;
    return index < samplings.size() ? samplings[index] : nullptr;
}

const MetaData& OArchive::getMetaData() const { return contextOf(mContext).metaData; }

// The top object lives inside the context, which the returned handle shares.
OObject OArchive::getTop() const { return OObject(mContext, &contextOf(mContext).top); }

void OArchive::finish() { contextOf(mContext).finish(); }

bool OArchive::finished() const { return mContext && mContext->finished; }

uint64_t OArchive::size() const { return mContext ? mContext->container.size() : 0; }

OArchive WriteArchive(std::ostream& stream, const MetaData& metaData) { return OArchive(stream, metaData); }

void writeArchiveFile(const std::string& path, const MetaData& metaData, const std::function<void(OArchive&)>& fill) {
    ReplacingFile target(path);
    if (!target.ok()) throw Exception("Alembic archive '" + path + "' cannot be written");
    {
        std::ofstream out(target.tempPath(), std::ios::binary | std::ios::trunc);
        if (!out) throw Exception("Alembic archive '" + path + "' cannot be written: its temporary file did not open");
        OArchive archive(out, metaData);
        // If fill throws, commit() is never reached.
        fill(archive);
        archive.finish();
        // Closing flushes the last buffered bytes; a failure there shows up in fail(), while the
        // stream's destructor would hide it.
        out.close();
        if (out.fail()) throw Exception("Alembic archive '" + path + "' could not be written in full");
    }
    if (!target.commit()) throw Exception("Alembic archive '" + path + "' could not replace the file");
}

}  // namespace Veltra::abc
