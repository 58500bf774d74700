// A compound's group: one child per property and, last, their headers. A header is a u32 of bits (kind,
// number size, POD, which fields follow, homogeneous, constant, extent, metadata index), then the sample
// count, the first and last changed sample, the time sampling index, the name and inline metadata, as the
// bits say.
#include "importers/alembic/archive/CompoundPropertyReader.h"

#include <algorithm>
#include <type_traits>

#include "ArchiveContext.h"
#include "ByteCursor.h"
#include "importers/alembic/archive/ArrayPropertyReader.h"
#include "importers/alembic/archive/ScalarPropertyReader.h"

namespace Veltra::abc {

namespace {

// Parses the header block of a compound into entries and hands out a reader for each property on
// request. Parsing waits for the first access: the lookups call load(), which fills the entries,
// the name index and the group together. An entry's position is also its child index in the group,
// so header order must match child order. Readers are remembered weakly in their entries, so
// callers share one while any of them holds it.
constexpr uint32_t kHasTimeSamplingIndex = 1u << 8;
constexpr uint32_t kHasChangedIndices = 1u << 9;
constexpr uint32_t kHomogeneous = 1u << 10;
constexpr uint32_t kConstant = 1u << 11;
constexpr uint32_t kInlinePropertyMetaData = 0xFF;
// The most samples a property on a sampling without a record of its own may claim beyond what it stores and
// the archive records: 2^20, twelve hours at 24 frames a second.
constexpr int64_t kMostRepeatedSamples = int64_t(1) << 20;

// Consumes exactly one header from the cursor. Headers follow one another with no length in front,
// so each field must be read in this order and at the right width, or the next header starts at a
// wrong byte.
PropertyHeader parsePropertyHeader(const detail::ArchiveContext& context, detail::ByteCursor& in) {
    PropertyHeader header;
    const uint64_t at = in.offset();
    // For example, 0x2031A5 splits into kind 1, number size 1 (u16), plain data type 10, a time
    // sampling index to follow, extent 3 and metadata index 2.
    const uint32_t info = in.u32();
    const uint32_t kind = info & 3;
    const uint32_t numberSize = (info >> 2) & 3;
    // ByteCursor::sized() reads anything but 0 and 1 as a u32, so size 3 has to be refused here.
    if (numberSize == 3) context.damaged("a property header with numbers of an unknown size", at);
    const uint32_t metaDataIndex = (info >> 20) & 0xFF;
    // Kind 0 is a compound, which has no data type, counts or sampling: its name follows the bits
    // directly. Kinds 2 and 3 are both arrays, and 3 also marks them scalar-like.
    if (kind != 0) {
        header.propertyType = kind == 1 ? PropertyType::kScalar : PropertyType::kArray;
        header.scalarLike = kind == 3;
        const uint32_t pod = (info >> 4) & 0xF;
        if (pod >= kNumPlainOldDataTypes) context.damaged("unknown plain data type " + std::to_string(pod), at);
        const uint32_t extent = (info >> 12) & 0xFF;
        // An extent of 0 would give elements of no bytes, and the array reader divides by the
        // element size and by the extent.
        if (extent == 0) context.damaged("a data type of extent 0", at);
        header.dataType = DataType(PlainOldDataType(pod), uint8_t(extent));
        header.homogeneous = (info & kHomogeneous) != 0;
        header.numSamples = in.sized(numberSize);
        if (info & kHasChangedIndices) {
            header.firstChangedIndex = in.sized(numberSize);
            header.lastChangedIndex = in.sized(numberSize);
        } else if (!(info & kConstant) && header.numSamples > 0) {
            header.firstChangedIndex = 1;
            header.lastChangedIndex = header.numSamples - 1;
        }
        // A pair of zeros means that every sample repeats the first, so it is exempt from the
        // range check.
        const bool allFirst = header.firstChangedIndex == 0 && header.lastChangedIndex == 0;
        if (header.numSamples > 0 && !allFirst &&
            (header.lastChangedIndex >= header.numSamples ||
             uint64_t(header.firstChangedIndex) > uint64_t(header.lastChangedIndex) + 1))
            context.damaged("changed samples " + std::to_string(header.firstChangedIndex) + " to " +
                                std::to_string(header.lastChangedIndex) + " of a property of " +
                                std::to_string(header.numSamples) + " samples",
                            at);
        if (info & kHasTimeSamplingIndex) header.timeSamplingIndex = in.sized(numberSize);
        // Must come before the lookup below, as the index is taken from the file.
        if (header.timeSamplingIndex >= context.timeSamplings.size())
            context.damaged("time sampling index " + std::to_string(header.timeSamplingIndex) +
                                " is not among the " + std::to_string(context.timeSamplings.size()) + " samplings",
                            at);
        header.timeSampling = context.timeSamplings[header.timeSamplingIndex];
        // A sampling of its own records the most samples any of its properties has. The default sampling's
        // record is at most 1 whatever its properties hold, and a property there repeats its stored samples
        // in step with its neighbours, which may all be constant: its count is bounded by its stored samples,
        // the largest count any sampling records or a run of repeats no animation reaches, whichever is
        // largest.
        const int64_t recorded = header.timeSamplingIndex < context.maxSamples.size()
                                     ? context.maxSamples[header.timeSamplingIndex]
                                     : 0;
        if (header.timeSamplingIndex > 0 && recorded > 0) {
            if (int64_t(header.numSamples) > recorded)
                context.damaged("a property of " + std::to_string(header.numSamples) +
                                    " samples where its time sampling " + std::to_string(header.timeSamplingIndex) +
                                    " holds at most " + std::to_string(recorded),
                                at);
        } else {
            // With 3 stored samples and a largest recorded count of 500, the bound is 1048576: a
            // claim of 2000000 samples is refused, one of 1000000 passes.
            const int64_t backed =
                std::max({int64_t(header.numStoredSamples()), context.largestMaxSamples, kMostRepeatedSamples});
            if (int64_t(header.numSamples) > backed)
                context.damaged("a property of " + std::to_string(header.numSamples) + " samples on time sampling " +
                                    std::to_string(header.timeSamplingIndex) + " where the archive backs at most " +
                                    std::to_string(backed),
                                at);
        }
    }
    // The length has the width given in the header's bits, which is why compounds need a valid
    // number size too. The text is copied because the cursor's view points into a block that
    // parse() frees.
    header.name = std::string(in.bytes(in.sized(numberSize)));
    // Index 0xFF says that the text follows the name, with its own length. Any other index refers
    // to the archive's table and takes no further bytes from the block.
    if (metaDataIndex == kInlinePropertyMetaData)
        header.metaData = MetaData::parse(in.bytes(in.sized(numberSize)));
    else
        header.metaData = context.indexedMetaData(metaDataIndex, at);
    return header;
}

}  // namespace

CompoundPropertyReader::CompoundPropertyReader(std::shared_ptr<detail::ArchiveContext> context,
                                               std::shared_ptr<const PropertyHeader> header, ogawa::IGroup parent,
                                               size_t index, uint32_t depth)
    : mContext(std::move(context)), mHeader(std::move(header)), mParent(std::move(parent)), mGroupIndex(index),
      mDepth(depth) {
    // mParent has already been moved into place here; the parameters parent and context are empty
    // by now, so the members must be used.
    if (mDepth > kMaxDepth)
        mContext->damaged("compound properties are nested deeper than " + std::to_string(kMaxDepth),
                          mParent.position());
}

CompoundPropertyReader::~CompoundPropertyReader() = default;

const std::string& CompoundPropertyReader::getArchiveName() const { return mContext->fileName; }

// The getters are const but the entries are filled on first use, hence the cast. Anything that
// touches mEntries, mIndex or mGroup has to come after this call.
void CompoundPropertyReader::load() const {
    mLoaded.run([this] { const_cast<CompoundPropertyReader*>(this)->parse(); });
}

// Works on local variables and sets the members only after the last check, so an exception on the
// way leaves the reader without half-filled entries.
void CompoundPropertyReader::parse() {
    const detail::ArchiveContext& context = *mContext;
    ogawa::IGroup group = mParent.getGroup(mGroupIndex);
    const size_t count = group.getNumChildren();
    // A group without children has no header block either, and count - 1 would wrap.
    if (count == 0) return;  // no properties
    const ogawa::IData headerData = group.getData(count - 1);
    const std::vector<uint8_t> bytes = headerData.readAll();
    detail::ByteCursor in(context, bytes.data(), bytes.size(), headerData.position(), "property headers");
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> index;
    while (!in.atEnd()) {
        // Checked before the next header is parsed, so the entries cannot outgrow the group's
        // children. A group of 5 children holds 4 properties and the header block, and a fifth
        // header is refused.
        if (entries.size() == count - 1)
            context.damaged("property headers name more properties than the compound's " +
                                std::to_string(count - 1),
                            in.offset());
        Entry entry;
        entry.header = std::make_shared<const PropertyHeader>(parsePropertyHeader(context, in));
        // Refuses the child while its parent is parsed, before a reader for it is asked for. A
        // compound at the greatest depth may still hold scalars and arrays.
        if (entry.header->isCompound() && mDepth + 1 > kMaxDepth)
            context.damaged("compound properties are nested deeper than " + std::to_string(kMaxDepth),
                            group.position());
        // emplace keeps the first of two equal names; a later one can then be reached by index
        // only.
        index.emplace(entry.header->name, entries.size());
        entries.push_back(std::move(entry));
    }
    // Too few headers are refused as well: with a child left over, positions could no longer be
    // trusted to pair headers with data.
    if (entries.size() != count - 1)
        context.damaged("property headers name " + std::to_string(entries.size()) + " properties of a compound of " +
                            std::to_string(count - 1),
                        headerData.position());
    mGroup = std::move(group);
    mEntries = std::move(entries);
    mIndex = std::move(index);
}

// These specialisations must stand ahead of reader(), which would otherwise instantiate make()
// before they are declared. Each hands on the shared context, the header and the group rather than
// this reader, and only a compound needs the depth, one more than its parent's.
template <>
std::shared_ptr<CompoundPropertyReader> CompoundPropertyReader::make(size_t index) const {
    return std::make_shared<CompoundPropertyReader>(mContext, mEntries[index].header, mGroup, index, mDepth + 1);
}

template <>
std::shared_ptr<ScalarPropertyReader> CompoundPropertyReader::make(size_t index) const {
    return std::make_shared<ScalarPropertyReader>(mContext, mEntries[index].header, mGroup, index);
}

template <>
std::shared_ptr<ArrayPropertyReader> CompoundPropertyReader::make(size_t index) const {
    return std::make_shared<ArrayPropertyReader>(mContext, mEntries[index].header, mGroup, index);
}

// An index out of range throws, while the lookup by name below gives null for an unknown name: a
// caller can ask whether a name exists but is expected to know the count.
const CompoundPropertyReader::Entry* CompoundPropertyReader::entry(size_t index) const {
    load();
    if (index >= mEntries.size())
        throw Exception("Alembic archive '" + mContext->fileName + "': compound '" + mHeader->name + "' has " +
                        std::to_string(mEntries.size()) + " properties; property " + std::to_string(index) +
                        " asked for");
    return &mEntries[index];
}

const CompoundPropertyReader::Entry* CompoundPropertyReader::entry(const std::string& name) const {
    load();
    const auto found = mIndex.find(name);
    return found == mIndex.end() ? nullptr : &mEntries[found->second];
}

size_t CompoundPropertyReader::getNumProperties() const {
    return mContext->errors.guard(size_t(0), [&] {
        load();
        return mEntries.size();
    });
}

const PropertyHeader* CompoundPropertyReader::getPropertyHeader(size_t index) const {
    // The pointer belongs to the entry, so it must not be used after this reader is gone unless
    // something else shares the header.
    return mContext->errors.guard<const PropertyHeader*>(nullptr, [&] { return entry(index)->header.get(); });
}

const PropertyHeader* CompoundPropertyReader::getPropertyHeader(const std::string& name) const {
    return mContext->errors.guard<const PropertyHeader*>(nullptr, [&]() -> const PropertyHeader* {
        const Entry* found = entry(name);
        return found ? found->header.get() : nullptr;
    });
}

// Serves all six getters. Key selects the lookup by index or by name, and the member pointer
// selects both the type of reader and the slot in the entry that remembers it.
template <typename Key, typename Reader>
std::shared_ptr<Reader> CompoundPropertyReader::reader(const Key& key, std::weak_ptr<Reader> Entry::*member) const {
    return mContext->errors.guard(std::shared_ptr<Reader>(), [&]() -> std::shared_ptr<Reader> {
        const Entry* found = entry(key);
        if (!found) return nullptr;
        const PropertyHeader& header = *found->header;
        const bool wanted = std::is_same_v<Reader, CompoundPropertyReader>  ? header.isCompound()
                            : std::is_same_v<Reader, ScalarPropertyReader> ? header.isScalar()
                                                                            : header.isArray();
        // A property of another kind gives null, just as an unknown name does.
        if (!wanted) return nullptr;
        // Recovers the position from the entry's address, since the key may have been a name. It
        // is needed for the group child and for changing the entry, which the lookup returns as
        // const.
        const size_t index = size_t(found - mEntries.data());
        // Held from looking in the slot until it is filled, so two threads asking for one property
        // do not each make a reader. Parsing has finished by then and does not run under this
        // lock.
        std::lock_guard<std::mutex> lock(mReaderLock);
        std::shared_ptr<Reader> made = (mEntries[index].*member).lock();
        if (!made) {
            made = make<Reader>(index);
            // The slot is a weak pointer, so it does not keep the reader alive: once the last
            // caller lets go, the next request makes a new one.
            mEntries[index].*member = made;
        }
        return made;
    });
}

std::shared_ptr<CompoundPropertyReader> CompoundPropertyReader::getCompoundProperty(size_t index) const {
    return reader(index, &Entry::compound);
}

std::shared_ptr<CompoundPropertyReader> CompoundPropertyReader::getCompoundProperty(const std::string& name) const {
    return reader(name, &Entry::compound);
}

std::shared_ptr<ScalarPropertyReader> CompoundPropertyReader::getScalarProperty(size_t index) const {
    return reader(index, &Entry::scalar);
}

std::shared_ptr<ScalarPropertyReader> CompoundPropertyReader::getScalarProperty(const std::string& name) const {
    return reader(name, &Entry::scalar);
}

std::shared_ptr<ArrayPropertyReader> CompoundPropertyReader::getArrayProperty(size_t index) const {
    return reader(index, &Entry::array);
}

std::shared_ptr<ArrayPropertyReader> CompoundPropertyReader::getArrayProperty(const std::string& name) const {
    return reader(name, &Entry::array);
}

}  // namespace Veltra::abc
