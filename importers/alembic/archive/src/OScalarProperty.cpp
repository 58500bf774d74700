// Scalar samples: the value bytes (bools as 0 and 1, strings each with its terminating zero) behind their
// digest, stored only where the value changes.
#include "importers/alembic/archive/OScalarProperty.h"

#include <array>
#include <cstring>

#include "ArchiveWriterContext.h"
#include "importers/alembic/archive/OCompoundProperty.h"

namespace Veltra::abc {

namespace {
// Writes samples of a fixed number of values, the extent of the data type. The constructor
// registers the property with its parent compound; each set() then packs the value into the
// context's shared scratch buffer, computes a digest of the bytes and passes both to
// recordSample(), whose callback writes them to the container. Unlike array samples, these have no
// dimensions.
const DataType kNoScalarType;
}

OScalarProperty::OScalarProperty(const OCompoundProperty& parent, const std::string& name, const DataType& dataType,
                                 const MetaData& metaData, uint32_t timeSamplingIndex)
    : mContext(parent.mContext) {
    if (!mContext) throw Exception("Alembic archive writer: a property made in an invalid compound");
    // Type and sampling are checked before parent.add(), so a failure does not leave an untyped
    // property behind or use up the name.
    detail::WriterContext::checkDataType(name, dataType);
    if (timeSamplingIndex >= mContext->timeSamplings.size())
        throw Exception("Alembic archive writer: property '" + name + "' asks for time sampling " +
                        std::to_string(timeSamplingIndex) + " of " + std::to_string(mContext->timeSamplings.size()));
    detail::WriterProperty& property = parent.add(name, metaData);
    property.type = PropertyType::kScalar;
    property.dataType = dataType;
    property.timeSamplingIndex = timeSamplingIndex;
    mProperty = &property;
}

// The pointer must lead to as many values as the extent: std::string, std::wstring or bool objects
// for those types, otherwise raw numbers in memory order.
void OScalarProperty::set(const void* value) {
    if (!mProperty) throw Exception("Alembic archive writer: a sample set on an invalid property");
    if (!value) throw Exception("Alembic archive writer: a sample of property '" + mProperty->name + "' without a value");
    detail::WriterContext& context = *mContext;
    context.checkWritable();
    detail::WriterProperty& property = *mProperty;
    const PlainOldDataType pod = property.dataType.getPod();
    const size_t extent = property.dataType.getExtent();
    std::vector<uint8_t>& bytes = context.scratch;
    // The buffer still holds the bytes of whichever property was set last.
    bytes.clear();
    if (pod == kStringPOD) {
        for (size_t i = 0; i < extent; ++i) {
            const std::string& text = static_cast<const std::string*>(value)[i];
            // The terminator is what separates the strings, so a zero inside one would split it in
            // two.
            if (text.find('\0') != std::string::npos)
                throw Exception("Alembic archive writer: a string of property '" + property.name +
                                "' holds a zero character");
            bytes.insert(bytes.end(), text.begin(), text.end());
            // With extent 2, "ab" and "c" become five bytes: a, b, 0, c, 0.
            bytes.push_back(0);
        }
    } else if (pod == kWstringPOD) {
        for (size_t i = 0; i < extent; ++i) {
            const std::wstring& text = static_cast<const std::wstring*>(value)[i];
            if (text.find(L'\0') != std::wstring::npos)
                throw Exception("Alembic archive writer: a string of property '" + property.name +
                                "' holds a zero character");
            const size_t at = bytes.size();
            // Growing with zeros also writes the terminator. The size follows the platform's
            // wchar_t: "ab" takes 12 bytes where it has 4 and 6 where it has 2.
            bytes.resize(at + (text.size() + 1) * sizeof(wchar_t), 0);
            std::memcpy(bytes.data() + at, text.data(), text.size() * sizeof(wchar_t));
        }
    } else if (pod == kBooleanPOD) {
        for (size_t i = 0; i < extent; ++i) bytes.push_back(static_cast<const bool*>(value)[i] ? 1 : 0);
    } else {
        const auto* begin = static_cast<const uint8_t*>(value);
        bytes.assign(begin, begin + property.dataType.getNumBytes());
    }
    const Digest digest = computeDigest(bytes.data(), bytes.size());
    // A null dimensions pointer and a single entry mark the difference from array samples, which
    // record a values entry and a dimensions entry.
    context.recordSample(property, digest, bytes.size(), nullptr, [&] {
        return std::array<uint64_t, 1>{context.container.addSampleData(digest, bytes.data(), bytes.size())};
    });
}

void OScalarProperty::setRepeats(size_t count) {
    if (!mProperty) throw Exception("Alembic archive writer: a sample set on an invalid property");
    mContext->checkWritable();
    mContext->recordRepeats(*mProperty, count);
}

size_t OScalarProperty::getNumSamples() const { return mProperty ? mProperty->numSamples : 0; }

// An invalid property has no type of its own, so the reference goes to a static default that
// outlives the call.
const DataType& OScalarProperty::getDataType() const { return mProperty ? mProperty->dataType : kNoScalarType; }

}  // namespace Veltra::abc
