// Groups and data of the Ogawa container, each checked against the file before it is read.
#include <cstring>

#include "importers/alembic/archive/Exception.h"
#include "importers/alembic/archive/Ogawa.h"

namespace Veltra::abc::ogawa {

namespace {
// Turns child entries of the container into groups and data, checking positions and lengths
// against the file size before relying on them. An entry is a file position whose top bit says
// data; the other bits give the place of an 8-byte count or length. A group reads its whole child
// table when constructed, while getData reads just the length and leaves the bytes to IData::read.
// A child group gets its parent's chain of links, which is how a loop in the file is found.
constexpr uint64_t kDataBit = uint64_t(1) << 63;
}

IGroup::IGroup(std::shared_ptr<const IArchive> archive, uint64_t position, std::shared_ptr<const Link> up,
               uint32_t depth)
    : mArchive(std::move(archive)), mPosition(position), mDepth(depth) {
    // Nothing is read, and mChildren and mLink are not set here, so checkIndex must come before
    // any use of the child table.
    if (position == 0) return;  // an empty group
    const uint64_t size = mArchive->size();
    if (position > size || size - position < 8)
        mArchive->damaged("a group at " + std::to_string(position) + " lies outside the file", position);
    uint64_t count = 0;
    mArchive->read(position, &count, 8);
    // Dividing the space left avoids count * 8, which would wrap to 0 for a count of 2^61. With 40
    // bytes from position to the end, at most 4 children fit.
    if (count > (size - position - 8) / 8)
        mArchive->damaged("a group of " + std::to_string(count) + " children runs past the end of the file",
                          position);
    auto children = std::make_shared<std::vector<uint64_t>>(static_cast<size_t>(count));
    if (count > 0) mArchive->read(position + 8, children->data(), size_t(count) * 8);
    mChildren = std::move(children);
    mLink = std::make_shared<const Link>(Link{position, std::move(up)});
}

void IGroup::checkIndex(size_t i) const {
    if (i >= getNumChildren())
        throw Exception("Alembic archive '" + mArchive->fileName() + "': child " + std::to_string(i) +
                        " of a group of " + std::to_string(getNumChildren()) + " asked for");
}

IGroup IGroup::getGroup(size_t i) const {
    checkIndex(i);
    const uint64_t entry = (*mChildren)[i];
    if (entry & kDataBit) mArchive->damaged("a group was expected, but the child is data", entryOffset(i));
    if (entry == 0) return IGroup(mArchive, 0, nullptr, mDepth + 1);
    // Only ancestors are compared, so siblings may share one group. Without this, a loop would run
    // on until the depth limit.
    for (const Link* link = mLink.get(); link; link = link->up.get())
        if (link->position == entry) mArchive->damaged("a group contains itself", entryOffset(i));
    if (mDepth + 1 > kMaxDepth)
        mArchive->damaged("groups are nested deeper than " + std::to_string(kMaxDepth), entryOffset(i));
    const uint64_t size = mArchive->size();
    // The constructor tests this too, but here the error points at the entry that holds the bad
    // position.
    if (entry > size || size - entry < 8)
        mArchive->damaged("a group at " + std::to_string(entry) + " lies outside the file", entryOffset(i));
    return IGroup(mArchive, entry, mLink, mDepth + 1);
}

IData IGroup::getData(size_t i) const {
    checkIndex(i);
    const uint64_t entry = (*mChildren)[i];
    if (!(entry & kDataBit)) mArchive->damaged("data was expected, but the child is a group", entryOffset(i));
    const uint64_t position = entry & ~kDataBit;
    if (position == 0) return IData(mArchive, 0, 0);
    const uint64_t size = mArchive->size();
    if (position > size || size - position < 8)
        mArchive->damaged("data at " + std::to_string(position) + " lies outside the file", entryOffset(i));
    uint64_t dataSize = 0;
    mArchive->read(position, &dataSize, 8);
    if (dataSize > size - position - 8)
        mArchive->damaged("data of " + std::to_string(dataSize) + " bytes runs past the end of the file", position);
    return IData(mArchive, position + 8, dataSize);
}

void IData::read(uint64_t offset, uint64_t n, void* dst, WorkerThreadPool* pool) const {
    // A read of nothing returns before the range check and does not touch dst.
    if (n == 0) return;
    if (offset > mSize || n > mSize - offset)
        throw Exception("Alembic archive '" + mArchive->fileName() + "': a read past the end of data of " +
                        std::to_string(mSize) + " bytes asked for");
    mArchive->readLarge(mPosition + offset, dst, size_t(n), pool);
}

std::vector<uint8_t> IData::readAll() const {
    std::vector<uint8_t> bytes(static_cast<size_t>(mSize));
    read(0, mSize, bytes.data());
    return bytes;
}

}  // namespace Veltra::abc::ogawa
