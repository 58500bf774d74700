// The copy of an open Alembic archive into a new archive: metadata, time samplings, objects and every
// property with every sample, read from the archive core so that instances stay instances.
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "importers/alembic/AlembicArchive.h"
#include "importers/alembic/archive/ArchiveReader.h"
#include "importers/alembic/archive/ArrayPropertyReader.h"
#include "importers/alembic/archive/CompoundPropertyReader.h"
#include "importers/alembic/archive/OArchive.h"
#include "importers/alembic/archive/OArrayProperty.h"
#include "importers/alembic/archive/OCompoundProperty.h"
#include "importers/alembic/archive/OObject.h"
#include "importers/alembic/archive/OScalarProperty.h"
#include "importers/alembic/archive/ObjectReader.h"
#include "importers/alembic/archive/ScalarPropertyReader.h"

namespace Veltra {

namespace {

// Copies an object tree depth first, the properties of an object before its children. Each writer
// object or property is created from the reader's own header, so names, types and metadata carry
// over. What cannot be read ends the copy with an exception that writeCopy turns into false;
// nothing is skipped silently.
class ArchiveCopier {
public:
    explicit ArchiveCopier(std::vector<uint32_t> samplingIndices) : mSamplingIndices(std::move(samplingIndices)) {}

    // The caller has already created to, so this only fills it: the archive's top object is passed
    // in by writeCopy, every deeper one is made by the recursive call below.
    void copyObject(const abc::ObjectReader& from, const abc::OObject& to) {
        if (auto properties = from.getProperties()) copyCompound(*properties, to.getProperties());
        for (size_t i = 0; i < from.getNumChildren(); ++i) {
            const abc::ObjectHeader* header = from.getChildHeader(i);
            const auto child = from.getChild(i);
            if (!header || !child) throw abc::Exception("Alembic archive '" + from.getArchiveName() + "': child " +
                                                        std::to_string(i) + " of '" + from.getFullName() +
                                                        "' cannot be read");
            copyObject(*child, abc::OObject(to, header->name, header->metaData));
        }
    }

private:
    void copyCompound(const abc::CompoundPropertyReader& from, const abc::OCompoundProperty& to) {
        for (size_t i = 0; i < from.getNumProperties(); ++i) {
            const abc::PropertyHeader* header = from.getPropertyHeader(i);
            if (!header) throw abc::Exception("Alembic archive '" + from.getArchiveName() + "': property " +
                                              std::to_string(i) + " cannot be read");
            if (header->isCompound()) {
                copyCompound(*from.getCompoundProperty(i), abc::OCompoundProperty(to, header->name, header->metaData));
            } else if (header->isScalar()) {
                copyScalar(*from.getScalarProperty(i), to);
            } else {
                copyArray(*from.getArrayProperty(i), to);
            }
        }
    }

    // The reader fills raw memory and the writer takes the same pointer, so the memory has to
    // match the stored type: live string objects for the two string types, plain bytes for the
    // rest.
    void copyScalar(const abc::ScalarPropertyReader& from, const abc::OCompoundProperty& to) {
        const abc::PropertyHeader& header = from.getHeader();
        abc::OScalarProperty out(to, header.name, header.dataType, header.metaData, sampling(header));
        const size_t extent = header.dataType.getExtent();
        void* value = nullptr;
        if (header.dataType.getPod() == abc::kStringPOD) {
            // One string per element of the extent, emptied for each property so that nothing of
            // the previous one remains.
            mStrings.assign(extent, std::string());
            value = mStrings.data();
        } else if (header.dataType.getPod() == abc::kWstringPOD) {
            mWstrings.assign(extent, std::wstring());
            value = mWstrings.data();
        } else {
            // The pointer is taken after the resize, which may move the buffer. The initial 64
            // bytes hold a 4x4 matrix of floats (16 * 4); one of doubles needs 128 and makes the
            // buffer grow.
            if (mBytes.size() < header.dataType.getNumBytes()) mBytes.resize(header.dataType.getNumBytes());
            value = mBytes.data();
        }
        const size_t stored = storedSamples(header, from.getNumSamples());
        for (size_t s = 0; s < stored; ++s) {
            from.getSample(s, value);
            out.set(value);
        }
        // With 100 samples of which the last change is at index 9, ten are written by the loop and
        // the other 90 are declared here as repeats of the tenth.
        if (from.getNumSamples() > stored) out.setRepeats(from.getNumSamples() - stored);
    }

    void copyArray(const abc::ArrayPropertyReader& from, const abc::OCompoundProperty& to) {
        const abc::PropertyHeader& header = from.getHeader();
        abc::OArrayProperty out(to, header.name, header.dataType, header.metaData, sampling(header));
        const size_t stored = storedSamples(header, from.getNumSamples());
        for (size_t s = 0; s < stored; ++s) {
            const abc::ArraySamplePtr sample = from.getSample(s);
            // An array sample arrives as a pointer that may be null, so it is tested before it is
            // dereferenced.
            if (!sample)
                throw abc::Exception("Alembic archive: a sample of property '" + header.name + "' cannot be read");
            out.set(*sample);
        }
        if (from.getNumSamples() > stored) out.setRepeats(from.getNumSamples() - stored);
    }

    // The samples up to the last that differs from the one before: the rest repeat it, and are copied as
    // repeats at once, whatever count the file claims.
    static size_t storedSamples(const abc::PropertyHeader& header, size_t count) {
        if (count == 0) return 0;
        // Both indices at 0 mean that no sample differs from the first: a property claiming 1000
        // equal samples is read once.
        if (header.firstChangedIndex == 0 && header.lastChangedIndex == 0) return 1;
        // Bounded by the count, so a last change at index 9 in a property of 5 samples gives 5 and
        // no read past the end. Equal samples before the last change are still copied one by one.
        return std::min(count, size_t(header.lastChangedIndex) + 1);
    }

    // The output's index of the property's sampling.
    uint32_t sampling(const abc::PropertyHeader& header) const {
        // If input samplings 1 and 2 are equal, the map is {0, 1, 1} and a property on sampling 2
        // is written on 1.
        return header.timeSamplingIndex < mSamplingIndices.size() ? mSamplingIndices[header.timeSamplingIndex]
                                                                  : header.timeSamplingIndex;
    }

    // Output sampling index by input sampling index: the writer keeps one sampling of equal ones.
    std::vector<uint32_t> mSamplingIndices;
    // Scratch values of scalar samples; the byte buffer only grows.
    std::vector<uint8_t> mBytes = std::vector<uint8_t>(64, 0);
    std::vector<std::string> mStrings;
    std::vector<std::wstring> mWstrings;
};

}  // namespace

// Returns false for a closed archive and for any failure on the way; the stream may then already
// hold part of the output. The object taken from top() is used without the lock, so a close()
// meanwhile does not end the copy.
bool AlembicArchive::writeCopy(std::ostream& stream) const {
    const abc::IObject object = top();
    if (!object.valid()) return false;
    try {
        const std::shared_ptr<const abc::ArchiveReader> reader = object.getArchive().getReader();
        const std::shared_ptr<abc::ObjectReader> from = reader ? reader->getTop() : nullptr;
        if (!from) throw abc::Exception("Alembic archive '" + object.getArchive().getName() + "' has no top object");
        abc::OArchive out = abc::WriteArchive(stream, reader->getMetaData());
        // Sampling 0 is the default one that an Alembic archive has from the start, so it maps to
        // itself and the loop begins at 1.
        std::vector<uint32_t> samplingIndices{0};
        for (size_t i = 1; i < reader->getNumTimeSamplings(); ++i)
            samplingIndices.push_back(out.addTimeSampling(*reader->getTimeSampling(i)));
        // The samplings are registered before this, since each property names its sampling by
        // index when it is created.
        ArchiveCopier(std::move(samplingIndices)).copyObject(*from, out.getTop());
        // Finishing comes after the whole tree is copied, and inside the try so that a failure
        // here also gives false.
        out.finish();
    } catch (const std::exception& e) {
        logErrorFmt("%s", e.what());
        return false;
    }
    return true;
}

}  // namespace Veltra
