// An object's group: [0] its properties, [1 .. n] its children, [last] the children's headers (per child the
// name, its metadata index or inline metadata; then two 16-byte digests).
#include "importers/alembic/archive/ObjectReader.h"

#include "ArchiveContext.h"
#include "ByteCursor.h"
#include "importers/alembic/archive/CompoundPropertyReader.h"

namespace Veltra::abc {

namespace {
// Reads one object of the archive on demand. Construction just notes where the object's group is;
// the first query that needs the contents runs parse() through load(), which fills the child
// headers, the name index and the properties. Child readers are made when asked for and remembered
// weakly, so they are shared while in use. The public queries run inside the context's error
// guard, each giving it an empty result to fall back on.
constexpr uint64_t kObjectDigestBytes = 32;
constexpr uint8_t kInlineMetaData = 0xFF;
}  // namespace

// Each child is made with its parent's depth plus one, so this test bounds how far a deeply nested
// or self-referring archive can be followed.
ObjectReader::ObjectReader(std::shared_ptr<detail::ArchiveContext> context, std::shared_ptr<const ObjectHeader> header,
                           ogawa::IGroup parent, size_t index, uint32_t depth)
    : mContext(std::move(context)), mHeader(std::move(header)), mParent(std::move(parent)), mIndex(index),
      mDepth(depth) {
    if (mDepth > kMaxDepth)
        mContext->damaged("objects are nested deeper than " + std::to_string(kMaxDepth), mParent.position());
}

ObjectReader::~ObjectReader() = default;

const std::string& ObjectReader::getArchiveName() const { return mContext->fileName; }

// The queries are const, yet the first one has to fill the members, hence the cast.
void ObjectReader::load() const {
    mLoaded.run([this] { const_cast<ObjectReader*>(this)->parse(); });
}

// Works on local variables and assigns the members at the very end, so an error halfway leaves
// none of them partly filled.
void ObjectReader::parse() {
    const detail::ArchiveContext& context = *mContext;
    ogawa::IGroup group = mParent.getGroup(mIndex);
    const size_t count = group.getNumChildren();
    // Even an object without children has two entries, its properties and its headers.
    if (count < 2)
        context.damaged("an object's group holds " + std::to_string(count) + " children, fewer than 2",
                        group.position());
    auto topHeader = std::make_shared<PropertyHeader>();
    // The object's properties have no header of their own in the group, so the object's metadata
    // stands in.
    topHeader->metaData = mHeader->metaData;
    auto properties = std::make_shared<CompoundPropertyReader>(mContext, std::move(topHeader), group, 0, 1);

    const ogawa::IData headerData = group.getData(count - 1);
    // Also keeps the subtraction below from wrapping.
    if (headerData.size() < kObjectDigestBytes)
        context.damaged("object headers of " + std::to_string(headerData.size()) + " bytes miss their digests",
                        headerData.position());
    const std::vector<uint8_t> bytes = headerData.readAll();
    // The cursor ends before the digests: of 50 bytes, the first 18 are headers.
    detail::ByteCursor in(context, bytes.data(), bytes.size() - kObjectDigestBytes, headerData.position(),
                          "object headers");
    std::vector<std::shared_ptr<const ObjectHeader>> headers;
    std::unordered_map<std::string, size_t> index;
    // A child named "ball" with indexed metadata takes 9 bytes: 4 for the length, 4 for the name,
    // 1 for the index.
    while (!in.atEnd()) {
        auto header = std::make_shared<ObjectHeader>();
        const uint32_t nameLength = in.u32();
        header->name = std::string(in.bytes(nameLength));
        header->fullName = (mHeader->fullName == "/" ? "/" : mHeader->fullName + "/") + header->name;
        // Taken before the index byte is read, so that the lookup gets the position of that byte.
        const uint64_t at = in.offset();
        const uint8_t metaDataIndex = in.u8();
        // This value is no index: a 32-bit length and the metadata text follow it.
        if (metaDataIndex == kInlineMetaData)
            header->metaData = MetaData::parse(in.bytes(in.u32()));
        else
            header->metaData = context.indexedMetaData(metaDataIndex, at);
        // With duplicate names the first child keeps the name; later ones can still be reached by
        // index.
        index.emplace(header->name, headers.size());
        headers.push_back(std::move(header));
    }
    // The group's size and the headers must agree, since a header's position also selects the
    // child's group: 5 entries mean 3 children.
    if (headers.size() != count - 2)
        context.damaged("object headers name " + std::to_string(headers.size()) + " children of an object of " +
                            std::to_string(count - 2),
                        headerData.position());
    mGroup = std::move(group);
    // Must come before the headers are moved away.
    mChildren.resize(headers.size());
    mChildHeaders = std::move(headers);
    mChildIndex = std::move(index);
    mProperties = std::move(properties);
}

void ObjectReader::checkChildIndex(size_t index) const {
    load();
    if (index >= mChildHeaders.size())
        throw Exception("Alembic archive '" + mContext->fileName + "': object '" + mHeader->fullName + "' has " +
                        std::to_string(mChildHeaders.size()) + " children; child " + std::to_string(index) +
                        " asked for");
}

// The lock makes threads asking for the same child share one reader. Once its last user lets go of
// it, the weak entry expires and the next call makes a new reader.
std::shared_ptr<ObjectReader> ObjectReader::child(size_t index) const {
    checkChildIndex(index);
    std::lock_guard<std::mutex> lock(mChildLock);
    std::shared_ptr<ObjectReader> reader = mChildren[index].lock();
    if (!reader) {
        // Entry 0 of the group is the properties, so child 0 is at entry 1.
        reader = std::make_shared<ObjectReader>(mContext, mChildHeaders[index], mGroup, index + 1, mDepth + 1);
        mChildren[index] = reader;
    }
    return reader;
}

size_t ObjectReader::getNumChildren() const {
    return mContext->errors.guard(size_t(0), [&] {
        load();
        return mChildHeaders.size();
    });
}

// The header belongs to this reader, so the pointer must not outlive it.
const ObjectHeader* ObjectReader::getChildHeader(size_t index) const {
    return mContext->errors.guard<const ObjectHeader*>(nullptr, [&] {
        checkChildIndex(index);
        return mChildHeaders[index].get();
    });
}

// An unknown name gives null without an error, whereas an index out of range throws inside the
// guard.
const ObjectHeader* ObjectReader::getChildHeader(const std::string& name) const {
    return mContext->errors.guard<const ObjectHeader*>(nullptr, [&]() -> const ObjectHeader* {
        load();
        const auto found = mChildIndex.find(name);
        return found == mChildIndex.end() ? nullptr : mChildHeaders[found->second].get();
    });
}

std::shared_ptr<ObjectReader> ObjectReader::getChild(size_t index) const {
    return mContext->errors.guard(std::shared_ptr<ObjectReader>(), [&] { return child(index); });
}

std::shared_ptr<ObjectReader> ObjectReader::getChild(const std::string& name) const {
    return mContext->errors.guard(std::shared_ptr<ObjectReader>(), [&] {
        load();
        const auto found = mChildIndex.find(name);
        return found == mChildIndex.end() ? nullptr : child(found->second);
    });
}

std::shared_ptr<CompoundPropertyReader> ObjectReader::getProperties() const {
    return mContext->errors.guard(std::shared_ptr<CompoundPropertyReader>(), [&] {
        load();
        return mProperties;
    });
}

}  // namespace Veltra::abc
