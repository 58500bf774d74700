// The walk over a volume file's grids ahead of OpenVDB's stream reader, in that reader's order for every
// format version it reads. The current layout (from per-grid compression on, version 222):
//   header: int64 magic, uint32 format version, uint32 x2 library version, char grid-offsets flag, the UUID
//     as 36 characters; the file metadata; int32 grid count;
//   per grid, one after the other (a stream reader never seeks): the descriptor (name, type and instance
//     parent strings, int64 x3 positions), uint32 compression flags, the grid metadata, the transform (map
//     type string and the map's values) and, unless the grid is an instance, the tree: int32 buffer count,
//     the root (background value, uint32 tile and child counts, the tiles, per child its origin and the
//     topology of its internal nodes: child and value masks, the node's values, the children in mask
//     order), then per leaf its buffer (value mask and values).
// Values are stored through the compressed-values scheme: a metadata byte, up to two inactive values, a
// selection mask, then the active or all values as raw bytes or as one chunk (int64 length, negative when the
// bytes are stored uncompressed, then that many bytes).
// Older versions differ in these places: the header holds one compression for every grid (zip with active
// values only before 220, a flag for zip or none in 220 and 221); the values carry no metadata byte and are
// all stored, an internal node's only where it has no child (from 214; before, each slot holds its child's
// topology or its raw value in turn); a leaf buffer also holds its origin and a count of buffers, all but the
// first of which are discarded; a bool leaf before 217 stores its values as a zip chunk of bytes; a root node
// before 213 is a dense table over an index range with its own masks; transforms before 219 are a linear or
// frustum transform of four matrices; grids before 216 store their transform between the topology and the
// buffers, and have no instances.
// A point index grid's leaf adds a count and that many indices to its buffer. Point data grids (their
// attributes are read in several passes, through OpenVDB's paged streams) are not walked: the walk ends
// there, and OpenVDB reads them as it would anyway.
#include "VdbGridWalk.h"

#include <blosc.h>
#include <openvdb/io/Compression.h>
#include <openvdb/io/DelayedLoadMetadata.h>
#include <openvdb/math/Maps.h>
#include <openvdb/openvdb.h>

#include <array>
#include <bit>
#include <cctype>
#include <cstring>
#include <exception>
#include <map>
#include <vector>

namespace vdb {

namespace {

constexpr const char* kEndsInside = "the file ends inside its grid data";

// The end of the walk: a problem, or no verdict (the rest is what the walk does not read).
struct WalkEnd {
    std::optional<std::string> problem;
};

class Bytes {
public:
    Bytes(std::istream& in, uint64_t size) : in_(in), start_(in.tellg()), size_(size) {}

    uint64_t left() const { return size_ - position_; }

    void need(uint64_t count) const {
        if (count > left()) throw WalkEnd{kEndsInside};
    }
    void readInto(void* to, uint64_t count) {
        need(count);
        in_.read(static_cast<char*>(to), static_cast<std::streamsize>(count));
        position_ += count;
        if (!in_) throw WalkEnd{kEndsInside};
    }
    template <typename T>
    T read() {
        T value{};
        readInto(&value, sizeof value);
        return value;
    }
    std::string readString() {
        const uint32_t length = read<uint32_t>();
        need(length);  // before the text is allocated: a raised length claims gigabytes
        std::string text(length, '\0');
        if (length > 0) readInto(text.data(), length);
        return text;
    }
    void skip(uint64_t count) {
        need(count);
        position_ += count;
        // Short skips read through the stream's buffer; long ones seek.
        if (count <= kReadThrough) {
            in_.ignore(static_cast<std::streamsize>(count));
        } else {
            in_.seekg(start_ + static_cast<std::streamoff>(position_));
        }
        if (!in_) throw WalkEnd{kEndsInside};
    }
    void rewind() {
        in_.clear();
        in_.seekg(start_);
    }

private:
    static constexpr uint64_t kReadThrough = 1 << 16;

    std::istream& in_;
    std::istream::pos_type start_;
    uint64_t size_;
    uint64_t position_ = 0;
};

// How a tree's values are stored: the full size of one value (tiles, backgrounds, inactive values), the size
// of a stored value in a grid saved as half floats, and the kind of leaf buffer.
struct TreeValues {
    enum class Leaf { Values, Bool, Mask, Indices };
    uint64_t size = 0;
    uint64_t halfSize = 0;
    Leaf leaf = Leaf::Values;
};

// The trees OpenVDB registers with values of a fixed size, all of the 5-4-3 layout.
std::optional<TreeValues> treeValues(const std::string& gridType) {
    static const std::map<std::string, TreeValues> kTrees = {
        {"Tree_float_5_4_3", {4, 2, TreeValues::Leaf::Values}},
        {"Tree_double_5_4_3", {8, 2, TreeValues::Leaf::Values}},
        {"Tree_int32_5_4_3", {4, 4, TreeValues::Leaf::Values}},
        {"Tree_int64_5_4_3", {8, 8, TreeValues::Leaf::Values}},
        {"Tree_vec3i_5_4_3", {12, 12, TreeValues::Leaf::Values}},
        {"Tree_vec3s_5_4_3", {12, 6, TreeValues::Leaf::Values}},
        {"Tree_vec3d_5_4_3", {24, 6, TreeValues::Leaf::Values}},
        {"Tree_bool_5_4_3", {1, 1, TreeValues::Leaf::Bool}},
        {"Tree_mask_5_4_3", {1, 1, TreeValues::Leaf::Mask}},
        {"Tree_ptidx32_5_4_3", {4, 4, TreeValues::Leaf::Indices}},
    };
    const auto found = kTrees.find(gridType);
    if (found == kTrees.end()) return std::nullopt;
    return found->second;
}

// The bytes a map's values take, by its registered type name (nothing for a frustum, whose second map
// follows, or for a map the walk does not know).
std::optional<uint64_t> mapBytes(const std::string& type) {
    static const std::map<std::string, uint64_t> kMaps = {
        {"AffineMap", 16 * 8},         {"UnitaryMap", 16 * 8},
        {"ScaleMap", 5 * 24},          {"UniformScaleMap", 5 * 24},
        {"TranslationMap", 24},        {"ScaleTranslateMap", 6 * 24},
        {"UniformScaleTranslateMap", 6 * 24},
    };
    const auto found = kMaps.find(type);
    if (found == kMaps.end()) return std::nullopt;
    return found->second;
}

class GridWalk {
public:
    explicit GridWalk(Bytes& file) : file_(file) {}

    void walkFile() {
        if (file_.left() < 12 || file_.read<int64_t>() != openvdb::OPENVDB_MAGIC) throw WalkEnd{};
        // OpenVDB reads a file of a newer format version than its own, with a warning, as its own version:
        // the walk does the same. Before version 211 the version was three numbers, which OpenVDB folds into
        // one (in 32 bits, as here) and then reads the rest of the header by that one.
        version_ = file_.read<uint32_t>();
        if (version_ < 211) {
            const uint32_t minor = file_.read<uint32_t>();
            const uint32_t patch = file_.read<uint32_t>();
            version_ = 100 * version_ + 10 * minor + patch;
        }
        if (version_ >= 211) file_.skip(2 * sizeof(uint32_t));  // the library version
        if (version_ >= 212) file_.skip(1);                     // the grid-offsets flag
        using namespace openvdb::io;
        compression_ = COMPRESS_ZIP | COMPRESS_ACTIVE_MASK;  // before the flag, and per grid from 222 on
        if (version_ >= openvdb::OPENVDB_FILE_VERSION_SELECTIVE_COMPRESSION &&
            version_ < openvdb::OPENVDB_FILE_VERSION_NODE_MASK_COMPRESSION)
            compression_ = file_.read<char>() != 0 ? COMPRESS_ZIP : COMPRESS_NONE;
        if (version_ >= openvdb::OPENVDB_FILE_VERSION_BOOST_UUID) {
            // OpenVDB reads the UUID as formatted text, skipping white space before every character: anything
            // but the 36 characters of a UUID would shift every field after it.
            char uuid[36];
            file_.readInto(uuid, sizeof uuid);
            for (size_t i = 0; i < sizeof uuid; ++i) {
                const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
                if (hyphen ? uuid[i] != '-' : !std::isxdigit(static_cast<unsigned char>(uuid[i])))
                    throw WalkEnd{"the file's header is damaged"};
            }
        } else {
            file_.skip(16);  // older files store its 16 bytes
        }
        walkMetadata();
        const int32_t gridCount = file_.read<int32_t>();
        if (gridCount < 0) throw WalkEnd{};
        // OpenVDB reserves a descriptor per grid first; each takes at least its three strings and positions.
        constexpr uint64_t kSmallestDescriptor = 3 * sizeof(uint32_t) + 3 * sizeof(int64_t);
        if (uint64_t(gridCount) > file_.left() / kSmallestDescriptor) throw WalkEnd{kEndsInside};
        for (grid_ = 0; grid_ < gridCount; ++grid_) walkGrid();
    }

private:
    std::string gridProblem(const std::string& what) const {
        return "grid " + std::to_string(grid_) + " holds " + what;
    }
    std::string impossible() const { return gridProblem("a data chunk of impossible size"); }
    std::string outsideIndexSpace() const { return gridProblem("a root table outside the index space"); }

    void walkGrid() {
        using openvdb::OPENVDB_FILE_VERSION_GRID_INSTANCING;
        file_.readString();  // the unique name
        std::string type = file_.readString();
        // A grid saved as half floats names its type with this suffix.
        const std::string halfSuffix = "_HalfFloat";
        const bool half = type.size() >= halfSuffix.size() &&
                          type.compare(type.size() - halfSuffix.size(), halfSuffix.size(), halfSuffix) == 0;
        if (half) type.resize(type.size() - halfSuffix.size());
        const bool instance = version_ >= OPENVDB_FILE_VERSION_GRID_INSTANCING && !file_.readString().empty();
        file_.skip(3 * sizeof(int64_t));  // the positions, which a stream reader does not use
        if (!openvdb::GridBase::isRegistered(type)) throw WalkEnd{};  // OpenVDB refuses the grid itself

        if (version_ >= openvdb::OPENVDB_FILE_VERSION_NODE_MASK_COMPRESSION)
            compression_ = file_.read<uint32_t>();
        walkMetadata();
        const std::optional<TreeValues> values = treeValues(type);  // a grid's type is its tree's
        half_ = half;
        if (version_ >= OPENVDB_FILE_VERSION_GRID_INSTANCING) {
            walkTransform();
            if (instance) return;
            if (!values) throw WalkEnd{};
            values_ = *values;
            walkBuffers(walkTopology());
        } else {
            if (!values) throw WalkEnd{};
            values_ = *values;
            const uint64_t leaves = walkTopology();
            walkTransform();
            walkBuffers(leaves);
        }
    }

    void walkMetadata() {
        const uint32_t count = file_.read<uint32_t>();
        for (uint32_t i = 0; i < count; ++i) {
            file_.readString();  // the name
            const std::string type = file_.readString();
            const uint32_t numBytes = file_.read<uint32_t>();
            if (!openvdb::Metadata::isRegisteredType(type) || type == openvdb::StringMetadata::staticTypeName()) {
                file_.skip(numBytes);
            } else if (type == openvdb::io::DelayedLoadMetadata::staticTypeName()) {
                walkDelayedLoadMetadata(numBytes);
            } else {
                // A value of a fixed type is read at its own size, whatever the size field says.
                file_.skip(openvdb::Metadata::createMetadata(type)->size());
            }
        }
    }

    // The leaf masks and chunk sizes OpenVDB's file writer records per grid: two arrays of as many entries as
    // the count says, each stored raw or as a compressed block.
    void walkDelayedLoadMetadata(uint32_t numBytes) {
        if (numBytes == 0) return;
        uint64_t total = sizeof(uint32_t);
        const uint32_t count = file_.read<uint32_t>();
        // An entry per leaf, and a leaf takes more than a byte of the file.
        if (count > file_.left()) throw WalkEnd{kEndsInside};
        total += sizeof(uint32_t);
        const uint32_t maskBytes = file_.read<uint32_t>();
        total += sizeof(uint32_t) + walkDelayedLoadArray(maskBytes, uint64_t(count) * sizeof(int8_t));
        const uint32_t sizeBytes = file_.read<uint32_t>();
        if (sizeBytes != UINT32_MAX) total += walkDelayedLoadArray(sizeBytes, uint64_t(count) * sizeof(int64_t));
        if (total < numBytes) file_.skip(numBytes - total);
    }

    uint64_t walkDelayedLoadArray(uint32_t compressedBytes, uint64_t rawBytes) {
        if (compressedBytes == 0) {
            file_.skip(rawBytes);
            return rawBytes;
        }
        file_.need(compressedBytes);
        walkBloscBlock(compressedBytes, rawBytes);
        return compressedBytes;
    }

    // A compressed block of `length` bytes (the length checked against the file): its header's own size
    // must lie within it, since the decompressor reads as far as the header says, and its uncompressed size
    // within what the reader expects when the reader allocates by it. A block of values must hold exactly
    // the values its node's masks count: OpenVDB throws otherwise, and while it reads a tree's topology that
    // leaks the node it was reading (a flipped mask bit in an internal node is enough). Its format version is
    // the one the decompressor reads.
    void walkBloscBlock(uint64_t length, uint64_t largestUncompressed = UINT64_MAX,
                        std::optional<uint64_t> exactUncompressed = std::nullopt) {
        constexpr uint64_t kHeader = 16;
        if (length < kHeader) throw WalkEnd{impossible()};
        unsigned char header[kHeader];
        file_.readInto(header, kHeader);
        // The decompressor reads its own format version only (a block of no bytes it does not read); OpenVDB's
        // refusal of any other, inside a tree's topology, leaks the node it was reading.
        const bool holdsBytes = exactUncompressed ? *exactUncompressed > 0 : largestUncompressed > 0;
        if (holdsBytes && header[0] != BLOSC_VERSION_FORMAT)
            throw WalkEnd{"grid " + std::to_string(grid_) + " holds a compressed block of an unknown format"};
        uint32_t uncompressedBytes = 0;
        uint32_t blockBytes = 0;
        std::memcpy(&uncompressedBytes, header + 4, sizeof uncompressedBytes);
        std::memcpy(&blockBytes, header + 12, sizeof blockBytes);
        if (blockBytes > length || uncompressedBytes > largestUncompressed ||
            (exactUncompressed && uncompressedBytes != *exactUncompressed))
            throw WalkEnd{impossible()};
        file_.skip(length - kHeader);
    }

    void walkTransform() {
        const std::string type = file_.readString();
        if (version_ >= openvdb::OPENVDB_FILE_VERSION_NEW_TRANSFORM) {
            walkMap(type, 0);
            return;
        }
        // An index box, the frustum's taper and depth, and four matrices; OpenVDB refuses any other type.
        constexpr uint64_t kBox = 6 * sizeof(int32_t), kMatrices = 4 * 16 * sizeof(double);
        if (type == "LinearTransform") {
            file_.skip(kBox + kMatrices);
        } else if (type == "FrustumTransform") {
            file_.skip(kBox + 2 * sizeof(double) + kMatrices);
        } else {
            throw WalkEnd{};
        }
    }

    void walkMap(const std::string& type, int depth) {
        if (const std::optional<uint64_t> bytes = mapBytes(type)) {
            file_.skip(*bytes);
            return;
        }
        // OpenVDB refuses a map it has not registered before it reads the map's values.
        if (!openvdb::math::MapRegistry::isRegistered(type)) throw WalkEnd{};
        if (type != "NonlinearFrustumMap") throw WalkEnd{gridProblem("a transform of a kind the walk does not read")};
        // A frustum's second map may be a frustum again: OpenVDB reads the nest by recursion.
        if (depth >= kDeepestFrustum)
            throw WalkEnd{gridProblem("a transform of frustums nested more than " + std::to_string(kDeepestFrustum) +
                                      " deep")};
        // The box (of integers before 221), the taper and the depth.
        const bool integerBox = version_ < openvdb::OPENVDB_FILE_VERSION_FLOAT_FRUSTUM_BBOX;
        file_.skip((integerBox ? 6 * sizeof(int32_t) : 6 * sizeof(double)) + 2 * sizeof(double));
        walkMap(file_.readString(), depth + 1);
    }

    // The tree's topology; the count of its leaves, whose buffers follow.
    uint64_t walkTopology() {
        file_.skip(sizeof(int32_t));  // the buffer count
        if (version_ < openvdb::OPENVDB_FILE_VERSION_ROOTNODE_MAP) return walkDenseRootTopology();
        file_.skip(values_.size);  // the background
        const uint32_t tiles = file_.read<uint32_t>();
        const uint32_t children = file_.read<uint32_t>();
        // Each tile: its origin, its value and its active flag, a bool that OpenVDB reads as one: any byte but 0
        // or 1 is no bool.
        const uint64_t tileBytes = 3 * sizeof(int32_t) + values_.size + 1;
        file_.need(uint64_t(tiles) * tileBytes);
        for (uint32_t i = 0; i < tiles; ++i) {
            file_.skip(tileBytes - 1);
            if (file_.read<uint8_t>() > 1) throw WalkEnd{gridProblem("a tile whose active flag is no bool")};
        }
        // A child replaces whatever the table held at its origin, and the buffers follow the table.
        std::map<std::array<int32_t, 3>, uint64_t> leavesByOrigin;
        for (uint32_t i = 0; i < children; ++i) {
            std::array<int32_t, 3> origin;
            file_.readInto(origin.data(), sizeof origin);
            leavesByOrigin[origin] = walkInternalTopology(0);
        }
        uint64_t leaves = 0;
        for (const auto& entry : leavesByOrigin) leaves += entry.second;
        return leaves;
    }

    // The root of versions before 213: outside and inside backgrounds, an index range, and a table over it of
    // a power of two entries per axis, each a child's topology or a raw tile value, with a child and a value
    // mask of 32-bit words ahead. Entry origins follow from the range; OpenVDB's tables never held one outside
    // the 32-bit index space, and one there would wrap onto another entry.
    uint64_t walkDenseRootTopology() {
        file_.skip(2 * values_.size);
        std::array<int32_t, 3> rangeMin, rangeMax;
        file_.readInto(rangeMin.data(), sizeof rangeMin);
        file_.readInto(rangeMax.data(), sizeof rangeMax);
        constexpr int kChildBits = 5 + 4 + 3;
        std::array<int64_t, 3> offset;
        std::array<uint32_t, 3> axisBits;
        for (int axis = 0; axis < 3; ++axis) {
            offset[axis] = rangeMin[axis] >> kChildBits;
            const int64_t span = int64_t(rangeMax[axis] >> kChildBits) - offset[axis];
            if (span < 0) throw WalkEnd{outsideIndexSpace()};
            // OpenVDB's highest set bit, 0 for no bit.
            axisBits[axis] = 1 + (span == 0 ? 0 : uint32_t(31 - std::countl_zero(uint32_t(span))));
        }
        // OpenVDB offsets the last axis by the second one's offset.
        for (int axis = 0; axis < 3; ++axis) {
            const int64_t lowest = offset[axis == 2 ? 1 : axis];
            const int64_t highest = lowest + (int64_t(1) << axisBits[axis]) - 1;
            if (highest * (int64_t(1) << kChildBits) > INT32_MAX) throw WalkEnd{outsideIndexSpace()};
        }
        const uint32_t tableBits = axisBits[0] + axisBits[1] + axisBits[2];
        // Each entry takes at least a value's bytes.
        if (tableBits >= 32 || (uint64_t(1) << tableBits) > file_.left() / values_.size) throw WalkEnd{kEndsInside};
        const uint64_t entries = uint64_t(1) << tableBits;
        const uint64_t maskBytes = ((entries + 31) / 32) * sizeof(uint32_t);
        std::vector<uint32_t> childMask(maskBytes / sizeof(uint32_t));
        file_.readInto(childMask.data(), maskBytes);
        file_.skip(maskBytes);  // the value mask
        uint64_t leaves = 0;
        for (uint64_t i = 0; i < entries; ++i) {
            if (childMask[i / 32] & (uint32_t(1) << (i % 32))) {
                leaves += walkInternalTopology(0);
            } else {
                file_.skip(values_.size);
            }
        }
        return leaves;
    }

    // The topology of an internal node of level 0 (log2 dimension 5) or 1 (4); the count of its leaves.
    uint64_t walkInternalTopology(int level) {
        const int log2Dim = level == 0 ? 5 : 4;
        const uint64_t valueCount = uint64_t(1) << (3 * log2Dim);
        const uint64_t maskBytes = valueCount / 8;
        MaskWords& childMask = childMasks_[level];
        MaskWords& valueMask = valueMasks_[level];
        file_.readInto(childMask.data(), maskBytes);
        file_.readInto(valueMask.data(), maskBytes);
        const uint64_t children = activeCount(childMask, maskBytes);
        if (version_ < openvdb::OPENVDB_FILE_VERSION_INTERNALNODE_COMPRESSION) {
            // Each slot in turn: its child's topology or its raw value.
            uint64_t leaves = 0;
            for (uint64_t slot = 0; slot < valueCount; ++slot) {
                if (childMasks_[level][slot / 64] & (uint64_t(1) << (slot % 64))) {
                    leaves += walkChild(level);
                } else {
                    file_.skip(values_.size);
                }
            }
            return leaves;
        }
        if (version_ < openvdb::OPENVDB_FILE_VERSION_NODE_MASK_COMPRESSION) {
            walkCompressedValues(valueCount - children, 0, maskBytes);
        } else {
            walkCompressedValues(valueCount, activeCount(valueMask, maskBytes), maskBytes);
        }
        uint64_t leaves = 0;
        for (uint64_t i = 0; i < children; ++i) leaves += walkChild(level);
        return leaves;
    }

    // A child of an internal node: a node of the next level, or a leaf, whose topology is its value mask.
    uint64_t walkChild(int level) {
        if (level == 0) return walkInternalTopology(1);
        file_.skip(kLeafMaskBytes);
        return 1;
    }

    void walkBuffers(uint64_t leaves) {
        for (uint64_t i = 0; i < leaves; ++i) walkLeafBuffer();
    }

    void walkLeafBuffer() {
        using openvdb::OPENVDB_FILE_VERSION_NODE_MASK_COMPRESSION;
        constexpr uint64_t kOrigin = 3 * sizeof(int32_t);
        switch (values_.leaf) {
            case TreeValues::Leaf::Bool:
                file_.skip(kLeafMaskBytes + kOrigin);
                if (version_ >= openvdb::OPENVDB_FILE_VERSION_BOOL_LEAF_OPTIMIZATION) {
                    file_.skip(kLeafMaskBytes);
                    return;
                }
                // Before, a byte per value as a zip chunk, and the discarded buffers after it.
                {
                    const int8_t buffers = file_.read<int8_t>();
                    walkChunk(kLeafValues, false);
                    walkExtraBuffers(buffers, kLeafValues, true);
                }
                return;
            case TreeValues::Leaf::Mask: file_.skip(kLeafMaskBytes + kOrigin); return;
            case TreeValues::Leaf::Values:
            case TreeValues::Leaf::Indices: break;
        }
        MaskWords& mask = valueMasks_[2];
        file_.readInto(mask.data(), kLeafMaskBytes);
        if (version_ < OPENVDB_FILE_VERSION_NODE_MASK_COMPRESSION) {
            file_.skip(kOrigin);
            const int8_t buffers = file_.read<int8_t>();
            walkCompressedValues(kLeafValues, 0, kLeafMaskBytes);
            // The discarded ones, zipped when the file is.
            const bool zipped = (compression_ & openvdb::io::COMPRESS_ZIP) != 0;
            const uint64_t valueBytes = half_ && values_.halfSize != values_.size ? values_.halfSize : values_.size;
            walkExtraBuffers(buffers, kLeafValues * valueBytes, zipped);
        } else {
            walkCompressedValues(kLeafValues, activeCount(mask, kLeafMaskBytes), kLeafMaskBytes);
        }
        if (values_.leaf == TreeValues::Leaf::Indices) {
            // The point indices: a count, then that many.
            const uint64_t count = file_.read<uint64_t>();
            if (count > file_.left() / values_.size) throw WalkEnd{kEndsInside};
            file_.skip(count * values_.size);
        }
    }

    // The buffers after the first of an older leaf that records `count` of them, each of `bytes` values as raw
    // bytes or a chunk.
    void walkExtraBuffers(int8_t count, uint64_t bytes, bool chunked) {
        for (int i = 1; i < count; ++i) {
            if (chunked) {
                walkChunk(bytes, false);
            } else {
                file_.skip(bytes);
            }
        }
    }

    void walkCompressedValues(uint64_t valueCount, uint64_t activeValues, uint64_t maskBytes) {
        using namespace openvdb::io;
        // Older versions store every value, without the metadata byte.
        int8_t metadata = NO_MASK_AND_ALL_VALS;
        if (version_ >= openvdb::OPENVDB_FILE_VERSION_NODE_MASK_COMPRESSION) metadata = file_.read<int8_t>();
        if (metadata == NO_MASK_AND_ONE_INACTIVE_VAL || metadata == MASK_AND_ONE_INACTIVE_VAL ||
            metadata == MASK_AND_TWO_INACTIVE_VALS)
            file_.skip(values_.size * (metadata == MASK_AND_TWO_INACTIVE_VALS ? 2 : 1));
        if (metadata == MASK_AND_NO_INACTIVE_VALS || metadata == MASK_AND_ONE_INACTIVE_VAL ||
            metadata == MASK_AND_TWO_INACTIVE_VALS)
            file_.skip(maskBytes);  // the selection mask
        const uint64_t count =
            (compression_ & COMPRESS_ACTIVE_MASK) && metadata != NO_MASK_AND_ALL_VALS ? activeValues : valueCount;
        const bool halfValues = half_ && values_.halfSize != values_.size;
        if (halfValues && count == 0) return;  // the half reader reads nothing then
        const uint64_t bytes = count * (halfValues ? values_.halfSize : values_.size);
        if (compression_ & (COMPRESS_BLOSC | COMPRESS_ZIP)) {
            walkChunk(bytes, (compression_ & COMPRESS_BLOSC) != 0);
        } else {
            file_.skip(bytes);
        }
    }

    void walkChunk(uint64_t expectedBytes, bool blosc) {
        const int64_t length = file_.read<int64_t>();
        if (length <= 0) {
            // Stored uncompressed: OpenVDB copies that many bytes into a buffer of the expected size.
            if (length == INT64_MIN || uint64_t(-length) != expectedBytes) throw WalkEnd{impossible()};
            file_.skip(expectedBytes);
            return;
        }
        file_.need(uint64_t(length));
        if (blosc) {
            walkBloscBlock(uint64_t(length), UINT64_MAX, expectedBytes);
        } else {
            file_.skip(uint64_t(length));
        }
    }
    static uint64_t activeCount(const std::array<uint64_t, 512>& mask, uint64_t maskBytes) {
        uint64_t count = 0;
        for (uint64_t word = 0; word < maskBytes / 8; ++word) count += uint64_t(std::popcount(mask[word]));
        return count;
    }

    static constexpr uint64_t kLeafValues = 512;
    // OpenVDB writes a frustum over an affine map; it reads a nest by recursion, one call per level, and a
    // file of 300,000 levels overflows its stack.
    static constexpr int kDeepestFrustum = 64;
    static constexpr uint64_t kLeafMaskBytes = kLeafValues / 8;
    using MaskWords = std::array<uint64_t, 512>;  // the widest mask, of a level 0 node

    Bytes& file_;
    uint32_t version_ = 0;
    int32_t grid_ = 0;
    uint32_t compression_ = 0;
    TreeValues values_;
    bool half_ = false;
    std::array<MaskWords, 3> childMasks_{};  // per level; the leaves' entry is unused
    std::array<MaskWords, 3> valueMasks_{};
};

}  // namespace

std::optional<std::string> vdbGridDataProblem(std::istream& in, uint64_t size) {
    if (!in || in.tellg() < 0) return std::nullopt;
    Bytes file(in, size);
    std::optional<std::string> problem;
    try {
        GridWalk(file).walkFile();
    } catch (const WalkEnd& end) {
        problem = end.problem;
    } catch (const std::exception&) {
        // A registry lookup that fails: OpenVDB's reader meets the same and reports it.
    }
    file.rewind();
    return problem;
}

}  // namespace vdb
