// The Ogawa container under an Alembic archive: a 16-byte header ("Ogawa", the frozen byte, the version, the
// root group's position), groups (a child count and one entry per child: the high bit marks data, the rest is
// a position, 0 an empty child) and data (a size and the bytes). All numbers are little-endian. Every count,
// position and size is checked against the source before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "importers/alembic/archive/Source.h"

class WorkerThreadPool;

namespace Veltra::abc::ogawa {

class IGroup;

// The opened container: its source, the file name its errors carry, and its root group.
class IArchive : public std::enable_shared_from_this<IArchive> {
public:
    // Checks the header; throws abc::Exception for a file that is not a finished Ogawa archive.
    static std::shared_ptr<const IArchive> open(std::shared_ptr<const Source> source, std::string fileName);

    const std::string& fileName() const { return mFileName; }
    uint64_t size() const { return mSize; }
    uint64_t rootPosition() const { return mRoot; }
    IGroup getRoot() const;

    // Reads n bytes at offset of the file; a failed read is reported as damage at that offset.
    void read(uint64_t offset, void* dst, size_t n) const;
    // As read, split into chunks on the pool when there are 16 MiB or more and a pool is given.
    void readLarge(uint64_t offset, void* dst, size_t n, WorkerThreadPool* pool) const;
    [[noreturn]] void damaged(const std::string& what, uint64_t offset) const;

    IArchive(std::shared_ptr<const Source> source, std::string fileName, uint64_t size);

private:
    std::shared_ptr<const Source> mSource;
    std::string mFileName;
    uint64_t mSize;
    uint64_t mRoot = 0;
};

class IData {
public:
    IData() = default;
    // Size of the bytes (without the size field).
    uint64_t size() const { return mSize; }
    // File position of the first byte.
    uint64_t position() const { return mPosition; }
    // Reads n bytes from offset into dst; offset + n must lie within the data.
    void read(uint64_t offset, uint64_t n, void* dst, WorkerThreadPool* pool = nullptr) const;
    // All the bytes.
    std::vector<uint8_t> readAll() const;

private:
    friend class IGroup;
    IData(std::shared_ptr<const IArchive> archive, uint64_t position, uint64_t size)
        : mArchive(std::move(archive)), mPosition(position), mSize(size) {}

    std::shared_ptr<const IArchive> mArchive;
    uint64_t mPosition = 0;
    uint64_t mSize = 0;
};

// A group's child entries, read once; copies of a group share them.
class IGroup {
public:
    // Groups nested deeper than this below the root are refused.
    static constexpr uint32_t kMaxDepth = 4096;

    IGroup() = default;
    size_t getNumChildren() const { return mChildren ? mChildren->size() : 0; }
    bool isChildGroup(size_t i) const { return i < getNumChildren() && !((*mChildren)[i] >> 63); }
    bool isChildData(size_t i) const { return i < getNumChildren() && ((*mChildren)[i] >> 63); }
    // Throw abc::Exception when child i is not of that kind, or is damaged. A group that is one of its own
    // ancestors is refused.
    IGroup getGroup(size_t i) const;
    IData getData(size_t i) const;
    // File position of the group (0 for an empty group).
    uint64_t position() const { return mPosition; }
    uint32_t depth() const { return mDepth; }

private:
    friend class IArchive;
    struct Link {
        uint64_t position;
        std::shared_ptr<const Link> up;
    };
    IGroup(std::shared_ptr<const IArchive> archive, uint64_t position, std::shared_ptr<const Link> up,
           uint32_t depth);
    uint64_t entryOffset(size_t i) const { return mPosition + 8 + 8 * uint64_t(i); }
    void checkIndex(size_t i) const;

    std::shared_ptr<const IArchive> mArchive;
    uint64_t mPosition = 0;
    // Shared by the copies of the group.
    std::shared_ptr<const std::vector<uint64_t>> mChildren;
    std::shared_ptr<const Link> mLink;
    uint32_t mDepth = 0;
};

}  // namespace Veltra::abc::ogawa
