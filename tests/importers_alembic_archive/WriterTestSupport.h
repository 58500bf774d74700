// Helpers of the archive writer's tests: writing an archive into memory, copying a read archive through the
// writer, and comparing two read archives object by object and sample by sample.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "AlembicTestSupport.h"
#include "importers/alembic/archive/OArchive.h"
#include "importers/alembic/archive/OArrayProperty.h"
#include "importers/alembic/archive/OCompoundProperty.h"
#include "importers/alembic/archive/OObject.h"
#include "importers/alembic/archive/OScalarProperty.h"

namespace abctest {

// The helpers form two chains. For writing, a callback fills an archive on a memory stream, which
// is finished and returned as bytes that can be opened again. For copying and comparing, an
// archive is walked recursively from the top object through its compounds down to single samples.
// The copy relies on time samplings being added first and in order, since properties refer to them
// by index, and the comparison matches objects and properties by position.
inline std::vector<uint8_t> toBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The bytes of an archive that fill writes, finished.
inline std::vector<uint8_t> writeArchiveBytes(const std::function<void(abc::OArchive&)>& fill,
                                              const abc::MetaData& metaData = {}) {
    // Binary mode keeps the bytes unchanged, and the stream is declared before the archive so that
    // it outlives it.
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    abc::OArchive archive = abc::WriteArchive(stream, metaData);
    fill(archive);
    // The bytes are taken after this call, because an archive that was not finished is refused by
    // the reader. An exception from fill skips both steps and reaches the caller.
    archive.finish();
    return toBytes(stream.str());
}

inline std::shared_ptr<abc::ArchiveReader> readBack(const std::vector<uint8_t>& bytes, const std::string& name = "written.abc") {
    return abc::ArchiveReader::open(std::make_shared<abc::MemorySource>(bytes), name);
}

// The scratch value of one scalar sample of a data type.
struct ScalarValue {
    // Sizes the one container that fits the type: four floats give 16 bytes, and three strings
    // give three string objects and no bytes. The sizes come from the parameter because pod is
    // declared last and so is initialized after the vectors.
    explicit ScalarValue(const abc::DataType& type)
        : bytes(abc::isStringPod(type.getPod()) ? 0 : type.getNumBytes()),
          strings(type.getPod() == abc::kStringPOD ? type.getExtent() : 0),
          wstrings(type.getPod() == abc::kWstringPOD ? type.getExtent() : 0), pod(type.getPod()) {}
    // The result points to string objects for the string types and to raw memory otherwise. It can
    // be filled again for the next sample, since nothing resizes the vectors.
    void* data() {
        return pod == abc::kStringPOD ? static_cast<void*>(strings.data())
               : pod == abc::kWstringPOD ? static_cast<void*>(wstrings.data())
                                         : static_cast<void*>(bytes.data());
    }
    // The type is not compared here; expectSameCompound compares data types separately. Numbers
    // are compared by their bytes, so NaN values with the same bits are equal.
    bool operator==(const ScalarValue& other) const {
        return bytes == other.bytes && strings == other.strings && wstrings == other.wstrings;
    }
    std::vector<uint8_t> bytes;
    std::vector<std::string> strings;
    std::vector<std::wstring> wstrings;
    abc::PlainOldDataType pod;
};

// Copies every property of from into to, every sample in order.
inline void copyCompound(const abc::CompoundPropertyReader& from, const abc::OCompoundProperty& to) {
    for (size_t i = 0; i < from.getNumProperties(); ++i) {
        const abc::PropertyHeader& header = *from.getPropertyHeader(i);
        if (header.isCompound()) {
            // The new compound is a temporary that lives until the recursive call has returned, so
            // it covers the copying of everything below it.
            copyCompound(*from.getCompoundProperty(i), abc::OCompoundProperty(to, header.name, header.metaData));
        } else if (header.isScalar()) {
            // The sampling index is passed on unchanged, which is right only if the target holds
            // the same samplings at the same indices. copyArchive sees to that before it copies
            // objects.
            abc::OScalarProperty out(to, header.name, header.dataType, header.metaData, header.timeSamplingIndex);
            auto in = from.getScalarProperty(i);
            ScalarValue value(header.dataType);
            // Repeated samples are read and set one by one too, so finding the constant stretches
            // is left to the writer.
            for (size_t s = 0; s < header.numSamples; ++s) {
                in->getSample(s, value.data());
                out.set(value.data());
            }
        } else {
            abc::OArrayProperty out(to, header.name, header.dataType, header.metaData, header.timeSamplingIndex);
            auto in = from.getArrayProperty(i);
            // The sample returned by the reader is held by a temporary until set() has returned.
            for (size_t s = 0; s < header.numSamples; ++s) out.set(*in->getSample(s));
        }
    }
}

// Copies the properties of one object and then its children in their order, calling itself for
// each child. A child is created under to with the same name and metadata before its own content
// is copied.
inline void copyObject(const abc::ObjectReader& from, const abc::OObject& to) {
    copyCompound(*from.getProperties(), to.getProperties());
    for (size_t i = 0; i < from.getNumChildren(); ++i) {
        const abc::ObjectHeader& header = *from.getChildHeader(i);
        copyObject(*from.getChild(i), abc::OObject(to, header.name, header.metaData));
    }
}

// A copy of a whole archive: its metadata, time samplings 1 … n, objects and properties.
inline std::vector<uint8_t> copyArchive(const abc::ArchiveReader& from) {
    return writeArchiveBytes(
        [&](abc::OArchive& out) {
            // Index 0 is skipped because a new archive already holds the default sampling there.
            // The returned index must equal i; if the writer merged two samplings, the indices in
            // the property headers would no longer fit.
            for (size_t i = 1; i < from.getNumTimeSamplings(); ++i)
                EXPECT_EQ(out.addTimeSampling(*from.getTimeSampling(i)), i);
            copyObject(*from.getTop(), out.getTop());
        },
        from.getMetaData());
}

// Metadata equal apart from the version key, which every writer sets to its own.
inline void expectSameMetaData(const abc::MetaData& a, const abc::MetaData& b, const std::string& where) {
    // Sorting makes the order of the pairs irrelevant for the archive's metadata. Objects and
    // properties are compared through pairs() directly, so there the order counts.
    auto strip = [](const abc::MetaData& m) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& pair : m.pairs())
            if (pair.first != "_ai_AlembicVersion") pairs.push_back(pair);
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    };
    EXPECT_EQ(strip(a), strip(b)) << where;
}

inline void expectSameCompound(const abc::CompoundPropertyReader& a, const abc::CompoundPropertyReader& b,
                               const std::string& where) {
    // A failed ASSERT leaves just this function and not the calling test, so comparison goes on
    // with the caller's next item. It is needed here because the loop uses the indices of a on b.
    ASSERT_EQ(a.getNumProperties(), b.getNumProperties()) << where;
    for (size_t i = 0; i < a.getNumProperties(); ++i) {
        const abc::PropertyHeader& ha = *a.getPropertyHeader(i);
        const abc::PropertyHeader& hb = *b.getPropertyHeader(i);
        // The path grows with each level of recursion, so a failure names the exact property.
        const std::string at = where + "/" + ha.name;
        ASSERT_EQ(ha.name, hb.name) << at;
        ASSERT_EQ(ha.propertyType, hb.propertyType) << at;
        EXPECT_EQ(ha.metaData.pairs(), hb.metaData.pairs()) << at;
        if (ha.isCompound()) {
            expectSameCompound(*a.getCompoundProperty(i), *b.getCompoundProperty(i), at);
            // A compound has no samples of its own, so the checks below do not apply to it.
            continue;
        }
        EXPECT_EQ(ha.dataType, hb.dataType) << at;
        EXPECT_EQ(ha.timeSamplingIndex, hb.timeSamplingIndex) << at;
        // The loops below read both sides up to this count, so a mismatch must stop the
        // comparison.
        ASSERT_EQ(ha.numSamples, hb.numSamples) << at;
        EXPECT_EQ(ha.firstChangedIndex, hb.firstChangedIndex) << at;
        EXPECT_EQ(ha.lastChangedIndex, hb.lastChangedIndex) << at;
        if (ha.isScalar()) {
            // Each side gets its own buffer, reused for all samples of the property.
            ScalarValue va(ha.dataType), vb(hb.dataType);
            for (size_t s = 0; s < ha.numSamples; ++s) {
                a.getScalarProperty(i)->getSample(s, va.data());
                b.getScalarProperty(i)->getSample(s, vb.data());
                EXPECT_TRUE(va == vb) << at << " sample " << s;
            }
            continue;
        }
        for (size_t s = 0; s < ha.numSamples; ++s) {
            const auto sa = a.getArrayProperty(i)->getSample(s);
            const auto sb = b.getArrayProperty(i)->getSample(s);
            EXPECT_EQ(sa->getDimensions(), sb->getDimensions()) << at << " sample " << s;
            // Equal sizes are required before the values are compared, since the length for both
            // sides is taken from sa.
            ASSERT_EQ(sa->size(), sb->size()) << at << " sample " << s;
            // An element consists of extent values: 4 elements of extent 3 give 12 strings to
            // compare.
            const size_t values = sa->size() * ha.dataType.getExtent();
            if (ha.dataType.getPod() == abc::kStringPOD)
                EXPECT_TRUE(std::equal(sa->data<std::string>(), sa->data<std::string>() + values, sb->data<std::string>()))
                    << at << " sample " << s;
            else if (ha.dataType.getPod() == abc::kWstringPOD)
                EXPECT_TRUE(std::equal(sa->data<std::wstring>(), sa->data<std::wstring>() + values, sb->data<std::wstring>()))
                    << at << " sample " << s;
            else
                EXPECT_EQ(0, std::memcmp(sa->getData(), sb->getData(), sa->numBytes())) << at << " sample " << s;
            // The stored keys of the samples must agree as well as their contents.
            EXPECT_EQ(a.getArrayProperty(i)->getKey(s), b.getArrayProperty(i)->getKey(s)) << at << " sample " << s;
        }
    }
}

inline void expectSameObject(const abc::ObjectReader& a, const abc::ObjectReader& b) {
    // The reference avoids a copy and stays usable through the recursion, as a is not changed
    // meanwhile.
    const std::string& where = a.getFullName();
    EXPECT_EQ(a.getFullName(), b.getFullName());
    expectSameCompound(*a.getProperties(), *b.getProperties(), where);
    ASSERT_EQ(a.getNumChildren(), b.getNumChildren()) << where;
    for (size_t i = 0; i < a.getNumChildren(); ++i) {
        // Children are matched by index, so the same children in another order count as a
        // difference.
        EXPECT_EQ(a.getChildHeader(i)->name, b.getChildHeader(i)->name) << where;
        EXPECT_EQ(a.getChildHeader(i)->metaData.pairs(), b.getChildHeader(i)->metaData.pairs()) << where;
        expectSameObject(*a.getChild(i), *b.getChild(i));
    }
}

inline void expectSameArchive(const abc::ArchiveReader& a, const abc::ArchiveReader& b) {
    expectSameMetaData(a.getMetaData(), b.getMetaData(), "archive metadata");
    ASSERT_EQ(a.getNumTimeSamplings(), b.getNumTimeSamplings());
    for (size_t i = 0; i < a.getNumTimeSamplings(); ++i) {
        EXPECT_TRUE(*a.getTimeSampling(i) == *b.getTimeSampling(i)) << "time sampling " << i;
        // The greatest sample count per sampling is stored for the archive as a whole, so
        // comparing the properties alone would not cover it.
        EXPECT_EQ(a.getMaxNumSamplesForTimeSamplingIndex(i), b.getMaxNumSamplesForTimeSamplingIndex(i))
            << "time sampling " << i;
    }
    expectSameObject(*a.getTop(), *b.getTop());
}

}  // namespace abctest
