// Opening an archive: the container header, then the archive root (versions, metadata, time samplings,
// indexed metadata and the top object).
#include "importers/alembic/archive/ArchiveReader.h"

#include <algorithm>

#include "ArchiveContext.h"
#include "ByteCursor.h"
#include "importers/alembic/archive/Hdf5Archive.h"
#include "importers/alembic/archive/ObjectReader.h"

namespace Veltra::abc {

namespace {

// Reads one root entry that must be exactly four bytes. The size is tested before the read, so a
// shorter or longer entry is reported as damage at its own position and never yields a half-filled
// number.
int32_t readRootInt32(const detail::ArchiveContext& context, const ogawa::IGroup& root, size_t index,
                      const char* what) {
    const ogawa::IData data = root.getData(index);
    if (data.size() != 4)
        context.damaged(std::string(what) + " takes " + std::to_string(data.size()) + " bytes, not 4",
                        data.position());
    int32_t value = 0;
    data.read(0, 4, &value);
    return value;
}

// Walks entries stored back to back: u32 largest sample count, f64 time per cycle, u32 number of
// times, then that many f64 times. An entry with one time takes 4 + 8 + 4 + 8 = 24 bytes. The
// position in this list is the index by which properties name their sampling.
void readTimeSamplings(detail::ArchiveContext& context, const ogawa::IData& data) {
    const std::vector<uint8_t> bytes = data.readAll();
    detail::ByteCursor in(context, bytes.data(), bytes.size(), data.position(), "time samplings");
    while (!in.atEnd()) {
        const uint64_t at = in.offset();
        const uint32_t maxSamples = in.u32();
        const double timePerCycle = in.f64();
        const uint32_t count = in.u32();
        if (count == 0) context.damaged("a time sampling without stored times", at);
        // Must come before the vector is allocated, or a damaged count could ask for gigabytes.
        // Dividing the bytes left avoids multiplying the count: with 20 bytes left, 20 / 8 = 2, so
        // a count of 3 is refused.
        if (count > in.remaining() / 8)
            context.damaged("a time sampling of " + std::to_string(count) + " times runs past the end of its data",
                            at);
        std::vector<double> times(count);
        for (double& time : times) time = in.f64();
        // An exact comparison of doubles works here because the marker is a stored constant, not a
        // computed time. Otherwise the count decides: 1 gives uniform, 2 or more gives cyclic with
        // that many samples per cycle.
        const TimeSamplingType type = timePerCycle == TimeSamplingType::kAcyclicTimePerCycle
                                          ? TimeSamplingType::acyclic()
                                          : TimeSamplingType(count, timePerCycle);
        // timeSamplings and maxSamples grow together, so one index serves both.
        context.timeSamplings.push_back(std::make_shared<const TimeSampling>(type, std::move(times)));
        context.maxSamples.push_back(maxSamples);
        context.largestMaxSamples = std::max<int64_t>(context.largestMaxSamples, maxSamples);
    }
    if (context.timeSamplings.empty()) {  // the default sampling every archive has
        context.timeSamplings.push_back(std::make_shared<const TimeSampling>());
        context.maxSamples.push_back(0);
    }
}

// Each entry is a one-byte length and its text, so a text has at most 255 bytes. A length of 0
// still adds an entry; skipping it would shift the indices of those after it.
void readIndexedMetaData(detail::ArchiveContext& context, const ogawa::IData& data) {
    const std::vector<uint8_t> bytes = data.readAll();
    detail::ByteCursor in(context, bytes.data(), bytes.size(), data.position(), "indexed metadata");
    while (!in.atEnd()) {
        const uint8_t length = in.u8();
        context.metaDataTable.push_back(MetaData::parse(in.bytes(length)));
    }
}

}  // namespace

ArchiveReader::ArchiveReader(std::shared_ptr<detail::ArchiveContext> context) : mContext(std::move(context)) {}

ArchiveReader::~ArchiveReader() = default;

// The archive object exists before anything is read, so a policy that does not throw still has
// something to return. Its mTop is then null and valid() is false.
std::shared_ptr<ArchiveReader> ArchiveReader::open(std::shared_ptr<const Source> source, const std::string& fileName,
                                                   ErrorPolicy policy, WorkerThreadPool* pool) {
    auto context = std::make_shared<detail::ArchiveContext>(fileName, policy, pool);
    auto archive = std::make_shared<ArchiveReader>(context);
    context->errors.guard(false, [&] {
        if (source && hasHdf5Signature(*source)) {
            // Replacing the source before the container opens lets HDF5 content take the same path
            // as Ogawa from here on.
            source = std::make_shared<MemorySource>(readHdf5Archive(*source, fileName));
            archive->mHdf5 = true;
        }
        // readRoot() dereferences the container, so it has to be set first.
        context->container = ogawa::IArchive::open(std::move(source), fileName);
        archive->readRoot();
        return true;
    });
    return archive;
}

std::shared_ptr<ArchiveReader> ArchiveReader::openFile(const std::string& path, ErrorPolicy policy,
                                                       WorkerThreadPool* pool) {
    std::shared_ptr<const Source> source;
    bool hdf5 = false;
    try {
        // The HDF5 reader program reads the file by name itself; what it hands back becomes the source.
        hdf5 = hasHdf5Signature(path);
        if (hdf5)
            source = std::make_shared<MemorySource>(readHdf5Archive(path, path));
        else
            source = std::make_shared<FileSource>(path);
    } catch (const Exception& e) {
        // No context exists yet at this point, so a quiet policy gets one made just to carry the
        // message. The archive returned has no top object and its container stays null.
        if (policy == ErrorPolicy::Throw) throw;
        auto context = std::make_shared<detail::ArchiveContext>(path, policy, pool);
        context->errors.record(e.what());
        return std::make_shared<ArchiveReader>(context);
    }
    std::shared_ptr<ArchiveReader> archive = open(std::move(source), path, policy, pool);
    // open() was handed the converted bytes and cannot tell that the file was HDF5, so the flag is
    // set from the signature found above.
    archive->mHdf5 = hdf5;
    return archive;
}

// Fills the context in the order its users need: samplings and indexed metadata come before the
// top object, whose reader shares the context. Any failure leaves by exception with mTop still
// null.
void ArchiveReader::readRoot() {
    detail::ArchiveContext& context = *mContext;
    const ogawa::IGroup root = context.container->getRoot();
    if (root.getNumChildren() < 5)
        context.damaged("the archive root holds " + std::to_string(root.getNumChildren()) + " children, not 6",
                        root.position());
    mFileVersion = readRootInt32(context, root, 0, "the file version");
    if (mFileVersion != 0)
        context.damaged("unsupported file version " + std::to_string(mFileVersion), root.getData(0).position());
    mArchiveVersion = readRootInt32(context, root, 1, "the library version");
    const ogawa::IData metaData = root.getData(3);
    const std::vector<uint8_t> metaText = metaData.readAll();
    mMetaData = MetaData::parse(std::string_view(reinterpret_cast<const char*>(metaText.data()), metaText.size()));
    readTimeSamplings(context, root.getData(4));
    // Entry 0 must be in place before the file's entries are added, so that the first stored text
    // gets index 1.
    context.metaDataTable.emplace_back();
    // The sixth child is optional. Without it the table holds entry 0 alone, and indexedMetaData()
    // reports any other index as damage.
    if (root.getNumChildren() > 5) readIndexedMetaData(context, root.getData(5));
    if (!root.isChildGroup(2)) root.getGroup(2);  // throws: the top object must be a group
    mTop = std::make_shared<ObjectReader>(mContext, std::make_shared<const ObjectHeader>(ObjectHeader{"ABC", "/", mMetaData}),
                                          root, 2, 0);
}

bool ArchiveReader::valid() const { return mContext->errors.valid() && mTop != nullptr; }

std::string ArchiveReader::errorText() const { return mContext->errors.errorText(); }

const std::string& ArchiveReader::getName() const { return mContext->fileName; }

std::string ArchiveReader::getApplication() const { return mMetaData.get("_ai_Application"); }

std::string ArchiveReader::getDescription() const { return mMetaData.get("_ai_Description"); }

size_t ArchiveReader::getNumTimeSamplings() const { return mContext->timeSamplings.size(); }

// An index past the end throws inside the guard, so a quiet policy gives a null pointer that the
// caller must test.
TimeSamplingPtr ArchiveReader::getTimeSampling(size_t index) const {
    return mContext->errors.guard(TimeSamplingPtr(), [&] {
        if (index >= mContext->timeSamplings.size())
            throw Exception("Alembic archive '" + mContext->fileName + "' has " +
                            std::to_string(mContext->timeSamplings.size()) + " time samplings; sampling " +
                            std::to_string(index) + " asked for");
        return mContext->timeSamplings[index];
    });
}

// An unknown index gives -1 and records no error. It differs from 0, which the default sampling of
// an archive without stored samplings has.
int64_t ArchiveReader::getMaxNumSamplesForTimeSamplingIndex(size_t index) const {
    return index < mContext->maxSamples.size() ? mContext->maxSamples[index] : -1;
}

}  // namespace Veltra::abc
