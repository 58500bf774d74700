// An object's group: [0] its properties, [1 .. n] its children, [last] the children's headers (per child the
// name, its metadata index or inline metadata; then two 16-byte digests).
#include "importers/alembic/archive/ObjectReader.h"

#include "ArchiveContext.h"
#include "ByteCursor.h"
#include "importers/alembic/archive/CompoundPropertyReader.h"

namespace Veltra::abc {

namespace {
constexpr uint64_t kObjectDigestBytes = 32;
constexpr uint8_t kInlineMetaData = 0xFF;
}  // namespace

ObjectReader::ObjectReader(std::shared_ptr<detail::ArchiveContext> context, ObjectHeader header, ogawa::IGroup group,
                           uint32_t depth)
    : mContext(std::move(context)), mHeader(std::move(header)), mGroup(std::move(group)), mDepth(depth) {
    if (mDepth > kMaxDepth)
        mContext->damaged("objects are nested deeper than " + std::to_string(kMaxDepth), mGroup.position());
}

ObjectReader::~ObjectReader() = default;

void ObjectReader::load() const {
    std::call_once(mLoaded, [this] { const_cast<ObjectReader*>(this)->parse(); });
}

void ObjectReader::parse() {
    const detail::ArchiveContext& context = *mContext;
    const size_t count = mGroup.getNumChildren();
    if (count < 2)
        context.damaged("an object's group holds " + std::to_string(count) + " children, fewer than 2",
                        mGroup.position());
    auto topHeader = std::make_shared<PropertyHeader>();
    topHeader->metaData = mHeader.metaData;
    auto properties = std::make_shared<CompoundPropertyReader>(mContext, std::move(topHeader), mGroup.getGroup(0), 1);

    const ogawa::IData headerData = mGroup.getData(count - 1);
    if (headerData.size() < kObjectDigestBytes)
        context.damaged("object headers of " + std::to_string(headerData.size()) + " bytes miss their digests",
                        headerData.position());
    const std::vector<uint8_t> bytes = headerData.readAll();
    detail::ByteCursor in(context, bytes.data(), bytes.size() - kObjectDigestBytes, headerData.position(),
                          "object headers");
    std::vector<ObjectHeader> headers;
    while (!in.atEnd()) {
        ObjectHeader header;
        const uint32_t nameLength = in.u32();
        header.name = std::string(in.bytes(nameLength));
        header.fullName = (mHeader.fullName == "/" ? "/" : mHeader.fullName + "/") + header.name;
        const uint64_t at = in.offset();
        const uint8_t index = in.u8();
        if (index == kInlineMetaData)
            header.metaData = MetaData::parse(in.bytes(in.u32()));
        else
            header.metaData = context.indexedMetaData(index, at);
        headers.push_back(std::move(header));
    }
    if (headers.size() != count - 2)
        context.damaged("object headers name " + std::to_string(headers.size()) + " children of an object of " +
                            std::to_string(count - 2),
                        headerData.position());

    std::vector<std::shared_ptr<ObjectReader>> children;
    std::unordered_map<std::string, size_t> index;
    children.reserve(headers.size());
    for (size_t i = 0; i < headers.size(); ++i) {
        index.emplace(headers[i].name, i);
        children.push_back(
            std::make_shared<ObjectReader>(mContext, std::move(headers[i]), mGroup.getGroup(i + 1), mDepth + 1));
    }
    mChildren = std::move(children);
    mChildIndex = std::move(index);
    mProperties = std::move(properties);
}

size_t ObjectReader::getNumChildren() const {
    return mContext->errors.guard(size_t(0), [&] {
        load();
        return mChildren.size();
    });
}

const ObjectHeader* ObjectReader::getChildHeader(size_t index) const {
    const std::shared_ptr<ObjectReader> child = getChild(index);
    return child ? &child->getHeader() : nullptr;
}

const ObjectHeader* ObjectReader::getChildHeader(const std::string& name) const {
    const std::shared_ptr<ObjectReader> child = getChild(name);
    return child ? &child->getHeader() : nullptr;
}

std::shared_ptr<ObjectReader> ObjectReader::getChild(size_t index) const {
    return mContext->errors.guard(std::shared_ptr<ObjectReader>(), [&] {
        load();
        if (index >= mChildren.size())
            throw Exception("Alembic archive '" + mContext->fileName + "': object '" + mHeader.fullName + "' has " +
                            std::to_string(mChildren.size()) + " children; child " + std::to_string(index) +
                            " asked for");
        return mChildren[index];
    });
}

std::shared_ptr<ObjectReader> ObjectReader::getChild(const std::string& name) const {
    return mContext->errors.guard(std::shared_ptr<ObjectReader>(), [&] {
        load();
        const auto found = mChildIndex.find(name);
        return found == mChildIndex.end() ? nullptr : mChildren[found->second];
    });
}

std::shared_ptr<CompoundPropertyReader> ObjectReader::getProperties() const {
    return mContext->errors.guard(std::shared_ptr<CompoundPropertyReader>(), [&] {
        load();
        return mProperties;
    });
}

}  // namespace Veltra::abc
