// The finish of an archive: every property's and object's group and headers, children before their parents,
// then the archive metadata, the time samplings and the indexed metadata under the archive root.
#include "ArchiveWriterContext.h"

#include <algorithm>
#include <cstring>

namespace Veltra::abc::detail {

namespace {

// Bits 8 to 11 of a property header's info word. They lie between the POD type, which starts at
// bit 4, and the extent, which starts at bit 12.
constexpr uint32_t kHasTimeSamplingIndex = 1u << 8;
constexpr uint32_t kHasChangedIndices = 1u << 9;
constexpr uint32_t kHomogeneous = 1u << 10;
constexpr uint32_t kConstant = 1u << 11;

// Appends the value's bytes as they lie in memory, so the argument's type sets the stored width:
// uint8_t(5) adds one byte, uint32_t(5) adds four. Callers cast for this reason.
template <typename T>
void push(std::vector<uint8_t>& out, T value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Adds the characters without a length or terminator, so callers write the length first. As a
// non-template it wins over the overload above, which would copy the string object's own bytes.
void push(std::vector<uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// A number in the size the header's hint gives: 0 u8, 1 u16, 2 u32.
void pushSized(std::vector<uint8_t>& out, uint32_t hint, uint32_t value) {
    if (hint == 0)
        push(out, uint8_t(value));
    else if (hint == 1)
        push(out, uint16_t(value));
    else
        push(out, value);
}

// Walks the tree depth first, because a group is written from its children's entries and these
// must exist first. The largest sample counts are gathered on the way, so maxSamples() is complete
// only after writeObject() has returned for the top object.
class Finisher {
public:
    explicit Finisher(WriterContext& context) : mContext(context), mMaxSamples(context.timeSamplings.size(), 0) {}

    // The object's group: its properties, its children, and their headers with the two digests.
    uint64_t writeObject(const WriterObject& object) {
        // Child 0 is the property group, then come the child objects in order, then the headers:
        // an object with two children gets four entries. A child's name and metadata are stored
        // here by its parent, so the top object gets no such header.
        std::vector<uint8_t> propertyHeaders;
        std::vector<uint64_t> children{writeCompound(object.properties, propertyHeaders)};
        std::vector<uint8_t> headers;
        for (const auto& child : object.children) {
            children.push_back(writeObject(*child));
            push(headers, uint32_t(child->header.name.size()));
            push(headers, child->header.name);
            push(headers, uint8_t(child->metaIndex));
            if (child->metaIndex == WriterContext::kInlineMetaData) {
                push(headers, uint32_t(child->metaText.size()));
                push(headers, child->metaText);
            }
        }
        // Both digests are taken before either is appended, so the second covers the child headers
        // alone. The property digest covers the headers of the object's direct properties; those
        // of nested compounds are not in this buffer.
        const Digest propertiesDigest = computeDigest(propertyHeaders.data(), propertyHeaders.size());
        const Digest childrenDigest = computeDigest(headers.data(), headers.size());
        headers.insert(headers.end(), propertiesDigest.begin(), propertiesDigest.end());
        headers.insert(headers.end(), childrenDigest.begin(), childrenDigest.end());
        children.push_back(mContext.container.addData(headers.data(), headers.size()));
        return mContext.container.addGroup(children);
    }

    std::vector<uint32_t> maxSamples() const { return mMaxSamples; }

private:
    // The compound's group (empty without properties); its property headers are appended to headers.
    uint64_t writeCompound(const WriterCompound& compound, std::vector<uint8_t>& headers) {
        // Nothing is written for an empty compound, not even a headers entry, and headers stays as
        // it was.
        if (compound.properties.empty()) return ogawa::OArchive::kEmptyGroup;
        std::vector<uint64_t> children;
        children.reserve(compound.properties.size() + 1);
        for (const auto& property : compound.properties) {
            if (property->type == PropertyType::kCompound) {
                // The nested headers go into their own buffer, which is stored inside the nested
                // group. The outer list gets just the compound's own header, below.
                std::vector<uint8_t> inner;
                children.push_back(writeCompound(*property->compound, inner));
            } else {
                children.push_back(mContext.container.addGroup(property->entries));
                // The default sampling counts one sample at most, as the library's own files have it: its
                // samples have no times of their own.
                const uint32_t counted = property->timeSamplingIndex == 0 ? std::min(property->numSamples, 1u)
                                                                            : property->numSamples;
                // One slot per time sampling, so the property's index must be below their number.
                // Two properties on sampling 2 with 24 and 10 samples leave 24; 50 samples on
                // sampling 0 count as 1.
                uint32_t& most = mMaxSamples[property->timeSamplingIndex];
                most = std::max(most, counted);
            }
            pushHeader(*property, headers);
        }
        // The headers come last so that child i of the group stays property i.
        children.push_back(mContext.container.addData(headers.data(), headers.size()));
        return mContext.container.addGroup(children);
    }

    // Writes the info word first, because its bits tell a reader which of the later numbers are
    // present and how wide they are. The order of the pushes is the stored layout.
    static void pushHeader(const WriterProperty& property, std::vector<uint8_t>& out) {
        const bool inlineMetaData = property.metaIndex == WriterContext::kInlineMetaData;
        const bool sampled = property.type != PropertyType::kCompound;
        const bool constant = property.firstChanged == 0 && property.lastChanged == 0;
        // Indices are stored only where they cannot be inferred. With 10 samples, changes from 1
        // to 9 need none, changes from 3 to 6 are written out, and 0 with 0 becomes the constant
        // flag.
        const bool changedIndices =
            sampled && !constant && !(property.firstChanged == 1 && property.lastChanged == property.numSamples - 1);
        const bool timeSampling = sampled && property.timeSamplingIndex != 0;
        uint32_t largest = uint32_t(std::max(property.name.size(), inlineMetaData ? property.metaText.size() : 0));
        if (sampled) largest = std::max({largest, property.numSamples, property.timeSamplingIndex});
        // One width serves all sized numbers in the header, so the largest decides. A 5-letter
        // name with 300 samples gives hint 1, and even the name length then takes two bytes.
        const uint32_t hint = largest < 0x100 ? 0 : largest < 0x10000 ? 1 : 2;
        // The hint sits at bits 2 and 3 and the metadata index from bit 20 up: hint 1 with index 2
        // gives 4 + 2097152. A compound adds nothing more, so its low two bits stay 0.
        uint32_t info = hint << 2 | property.metaIndex << 20;
        if (sampled) {
            const bool scalarLike = property.type == PropertyType::kArray && property.scalarLike && property.numSamples > 0;
            // The low two bits are 1 for a scalar, 2 for an array and 3 for an array marked
            // scalarLike. An array without samples is always 2.
            info |= property.type == PropertyType::kScalar ? 1 : scalarLike ? 3 : 2;
            info |= uint32_t(property.dataType.getPod()) << 4;
            info |= uint32_t(property.dataType.getExtent()) << 12;
            if (timeSampling) info |= kHasTimeSamplingIndex;
            if (changedIndices) info |= kHasChangedIndices;
            if (property.homogeneous) info |= kHomogeneous;
            if (constant) info |= kConstant;
        }
        push(out, info);
        if (sampled) {
            pushSized(out, hint, property.numSamples);
            if (changedIndices) {
                pushSized(out, hint, property.firstChanged);
                pushSized(out, hint, property.lastChanged);
            }
            // Left out for sampling 0, which the missing flag stands for.
            if (timeSampling) pushSized(out, hint, property.timeSamplingIndex);
        }
        pushSized(out, hint, uint32_t(property.name.size()));
        push(out, property.name);
        if (inlineMetaData) {
            pushSized(out, hint, uint32_t(property.metaText.size()));
            push(out, property.metaText);
        }
    }

    WriterContext& mContext;
    std::vector<uint32_t> mMaxSamples;
};

}  // namespace

// Also stops a second finish(), which calls this first.
void WriterContext::checkWritable() const {
    if (finished) throw Exception("Alembic archive writer: the archive is finished and takes nothing more");
    if (container.broken()) throw Exception("Alembic archive writer: an earlier write of the stream failed");
}

// Checks without registering: the caller adds the name to the map once it is accepted. A '/' is
// refused because it separates the names in an object's full path.
void WriterContext::checkName(const char* what, const std::string& name,
                              const std::unordered_map<std::string, size_t>& names) {
    if (name.empty()) throw Exception(std::string("Alembic archive writer: ") + what + " without a name");
    if (name.find('/') != std::string::npos)
        throw Exception(std::string("Alembic archive writer: ") + what + " name '" + name + "' holds '/'");
    if (names.count(name))
        throw Exception(std::string("Alembic archive writer: ") + what + " name '" + name + "' is taken");
}

void WriterContext::checkDataType(const std::string& name, const DataType& dataType) {
    if (dataType.getPod() >= kNumPlainOldDataTypes)
        throw Exception("Alembic archive writer: property '" + name + "' has no known data type");
    if (dataType.getExtent() == 0)
        throw Exception("Alembic archive writer: property '" + name + "' has a data type of extent 0");
}

// Returns 0 for empty text, the known index for a repeated text, or kInlineMetaData when the text
// must be written within the header itself.
uint32_t WriterContext::indexMetaData(const std::string& text) {
    if (text.empty()) return 0;
    if (const auto found = metaDataIndex.find(text); found != metaDataIndex.end()) return found->second;
    // finish() stores the length in one byte, so a text of 256 characters cannot be indexed.
    if (text.size() > 255 || metaDataTable.size() >= kMaxIndexedMetaData) return kInlineMetaData;
    metaDataTable.push_back(text);
    // Taken after the push, so the first text gets 1 and 0 stays free for empty metadata, which is
    // not in this table.
    const uint32_t index = uint32_t(metaDataTable.size());
    metaDataIndex.emplace(text, index);
    return index;
}

void WriterContext::finish() {
    checkWritable();
    Finisher finisher(*this);
    // The tree has to be written before the samplings below, since their sample counts are found
    // during the walk.
    const uint64_t topGroup = finisher.writeObject(top);
    const std::string metaText = metaData.serialize();
    const uint64_t metaEntry = container.addData(metaText.data(), metaText.size());
    std::vector<uint8_t> samplings;
    const std::vector<uint32_t> maxSamples = finisher.maxSamples();
    // Same layout as the reader's time samplings: a sampling of n times takes 16 + 8n bytes. The
    // order must stay, as properties refer to samplings by index.
    for (size_t i = 0; i < timeSamplings.size(); ++i) {
        const TimeSampling& sampling = *timeSamplings[i];
        push(samplings, maxSamples[i]);
        push(samplings, sampling.getTimeSamplingType().getTimePerCycle());
        push(samplings, uint32_t(sampling.getNumStoredTimes()));
        for (double time : sampling.getStoredTimes()) push(samplings, time);
    }
    const uint64_t samplingsEntry = container.addData(samplings.data(), samplings.size());
    std::vector<uint8_t> indexed;
    for (const std::string& text : metaDataTable) {
        push(indexed, uint8_t(text.size()));
        push(indexed, text);
    }
    const uint64_t indexedEntry = container.addData(indexed.data(), indexed.size());
    // The order is fixed by what ArchiveReader::readRoot() expects: versions at 0 and 1, the top
    // object at 2, metadata at 3, samplings at 4 and indexed metadata at 5.
    const uint64_t root = container.addGroup({versionEntries[0], versionEntries[1], topGroup, metaEntry,
                                              samplingsEntry, indexedEntry});
    container.finish(root);
    // Set last, so an exception from any step above leaves the archive unmarked.
    finished = true;
}

}  // namespace Veltra::abc::detail
