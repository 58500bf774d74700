// Test support of the walk over older format versions: a file of one float grid (named "density", one active
// voxel of 0.75 at (1, 2, 3) in a leaf at the origin, an identity transform) written byte by byte in the layout
// of a given format version, since OpenVDB itself writes only its current one. Values are stored as chunks that
// hold their bytes uncompressed, or raw where the file's compression is none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vdbtest {

class ByteWriter {
public:
    template <typename T>
    void put(T value) {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void putString(const std::string& text) {
        put(uint32_t(text.size()));
        bytes_ += text;
    }
    void putZeros(size_t count) { bytes_.append(count, '\0'); }
    void putBytes(const std::string& bytes) { bytes_ += bytes; }
    size_t size() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

struct OlderVdbFile {
    std::string bytes;
    size_t leafChunkLength = 0;  // where the leaf values' chunk length is; 0 when they are stored raw
    size_t transformType = 0;    // where the transform's type string starts
    size_t transformEnd = 0;     // where the transform ends
    size_t rootRange = 0;        // where a dense root's index range starts (versions before 213)
};

// `version` below 211 is written as three numbers (210 as 2, 1, 0); `zip` is the compression flag of versions
// 220 and 221 (before them a file is always zipped).
inline OlderVdbFile olderVdbFile(uint32_t version, bool zip = true) {
    ByteWriter out;
    OlderVdbFile file;
    const bool chunked = version < 220 || zip;
    out.put(int64_t(0x56444220));  // the magic number
    if (version < 211) {
        for (uint32_t part : {version / 100, version / 10 % 10, version % 10}) out.put(part);
    } else {
        out.put(version);
        out.put(uint64_t(0));  // the library version
    }
    if (version >= 212) out.put(char(0));  // no grid positions
    if (version >= 220) out.put(char(zip ? 1 : 0));
    if (version >= 218) {
        out.putBytes("0123abcd-0123-4567-89ab-0123456789ab");
    } else {
        out.putZeros(16);
    }
    out.put(int32_t(0));  // no file metadata
    out.put(int32_t(1));  // one grid
    out.putString("density");
    out.putString("Tree_float_5_4_3");
    if (version >= 216) out.putString("");  // no instance parent
    out.putZeros(3 * sizeof(int64_t));
    out.put(int32_t(1));  // the grid's metadata: its name
    out.putString("name");
    out.putString("string");
    out.putString("density");

    const auto identity = [&out] {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) out.put(double(row == column ? 1 : 0));
    };
    const auto transform = [&] {
        file.transformType = out.size();
        if (version >= 219) {
            out.putString("AffineMap");
            identity();
        } else {
            out.putString("LinearTransform");
            out.putZeros(6 * sizeof(int32_t));
            for (int matrix = 0; matrix < 4; ++matrix) identity();
        }
        file.transformEnd = out.size();
    };
    // An internal node with its first slot's child and zero values elsewhere.
    const auto internalNode = [&](int log2Dim, const auto& child) {
        const size_t slots = size_t(1) << (3 * log2Dim);
        std::string childMask(slots / 8, '\0');
        childMask[0] = 1;
        out.putBytes(childMask);
        out.putZeros(slots / 8);  // the value mask
        if (version < 214) {
            child();
            out.putZeros((slots - 1) * sizeof(float));
            return;
        }
        if (chunked) out.put(-int64_t((slots - 1) * sizeof(float)));
        out.putZeros((slots - 1) * sizeof(float));
        child();
    };
    constexpr int kVoxel = (1 << 6) | (2 << 3) | 3;  // (1, 2, 3) in the leaf
    std::string leafMask(64, '\0');
    leafMask[kVoxel / 8] = char(1 << (kVoxel % 8));
    const auto topology = [&] {
        out.put(int32_t(1));  // the buffer count
        if (version < 213) {
            out.put(0.0f);  // outside and inside backgrounds
            out.put(0.0f);
            file.rootRange = out.size();
            out.putZeros(6 * sizeof(int32_t));  // the range (0, 0, 0) to (0, 0, 0): two entries per axis
            out.put(uint32_t(1));               // the child mask: entry 0
            out.put(uint32_t(0));               // the value mask
        } else {
            out.put(0.0f);         // the background
            out.put(uint32_t(0));  // tiles
            out.put(uint32_t(1));  // children
            out.putZeros(3 * sizeof(int32_t));
        }
        internalNode(5, [&] { internalNode(4, [&] { out.putBytes(leafMask); }); });
        if (version < 213) out.putZeros(7 * sizeof(float));  // the other entries' values
    };
    const auto buffers = [&] {
        out.putBytes(leafMask);
        out.putZeros(3 * sizeof(int32_t));  // the origin
        out.put(int8_t(1));                 // one buffer
        std::vector<float> values(512, 0.0f);
        values[kVoxel] = 0.75f;
        if (chunked) {
            file.leafChunkLength = out.size();
            out.put(-int64_t(values.size() * sizeof(float)));
        }
        out.putBytes(std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float)));
    };
    // Before instances, the transform came between the topology and the buffers.
    if (version >= 216) {
        transform();
        topology();
    } else {
        topology();
        transform();
    }
    buffers();
    file.bytes = out.bytes();
    return file;
}

}  // namespace vdbtest
