// Array samples: the values behind their digest (written straight from the caller's memory for numeric
// types) and the dimensions, stored only where the sample changes; identical values are written once.
#include "importers/alembic/archive/OArrayProperty.h"

#include <array>
#include <cstring>

#include "ArchiveWriterContext.h"
#include "importers/alembic/archive/OCompoundProperty.h"

namespace Veltra::abc {

namespace {

// Writes array samples for one property of a compound. Construction checks the type and the time
// sampling, then registers the property with its parent; set() turns dimensions and values into a
// byte block and its digest, and hands both to the context's recordSample() with a callback that
// does the actual writing. Strings and bools are first packed into the context's scratch buffer,
// which all properties of the archive share, so its contents count for one call. After each
// sample, set() also updates what is known about the element counts.
const DataType kNoArrayType;

// Appends each string with a terminating zero of its own character size: "ab" and "" as char
// strings become the four bytes a, b, 0, 0.
template <typename Char>
void appendStrings(std::vector<uint8_t>& bytes, const std::basic_string<Char>* strings, uint64_t count,
                   const std::string& name) {
    for (uint64_t i = 0; i < count; ++i) {
        const std::basic_string<Char>& text = strings[i];
        // A zero inside the text would read as the end of the string and shift all strings after
        // it.
        if (text.find(Char(0)) != std::basic_string<Char>::npos)
            throw Exception("Alembic archive writer: a string of property '" + name + "' holds a zero character");
        const size_t at = bytes.size();
        bytes.resize(at + (text.size() + 1) * sizeof(Char), 0);
        if (!text.empty()) std::memcpy(bytes.data() + at, text.data(), text.size() * sizeof(Char));
    }
}

}  // namespace

OArrayProperty::OArrayProperty(const OCompoundProperty& parent, const std::string& name, const DataType& dataType,
                               const MetaData& metaData, uint32_t timeSamplingIndex)
    : mContext(parent.mContext) {
    if (!mContext) throw Exception("Alembic archive writer: a property made in an invalid compound");
    // The checks come before parent.add(), so a refused type or sampling leaves no half-made
    // property in the parent.
    detail::WriterContext::checkDataType(name, dataType);
    if (timeSamplingIndex >= mContext->timeSamplings.size())
        throw Exception("Alembic archive writer: property '" + name + "' asks for time sampling " +
                        std::to_string(timeSamplingIndex) + " of " + std::to_string(mContext->timeSamplings.size()));
    detail::WriterProperty& property = parent.add(name, metaData);
    property.type = PropertyType::kArray;
    property.dataType = dataType;
    property.timeSamplingIndex = timeSamplingIndex;
    // The pointer stays valid as the parent gains more properties, because the parent holds each
    // one through its own heap allocation.
    mProperty = &property;
}

// The values must point to std::string, std::wstring or bool objects for those types and to raw
// numbers otherwise, with as many of them as the product of the dimensions times the type's
// extent.
void OArrayProperty::set(const void* values, const Dimensions& dimensions) {
    if (!mProperty) throw Exception("Alembic archive writer: a sample set on an invalid property");
    detail::WriterContext& context = *mContext;
    context.checkWritable();
    detail::WriterProperty& property = *mProperty;
    if (dimensions.empty())
        throw Exception("Alembic archive writer: a sample of property '" + property.name + "' without dimensions");
    // The dimensions {2, 3} give 6 elements; a zero dimension gives an empty sample, for which
    // null values are accepted.
    uint64_t count = 1;
    for (uint64_t d : dimensions)
        if (__builtin_mul_overflow(count, d, &count))
            throw Exception("Alembic archive writer: the dimensions of a sample of property '" + property.name +
                            "' overflow");
    const DataType& type = property.dataType;
    const PlainOldDataType pod = type.getPod();
    uint64_t values64 = 0;
    // The limit is 2^59 values, so the size computed below cannot overflow for values of up to 8
    // bytes each.
    if (__builtin_mul_overflow(count, uint64_t(type.getExtent()), &values64) ||
        values64 > (uint64_t(1) << 62) / 8)
        throw Exception("Alembic archive writer: a sample of property '" + property.name + "' is too large");
    if (values64 > 0 && !values)
        throw Exception("Alembic archive writer: a sample of property '" + property.name + "' without values");
    const void* bytes = values;
    uint64_t size = values64 * podNumBytes(pod);
    std::vector<uint8_t>& scratch = context.scratch;
    if (pod == kStringPOD || pod == kWstringPOD || pod == kBooleanPOD) {
        // Replaces the numeric size from above: packed strings have their own length, and a bool
        // becomes one byte of 0 or 1.
        scratch.clear();
        if (pod == kStringPOD)
            appendStrings(scratch, static_cast<const std::string*>(values), values64, property.name);
        else if (pod == kWstringPOD)
            appendStrings(scratch, static_cast<const std::wstring*>(values), values64, property.name);
        else
            for (uint64_t i = 0; i < values64; ++i) scratch.push_back(static_cast<const bool*>(values)[i] ? 1 : 0);
        bytes = scratch.data();
        size = scratch.size();
    }
    const Digest digest = computeDigest(bytes, size_t(size));
    // The dimensions go along with the digest because {6} and {2, 3} can hold the same bytes and
    // still be different samples.
    context.recordSample(property, digest, size, &dimensions, [&] {
        const uint64_t valuesEntry = context.container.addSampleData(digest, bytes, size_t(size));
        // One dimension of numbers follows from the values; strings and other ranks store their dimensions.
        const bool storeDimensions = dimensions.size() != 1 || isStringPod(pod);
        // Each dimension takes 8 bytes, so {2, 3} is stored as 16.
        const uint64_t dimensionsEntry = storeDimensions
                                             ? context.container.addData(dimensions.data(), dimensions.size() * 8)
                                             : ogawa::OArchive::kEmptyData;
        return std::array<uint64_t, 2>{valuesEntry, dimensionsEntry};
    });
    // Has to follow recordSample(), as numSamples must already include this sample. The first
    // count is the reference for later ones: counts 4, 4, 5 clear homogeneous at the third sample,
    // and neither flag can become true again.
    if (property.numSamples == 1) property.firstCount = count;
    property.homogeneous = property.homogeneous && count == property.firstCount;
    property.scalarLike = property.scalarLike && count == 1;
}

void OArrayProperty::set(const ArraySample& sample) {
    if (!mProperty) throw Exception("Alembic archive writer: a sample set on an invalid property");
    if (!(sample.getDataType() == mProperty->dataType))
        throw Exception("Alembic archive writer: a sample of " + sample.getDataType().text() + " set on property '" +
                        mProperty->name + "' of " + mProperty->dataType.text());
    // Three elements of extent 2 need 6 strings.
    const uint64_t values = uint64_t(sample.size()) * sample.getDataType().getExtent();
    if (isStringPod(sample.getDataType().getPod()) && sample.numStrings() != values)
        throw Exception("Alembic archive writer: a sample of " + std::to_string(sample.numStrings()) +
                        " strings for dimensions of " + std::to_string(values) + " of property '" + mProperty->name +
                        "'");
    // The other set() takes a bare pointer and would read past the end of a sample shorter than
    // its dimensions claim; 10 elements of three 4-byte floats need 120 bytes.
    if (!isStringPod(sample.getDataType().getPod()) &&
        sample.numBytes() != uint64_t(sample.size()) * sample.getDataType().getNumBytes())
        throw Exception("Alembic archive writer: a sample of " + std::to_string(sample.numBytes()) +
                        " bytes for dimensions of " + std::to_string(sample.size()) + " elements of property '" +
                        mProperty->name + "'");
    set(sample.getData(), sample.getDimensions());
}

// No values are passed, so the element count flags kept by set() stay as they are.
void OArrayProperty::setRepeats(size_t count) {
    if (!mProperty) throw Exception("Alembic archive writer: a sample set on an invalid property");
    mContext->checkWritable();
    mContext->recordRepeats(*mProperty, count);
}

size_t OArrayProperty::getNumSamples() const { return mProperty ? mProperty->numSamples : 0; }

const DataType& OArrayProperty::getDataType() const { return mProperty ? mProperty->dataType : kNoArrayType; }

}  // namespace Veltra::abc
