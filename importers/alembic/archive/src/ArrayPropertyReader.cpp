// An array property's group: two data per stored sample, the values (a 16-byte digest, then the elements)
// and the dimensions (a u64 per rank; empty for one dimension, whose length follows from the values).
#include "importers/alembic/archive/ArrayPropertyReader.h"

#include "ArchiveContext.h"
#include "SampleChecks.h"

namespace Veltra::abc {

namespace {
// Turns the two data blocks of a stored sample into an ArraySample, a caller's block of values, a
// key or dimensions. The public methods first call locate(), which maps a sample index to its
// blocks. Those that need a length then call readDimensions(), which checks the sizes against each
// other, so no value is copied or split before its count is known to fit. Strings take a separate
// path, because their length in bytes does not give their count.
constexpr size_t kArrayDigestBytes = 16;
}

struct ArrayPropertyReader::Stored {
    ogawa::IData values;
    ogawa::IData dimensions;
};

ArrayPropertyReader::ArrayPropertyReader(std::shared_ptr<detail::ArchiveContext> context,
                                         std::shared_ptr<const PropertyHeader> header, ogawa::IGroup parent,
                                           size_t index)
    : SampledPropertyReader(std::move(context), std::move(header), std::move(parent), index, 2) {}

// The index is checked before it is narrowed to 32 bits, since the cast would otherwise wrap a
// huge index to a small one. Repeated samples share storage, so storedIndex() may map several
// indices to one pair: stored sample 3 has its values in child 6 and its dimensions in child 7.
ArrayPropertyReader::Stored ArrayPropertyReader::locate(size_t index) const {
    checkSampleIndex(index);
    const size_t stored = mHeader->storedIndex(uint32_t(index));
    Stored result{group().getData(2 * stored), group().getData(2 * stored + 1)};
    // A block of 0 bytes is a valid empty array without a digest. Sizes from 1 to 15 are refused
    // here, so callers may subtract the digest's 16 bytes from any size but 0 without wrapping.
    if (result.values.size() > 0 && result.values.size() < kArrayDigestBytes)
        mContext->damaged("array values of " + std::to_string(result.values.size()) + " bytes miss their digest",
                          result.values.position());
    return result;
}

namespace {

// The dimensions as stored, checked against the values: the product of the dimensions times the bytes of one
// element is the values' size less the digest. Without stored dimensions (one dimension) the length follows
// from the values; strings give their count in the dimensions or by their terminators.
Dimensions readDimensions(const detail::ArchiveContext& context, const PropertyHeader& header,
                          const ogawa::IData& values, const ogawa::IData& stored, const uint8_t* bytes) {
    // The bytes argument points past the digest and is read only for strings without stored
    // dimensions; other callers may pass null.
    const DataType& type = header.dataType;
    const uint64_t valueBytes = values.size() == 0 ? 0 : values.size() - kArrayDigestBytes;
    if (stored.size() % 8 != 0)
        context.damaged("dimensions of " + std::to_string(stored.size()) + " bytes", stored.position());
    // The rank is the number of u64 values: a block of 24 bytes gives three dimensions, an empty
    // one leaves the vector empty and the length to be derived below.
    Dimensions dimensions(size_t(stored.size() / 8));
    if (!dimensions.empty()) stored.read(0, stored.size(), dimensions.data());
    const bool strings = isStringPod(type.getPod());
    if (dimensions.empty()) {
        if (!strings) {
            const uint64_t element = type.getNumBytes();
            if (valueBytes % element != 0)
                context.damaged("array values of " + std::to_string(valueBytes) + " bytes are not whole elements of " +
                                    std::to_string(element),
                                values.position());
            // For elements of 12 bytes, a values block of 112 bytes leaves 96 after the digest and
            // gives one dimension of 8.
            return Dimensions{valueBytes / element};
        }
        uint64_t terminators = 0;
        const size_t unit = podNumBytes(type.getPod());
        // Steps by whole characters, so a zero byte inside a wide character is not taken for a
        // terminator. The bytes "ab", 0, "c", 0 hold two terminators: two elements at extent 1,
        // one at extent 2.
        for (uint64_t i = 0; i + unit <= valueBytes; i += unit) {
            bool zero = true;
            for (size_t b = 0; b < unit; ++b) zero = zero && bytes[i + b] == 0;
            terminators += zero;
        }
        return Dimensions{terminators / type.getExtent()};
    }
    uint64_t elements = 1;
    // The dimensions come straight from the file, so each product is checked. Callers multiply
    // them again without a check and rely on this one.
    for (uint64_t d : dimensions)
        if (__builtin_mul_overflow(elements, d, &elements))
            context.damaged("dimensions whose product overflows", stored.position());
    uint64_t total = 0;
    // For strings an element counts as its number of strings, not bytes, so total is then the
    // smallest number of characters the text could have.
    const uint64_t perElement = strings ? type.getExtent() : type.getNumBytes();
    if (__builtin_mul_overflow(elements, perElement, &total))
        context.damaged("dimensions whose product overflows", stored.position());
    // Fixed-size values must match exactly: dimensions 2 and 3 with elements of 12 bytes need 72
    // bytes of values, no more and no fewer.
    if (!strings && total != valueBytes)
        context.damaged("dimensions of " + std::to_string(elements) + " elements for " + std::to_string(valueBytes) +
                            " bytes of values",
                        stored.position());
    if (strings && total > valueBytes)  // every string takes at least its terminator
        context.damaged("dimensions of " + std::to_string(elements) + " elements for " + std::to_string(valueBytes) +
                            " bytes of strings",
                        stored.position());
    return dimensions;
}

}  // namespace

ArraySamplePtr ArrayPropertyReader::getSample(size_t index) const {
    return mContext->errors.guard(ArraySamplePtr(), [&] { return readSample(index); });
}

// Fixed-size values are kept in one block with the digest still in front, while strings are split
// into separate objects and their raw bytes dropped on return.
ArraySamplePtr ArrayPropertyReader::readSample(size_t index) const {
    const detail::ArchiveContext& context = *mContext;
    const DataType& type = mHeader->dataType;
    const Stored stored = locate(index);
    const uint64_t size = stored.values.size();
    if (!isStringPod(type.getPod())) {
        Dimensions dimensions = readDimensions(context, *mHeader, stored.values, stored.dimensions, nullptr);
        if (size == 0) return std::make_shared<const ArraySample>(type, std::move(dimensions), nullptr, 0);
        // The block is left uninitialised because the read fills all of it, digest included.
        // ArraySample::getData() skips the digest, so the block must start with it.
        auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size_t(size));
        stored.values.read(0, size, bytes.get(), context.pool);
        // A bool in memory may only hold 0 or 1, so any other stored byte becomes 1. The loop
        // starts at 16 to leave the digest as it is.
        if (type.getPod() == kBooleanPOD)
            for (uint64_t i = kArrayDigestBytes; i < size; ++i) bytes[i] = bytes[i] != 0;
        return std::make_shared<const ArraySample>(type, std::move(dimensions), std::move(bytes),
                                                   size_t(size - kArrayDigestBytes));
    }
    const std::vector<uint8_t> bytes = size == 0 ? std::vector<uint8_t>() : stored.values.readAll();
    const uint8_t* text = size == 0 ? nullptr : bytes.data() + kArrayDigestBytes;
    const size_t textSize = size == 0 ? 0 : size_t(size - kArrayDigestBytes);
    Dimensions dimensions = readDimensions(context, *mHeader, stored.values, stored.dimensions, text);
    // Counts single strings rather than elements: dimension 4 with extent 2 asks splitStrings for
    // 8.
    uint64_t count = type.getExtent();
    for (uint64_t d : dimensions) count *= d;  // checked by readDimensions
    // The file offset of the first character, past the digest, so that errors can point into the
    // text.
    const uint64_t at = stored.values.position() + kArrayDigestBytes;
    if (type.getPod() == kStringPOD)
        return std::make_shared<const ArraySample>(type, std::move(dimensions),
                                                   detail::splitStrings<char>(context, text, textSize, count, at));
    return std::make_shared<const ArraySample>(type, std::move(dimensions),
                                               detail::splitStrings<wchar_t>(context, text, textSize, count, at));
}

// Calls allocate at most once, with a count of elements rather than bytes; the block it returns
// must hold that many elements of the property's data type.
Dimensions ArrayPropertyReader::readValues(size_t index,
                                           const std::function<void*(uint64_t elements)>& allocate) const {
    return mContext->errors.guard(Dimensions(), [&] {
        const DataType& type = mHeader->dataType;
        if (isStringPod(type.getPod()))
            throw Exception("Alembic archive '" + mContext->fileName + "': the strings of property '" +
                            mHeader->name + "' cannot be read as a block of values");
        const Stored stored = locate(index);
        Dimensions dimensions = readDimensions(*mContext, *mHeader, stored.values, stored.dimensions, nullptr);
        const uint64_t size = stored.values.size();
        // Covers both an empty block and one with a digest but no elements. allocate is not called
        // then, and only the dimensions come back.
        if (size <= kArrayDigestBytes) return dimensions;
        // Whole elements: readDimensions checked the values' bytes against the element size.
        const uint64_t valueBytes = size - kArrayDigestBytes;
        auto* block = static_cast<uint8_t*>(allocate(valueBytes / type.getNumBytes()));
        // Reading starts past the digest, so the caller's block holds elements only, unlike the
        // block readSample() keeps.
        stored.values.read(kArrayDigestBytes, valueBytes, block, mContext->pool);
        if (type.getPod() == kBooleanPOD)
            for (uint64_t i = 0; i < valueBytes; ++i) block[i] = block[i] != 0;
        return dimensions;
    });
}

// Reads just the 16 digest bytes, so samples can be compared without loading their elements. An
// empty block leaves the digest and byte count of a fresh key; otherwise numBytes leaves the
// digest out.
ArraySampleKey ArrayPropertyReader::getKey(size_t index) const {
    return mContext->errors.guard(ArraySampleKey(), [&] {
        const Stored stored = locate(index);
        ArraySampleKey key;
        key.origPOD = key.readPOD = mHeader->dataType.getPod();
        if (stored.values.size() >= kArrayDigestBytes) {
            key.numBytes = stored.values.size() - kArrayDigestBytes;
            stored.values.read(0, kArrayDigestBytes, key.digest.data());
        }
        return key;
    });
}

Dimensions ArrayPropertyReader::getDimensions(size_t index) const {
    return mContext->errors.guard(Dimensions(), [&] {
        const Stored stored = locate(index);
        // Only strings without stored dimensions need their text read, to count terminators. In
        // the other cases the block sizes and the stored dimensions are enough.
        if (!isStringPod(mHeader->dataType.getPod()) || stored.dimensions.size() > 0)
            return readDimensions(*mContext, *mHeader, stored.values, stored.dimensions, nullptr);
        const std::vector<uint8_t> bytes = stored.values.readAll();
        return readDimensions(*mContext, *mHeader, stored.values, stored.dimensions,
                              bytes.empty() ? nullptr : bytes.data() + kArrayDigestBytes);
    });
}

}  // namespace Veltra::abc
