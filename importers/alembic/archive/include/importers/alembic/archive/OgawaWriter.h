// The writing side of the Ogawa container: the header with the frozen byte 0x00, then data and groups
// appended forward (a group after its children), and on finish the root group's position and the frozen
// byte 0xFF written in place. Identical sample data (same size and digest) is written once and referenced
// by its position. Every write error of the stream throws abc::Exception; a writer that never finishes
// leaves the frozen byte 0x00, which the reader refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "importers/alembic/archive/Digest.h"

namespace Veltra::abc::ogawa {

class OArchive {
public:
    // The high bit of a child entry that marks data; the entry of empty data.
    static constexpr uint64_t kDataBit = uint64_t(1) << 63;
    static constexpr uint64_t kEmptyData = kDataBit;
    // The entry of an empty group.
    static constexpr uint64_t kEmptyGroup = 0;

    // Writes the header at the stream's position, which must be seekable.
    explicit OArchive(std::ostream& stream);
    OArchive(const OArchive&) = delete;
    OArchive& operator=(const OArchive&) = delete;

    // The child entry of new data holding the bytes (empty data for none).
    uint64_t addData(const void* bytes, size_t size);
    // The child entry of sample data: the digest, then the values. Data of the same size and digest written
    // before is referenced again.
    uint64_t addSampleData(const Digest& digest, const void* values, size_t size);
    // The child entry of a new group (an empty group for no children).
    uint64_t addGroup(const std::vector<uint64_t>& children);
    // Writes the root group's position and the frozen byte, and flushes the stream.
    void finish(uint64_t rootGroup);
    bool finished() const { return mFinished; }
    // A write of the stream failed: every later write and the finish throw.
    bool broken() const { return mBroken; }
    // Bytes written so far, header included.
    uint64_t size() const { return mPosition; }

private:
    struct SampleKey {
        uint64_t size;
        Digest digest;
        bool operator==(const SampleKey&) const = default;
    };
    struct SampleKeyHash {
        size_t operator()(const SampleKey& key) const;
    };

    void put(const void* bytes, size_t size);
    void check(const char* what);
    void checkWritable(const char* what) const;

    std::ostream& mStream;
    std::streamoff mStart = 0;
    uint64_t mPosition = 0;
    bool mFinished = false;
    bool mBroken = false;
    std::unordered_map<SampleKey, uint64_t, SampleKeyHash> mSamples;
};

}  // namespace Veltra::abc::ogawa
