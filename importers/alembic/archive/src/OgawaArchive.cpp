// The Ogawa header check, and the checked reads every group and data of the container go through.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "foundation/WorkerThreadPool.h"
#include "importers/alembic/archive/Exception.h"
#include "importers/alembic/archive/Ogawa.h"

// Opens an Ogawa container and carries the reads of its groups and data, turning a failed read
// into an exception that names the file and the offset. IArchive::open checks the 16-byte header
// and keeps the root position; getRoot starts the walk from there, and groups hold the archive by
// shared pointer and read through it. Integers are copied from the file as raw bytes with no
// swapping, so a big-endian host would misread positions and counts.
static_assert(std::endian::native == std::endian::little, "the Ogawa reader assumes a little-endian host");

namespace Veltra::abc::ogawa {

namespace {

constexpr uint8_t kOgawaMagic[5] = {'O', 'g', 'a', 'w', 'a'};
constexpr uint8_t kHdf5Signature[8] = {0x89, 0x48, 0x44, 0x46, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint64_t kHeaderSize = 16;
constexpr size_t kLargeRead = size_t(16) << 20;
constexpr size_t kReadChunk = size_t(4) << 20;

// Reads one large range as chunks, on the pool's workers.
class ChunkedReadTask final : public WorkerThreadTask<size_t> {
public:
    ChunkedReadTask(const Source& source, uint64_t offset, uint8_t* dst, size_t n)
        : mSource(source), mOffset(offset), mDst(dst), mSize(n) {}

    // The cursor mNext is a plain size_t, so calls to nextItem must not overlap. processItem may
    // run on several workers at once, as each item covers its own part of mDst; that also needs a
    // source that allows concurrent reads.
    bool nextItem(size_t& item) override {
        if (mNext >= mSize) return false;
        item = mNext;
        mNext += kReadChunk;
        return true;
    }
    void processItem(const size_t& item) override {
        // The last chunk may be shorter: 18 MiB splits into four chunks of 4 MiB and one of 2 MiB.
        const size_t n = std::min(kReadChunk, mSize - item);
        if (!mSource.read(mOffset + item, mDst + item, n)) mFailed.store(true, std::memory_order_relaxed);
    }
    bool failed() const { return mFailed.load(std::memory_order_relaxed); }

private:
    const Source& mSource;
    const uint64_t mOffset;
    uint8_t* const mDst;
    const size_t mSize;
    size_t mNext = 0;
    std::atomic<bool> mFailed{false};
};

}  // namespace

IArchive::IArchive(std::shared_ptr<const Source> source, std::string fileName, uint64_t size)
    : mSource(std::move(source)), mFileName(std::move(fileName)), mSize(size) {}

std::shared_ptr<const IArchive> IArchive::open(std::shared_ptr<const Source> source, std::string fileName) {
    if (!source) throw Exception("Alembic archive '" + fileName + "' has no source");
    const uint64_t size = source->size();
    auto archive = std::make_shared<IArchive>(source, std::move(fileName), size);
    uint8_t header[kHeaderSize] = {};
    const size_t have = size_t(std::min<uint64_t>(size, kHeaderSize));
    archive->read(0, header, have);
    if (have >= sizeof(kHdf5Signature) && std::memcmp(header, kHdf5Signature, sizeof(kHdf5Signature)) == 0)
        throw Exception("Alembic archive '" + archive->mFileName + "' uses the HDF5 format, which is not supported");
    if (size == 0) archive->damaged("the file is empty", 0);
    // Comparing only the bytes present lets a 3-byte file holding "Oga" pass here and be reported
    // as cut short below.
    if (std::memcmp(header, kOgawaMagic, std::min(have, sizeof(kOgawaMagic))) != 0)
        archive->damaged("not an Alembic archive", 0);
    if (have < kHeaderSize) archive->damaged("the header is cut short", size);
    if (header[5] == 0x00) archive->damaged("the file was not finished by its writer", 5);
    if (header[5] != 0xFF) archive->damaged("not an Alembic archive", 5);
    if (header[6] != 0x00 || header[7] != 0x01)
        archive->damaged("unsupported Ogawa version " + std::to_string(header[6] * 256 + header[7]), 6);
    uint64_t root = 0;
    std::memcpy(&root, header + 8, 8);
    // The root needs 8 bytes for its child count: in a 100-byte file 92 passes and 93 does not.
    // Testing root > size first keeps size - root from wrapping.
    if (root < kHeaderSize || root > size || size - root < 8)
        archive->damaged("the root group at " + std::to_string(root) + " lies outside the file", 8);
    archive->mRoot = root;
    return archive;
}

IGroup IArchive::getRoot() const { return IGroup(shared_from_this(), mRoot, nullptr, 0); }

void IArchive::read(uint64_t offset, void* dst, size_t n) const {
    if (!mSource->read(offset, dst, n))
        damaged("a read of " + std::to_string(n) + " bytes failed", offset);
}

void IArchive::readLarge(uint64_t offset, void* dst, size_t n, WorkerThreadPool* pool) const {
    if (!pool || n < kLargeRead || pool->threadCount() < 2) return read(offset, dst, n);
    ChunkedReadTask task(*mSource, offset, static_cast<uint8_t*>(dst), n);
    if (!pool->runTask(task) || task.failed())
        damaged("a read of " + std::to_string(n) + " bytes failed", offset);
}

// Must not return: the checks that call it carry on as if the value were good.
void IArchive::damaged(const std::string& what, uint64_t offset) const {
    throwDamagedArchive(mFileName, what, offset);
}

}  // namespace Veltra::abc::ogawa
