// The walk over a volume file's header, file metadata and grid descriptors, in OpenVDB's file format:
//   int64 magic, uint32 format version, uint32 x2 library version, char has-grid-offsets flag, a compression
//   byte in versions 220 and 221, the UUID (36 characters from version 218 on, 16 bytes before), the file
//   metadata (int32 count; per entry name and type strings and a uint32-sized value), int32 grid count and,
//   in a file with grid offsets, per grid a descriptor (name, type and, from version 216 on, instance parent
//   strings, then int64 grid, block and end positions; an instance of another grid, naming its parent, has
//   no block position) with the grid's data up to the end position after it.
// A string is a uint32 length and its bytes.
#include "volume_layout/VdbFileLayout.h"

#include <cstdint>
#include <fstream>

#include <openvdb/version.h>

namespace Veltra {

namespace {

// The oldest version of the layout above (the first with the grid-offsets flag).
constexpr uint32_t kFirstWalkedVersion = 212;

class BoundedReader {
public:
    BoundedReader(std::istream& in, uint64_t size) : in_(in), start_(in.tellg()), size_(size) {}

    uint64_t position() const { return position_; }
    uint64_t left() const { return size_ - position_; }

    template <typename T>
    bool read(T& value) {
        if (left() < sizeof(T)) return false;
        in_.read(reinterpret_cast<char*>(&value), sizeof(T));
        position_ += sizeof(T);
        return bool(in_);
    }
    bool skip(uint64_t count) {
        if (left() < count) return false;
        position_ += count;
        return seekTo(position_);
    }
    bool skipString() {
        uint32_t length = 0;
        return read(length) && skip(length);
    }
    bool seek(uint64_t position) {
        if (position > size_) return false;
        position_ = position;
        return seekTo(position_);
    }
    // Back to where the file starts, the error state cleared.
    void rewind() {
        in_.clear();
        in_.seekg(start_);
    }

private:
    bool seekTo(uint64_t position) {
        in_.seekg(start_ + static_cast<std::streamoff>(position));
        return bool(in_);
    }

    std::istream& in_;
    std::istream::pos_type start_;
    uint64_t size_;
    uint64_t position_ = 0;
};

std::optional<std::string> walk(BoundedReader& file) {
    int64_t magic = 0;
    uint32_t version = 0;
    if (!file.read(magic) || magic != openvdb::OPENVDB_MAGIC) return std::nullopt;
    if (!file.read(version)) return "the file ends inside its header";
    // OpenVDB reads a newer format version than its own, with a warning, as its own version.
    if (version < kFirstWalkedVersion) return std::nullopt;

    char hasGridOffsets = 0;
    const bool compressionByte = version >= openvdb::OPENVDB_FILE_VERSION_SELECTIVE_COMPRESSION &&
                                 version < openvdb::OPENVDB_FILE_VERSION_NODE_MASK_COMPRESSION;
    const uint64_t uuidBytes = version >= openvdb::OPENVDB_FILE_VERSION_BOOST_UUID ? 36 : 16;
    if (!file.skip(2 * sizeof(uint32_t)) || !file.read(hasGridOffsets) || !file.skip(compressionByte ? 1 : 0) ||
        !file.skip(uuidBytes))
        return "the file ends inside its header";

    int32_t metadataCount = 0;
    if (!file.read(metadataCount) || metadataCount < 0) return "the file ends inside its metadata";
    for (int32_t i = 0; i < metadataCount; ++i) {
        uint32_t valueBytes = 0;
        if (!file.skipString() || !file.skipString() || !file.read(valueBytes) || !file.skip(valueBytes))
            return "the file ends inside its metadata";
    }

    int32_t gridCount = 0;
    if (!file.read(gridCount) || gridCount < 0) return "the file ends before its grid count";
    // A streamed file keeps its grids without positions; OpenVDB reads them whole.
    if (hasGridOffsets == 0) return std::nullopt;
    const bool instanceParent = version >= openvdb::OPENVDB_FILE_VERSION_GRID_INSTANCING;
    for (int32_t i = 0; i < gridCount; ++i) {
        int64_t gridPos = 0, blockPos = 0, endPos = 0;
        uint32_t parentLength = 0;
        if (!file.skipString() || !file.skipString() ||
            (instanceParent && (!file.read(parentLength) || !file.skip(parentLength))) || !file.read(gridPos) ||
            !file.read(blockPos) || !file.read(endPos))
            return "the file ends inside the descriptor of grid " + std::to_string(i);
        const auto here = static_cast<int64_t>(file.position());
        // An instance of another grid stores no data blocks of its own, and no block position.
        if (parentLength > 0) blockPos = gridPos;
        if (gridPos < here || blockPos < gridPos || endPos < blockPos || !file.seek(static_cast<uint64_t>(endPos)))
            return "grid " + std::to_string(i) + " reaches beyond the end of the file";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> vdbFileLayoutProblem(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    in.seekg(0);
    return vdbStreamLayoutProblem(in, static_cast<uint64_t>(size));
}

std::optional<std::string> vdbStreamLayoutProblem(std::istream& in, uint64_t size) {
    if (!in || in.tellg() < 0) return std::nullopt;
    BoundedReader file(in, size);
    std::optional<std::string> problem = walk(file);
    file.rewind();
    return problem;
}

}  // namespace Veltra
