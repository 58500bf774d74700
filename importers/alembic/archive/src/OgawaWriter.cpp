// The Ogawa container written forward into a seekable stream, finished in place.
#include "importers/alembic/archive/OgawaWriter.h"

#include <cstring>

#include "importers/alembic/archive/Exception.h"

namespace Veltra::abc::ogawa {

namespace {
// Writes an Ogawa container front to back: children go first, and the entries returned for them
// are passed to addGroup for their parent, up to the root given to finish. Positions count from
// mStart, where the stream stood at construction, so the archive may follow other content. The
// header starts with a zero root and a zero byte at offset 5, and finish fills in both. After a
// failed write or a finish, checkWritable refuses further additions.
constexpr uint8_t kHeader[16] = {'O', 'g', 'a', 'w', 'a', 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint64_t kFrozenOffset = 5;
constexpr uint64_t kRootOffset = 8;
}  // namespace

size_t OArchive::SampleKeyHash::operator()(const SampleKey& key) const {
    uint64_t a = 0, b = 0;
    std::memcpy(&a, key.digest.data(), 8);
    std::memcpy(&b, key.digest.data() + 8, 8);
    // The multiplication keeps two equal digest halves from cancelling out in the XOR.
    return size_t(a ^ (b * 0x9E3779B97F4A7C15ull) ^ key.size);
}

OArchive::OArchive(std::ostream& stream) : mStream(stream) {
    mStart = mStream.tellp();
    if (mStart < 0 || !mStream) throw Exception("Alembic archive writer: the output stream cannot be sought");
    put(kHeader, sizeof(kHeader));
    check("the header");
}

void OArchive::put(const void* bytes, size_t size) {
    mStream.write(static_cast<const char*>(bytes), std::streamsize(size));
    // Advances even if the write failed; the check that follows then sets mBroken, so no later
    // entry is built on this position.
    mPosition += size;
}

void OArchive::checkWritable(const char* what) const {
    if (mFinished)
        throw Exception(std::string("Alembic archive writer: ") + what + " added after the archive was finished");
    if (mBroken) throw Exception("Alembic archive writer: an earlier write of the stream failed");
}

void OArchive::check(const char* what) {
    if (mStream) return;
    mBroken = true;
    throw Exception(std::string("Alembic archive writer: writing ") + what + " failed at byte " +
                        std::to_string(mPosition));
}

uint64_t OArchive::addData(const void* bytes, size_t size) {
    checkWritable("data");
    if (size == 0) return kEmptyData;
    const uint64_t position = mPosition;
    const uint64_t length = size;
    put(&length, 8);
    put(bytes, size);
    check("data");
    return kDataBit | position;
}

uint64_t OArchive::addSampleData(const Digest& digest, const void* values, size_t size) {
    checkWritable("data");
    const SampleKey key{size, digest};
    // A match rests on size and digest alone, so the digest must be computed from these values, or
    // the entry of a different sample could be returned.
    if (const auto found = mSamples.find(key); found != mSamples.end()) return found->second;
    const uint64_t position = mPosition;
    // The length covers the digest too: 12 bytes of values with a 16-byte digest store 28. With
    // size 0 the digest is still written.
    const uint64_t length = size + digest.size();
    put(&length, 8);
    put(digest.data(), digest.size());
    if (size > 0) put(values, size);
    check("sample data");
    const uint64_t entry = kDataBit | position;
    mSamples.emplace(key, entry);
    return entry;
}

uint64_t OArchive::addGroup(const std::vector<uint64_t>& children) {
    checkWritable("a group");
    if (children.empty()) return kEmptyGroup;
    const uint64_t position = mPosition;
    const uint64_t count = children.size();
    put(&count, 8);
    put(children.data(), children.size() * 8);
    check("a group");
    return position;
}

void OArchive::finish(uint64_t rootGroup) {
    checkWritable("the finish");
    if (rootGroup & kDataBit || rootGroup == kEmptyGroup)
        throw Exception("Alembic archive writer: the archive root must be a group");
    // Errors in earlier output should show up before the header is touched.
    mStream.flush();
    check("the archive");
    mStream.seekp(mStart + std::streamoff(kRootOffset));
    mStream.write(reinterpret_cast<const char*>(&rootGroup), 8);
    mStream.flush();
    check("the root position");
    // The frozen byte last: until it is written the archive reads as unfinished.
    const char frozen = char(0xFF);
    mStream.seekp(mStart + std::streamoff(kFrozenOffset));
    mStream.write(&frozen, 1);
    // Leaves the stream at the end of the archive, not inside its header.
    mStream.seekp(mStart + std::streamoff(mPosition));
    mStream.flush();
    check("the frozen byte");
    mFinished = true;
}

}  // namespace Veltra::abc::ogawa
