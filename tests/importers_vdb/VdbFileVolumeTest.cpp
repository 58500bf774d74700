// The OpenVDB volume file resource end to end: files on disk and inside a packaged scene, the volume loader's
// dispatch, reuse and embedded volumes, and the failure table of a load (missing, truncated and damaged files,
// missing package entries) with its exact log lines and untouched volume data.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "VolumeFiles.h"
#include "foundation/FileData.h"
#include "nodetypes/services/FileLoaders.h"
#include "package/TarqPackage.h"
#include "testsupport/LogCapture.h"
#include "testsupport/PeakMemory.h"
#include "testsupport/TempDir.h"

namespace {

using namespace Veltra;
using openvdb::Coord;
using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::writeFileBytes;
using vdbtest::VolumeData;

const vdbtest::VolumeImportInstalled installed;

PackagedFileName onDisk(const std::filesystem::path& path) {
    return PackagedFileName(FileName(path.string()), FileName());
}

// Loads a damaged file's bytes and checks that the load is refused with exactly the one line given.
void expectLoadRefusedWith(const std::filesystem::path& file, const std::string& bytes, const std::string& line) {
    writeFileBytes(file, bytes);
    vdb::VdbFileVolume volume(onDisk(file), "");
    LogCapture log;
    volume.load(nullptr, nullptr);
    ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.lines()[0], line);
    EXPECT_FALSE(volume.isValid());
}

struct Progress {
    std::vector<int> calls;
    static bool record(void* context, int percentage) {
        static_cast<Progress*>(context)->calls.push_back(percentage);
        return false;  // a cancel request does not stop the load
    }
};

TEST(VdbFileVolume, LoadsAFileAndCallsTheProgressOnceWithoutAFraction) {
    TempDir dir;
    writeFileBytes(dir / "smoke.vdb", vdbtest::vdbBytes(vdbtest::smokeGrids()));
    vdb::VdbFileVolume volume(onDisk(dir / "smoke.vdb"), "");
    Progress progress;
    LogCapture log;
    volume.load(&Progress::record, &progress);
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(progress.calls, std::vector<int>{-1});
    EXPECT_TRUE(volume.isValid());
    EXPECT_EQ(VolumeData::of(*volume.settings()).offsets, (std::vector<int>{0, 0, 1, 2, 3, 4}));
}

TEST(VdbFileVolume, FailedLoadsLogOneLineAndKeepTheVolumeData) {
    TempDir dir;
    const std::string good = vdbtest::vdbBytes(
        {vdbtest::floatGrid("density", {{Coord(0, 0, 0), 1.0f}, {Coord(30, 2, 9), 2.0f}})});
    writeFileBytes(dir / "truncated.vdb", good.substr(0, good.size() / 2));
    writeFileBytes(dir / "truncated-late.vdb", good.substr(0, good.size() * 3 / 4));
    writeFileBytes(dir / "one-short.vdb", good.substr(0, good.size() - 1));
    writeFileBytes(dir / "header.vdb", good.substr(0, 12));
    std::string flipped = good;
    flipped[flipped.size() - 40] = char(flipped[flipped.size() - 40] ^ 0x5A);
    writeFileBytes(dir / "flipped.vdb", flipped);
    writeFileBytes(dir / "garbage.vdb", std::string(64, '\x7f'));
    // A file with grid positions, cut inside a grid's descriptor and one byte short: refused before OpenVDB
    // reads a length from beyond the end (it would allocate and fill that much first).
    const std::string positioned = vdbtest::vdbFileBytes(
        dir / "positioned.vdb", {vdbtest::floatGrid("density", {{Coord(0, 0, 0), 1.0f}, {Coord(30, 2, 9), 2.0f}})});
    writeFileBytes(dir / "cut-descriptor.vdb", positioned.substr(0, 90));
    writeFileBytes(dir / "cut-short.vdb", positioned.substr(0, positioned.size() - 1));

    struct Case {
        const char* file;
        std::string line;  // the exact line, or its start when prefix is set
        bool prefix;
    };
    const std::string missing = (dir / "missing.vdb").string();
    const Case cases[] = {
        {"missing.vdb", "failed to load " + missing, false},
        // A stream without grid positions, cut inside a leaf's data: OpenVDB would take an uninitialised value as
        // the compressed block's size.
        {"truncated.vdb", "OpenVDB failed to load: the file ends inside its grid data", false},
        {"truncated-late.vdb", "OpenVDB failed to load: the file ends inside its grid data", false},
        {"one-short.vdb", "OpenVDB failed to load: the file ends inside its grid data", false},
        {"header.vdb", "OpenVDB failed to load: the file ends inside its header", false},
        {"cut-descriptor.vdb", "OpenVDB failed to load: the file ends inside the descriptor of grid 0", false},
        {"cut-short.vdb", "OpenVDB failed to load: grid 0 reaches beyond the end of the file", false},
        {"flipped.vdb", "OpenVDB failed to load: ", true},
        {"garbage.vdb", "OpenVDB failed to load: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        vdb::VdbFileVolume volume(onDisk(dir / c.file), "");
        const VolumeData before = VolumeData::of(*volume.settings());
        Progress progress;
        LogCapture log;
        volume.load(&Progress::record, &progress);
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        if (c.prefix) {
            EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
            EXPECT_GT(lines[0].size(), c.line.size());
        } else {
            EXPECT_EQ(lines[0], c.line);
            if (std::string(c.file) == "missing.vdb") {
                EXPECT_TRUE(progress.calls.empty());
            }
        }
        EXPECT_FALSE(volume.isValid());
        EXPECT_EQ(VolumeData::of(*volume.settings()), before);
    }
}

using testsupport::peakResidentKiB;
using testsupport::resetPeakResident;

// The offset of the length field of the file's last data chunk: the last grid's last leaf ends the file with
// its values, 8 bytes of length (negative when stored uncompressed) and that many bytes.
size_t lastChunkLengthOffset(const std::string& bytes) {
    for (size_t offset = bytes.size() - 9; offset > 0; --offset) {
        int64_t length = 0;
        std::memcpy(&length, bytes.data() + offset, sizeof(length));
        const uint64_t magnitude = length < 0 ? uint64_t(-length) : uint64_t(length);
        if (length != 0 && offset + 8 + magnitude == bytes.size()) return offset;
    }
    return 0;
}

// The offset of the size field of the grid metadata's string value `value` (the second place the text is
// stored, after the grid's descriptor names it).
size_t metadataStringSizeOffset(const std::string& bytes, const std::string& value) {
    const size_t first = bytes.find(value);
    const size_t second = first == std::string::npos ? first : bytes.find(value, first + 1);
    return second == std::string::npos ? 0 : second - sizeof(uint32_t);
}

// A length raised far beyond the file (a data chunk's, a string's) or an uncompressed chunk longer than its
// buffer, in a file with grid positions and in a stream without them: the load is refused with one line
// before OpenVDB allocates or copies that much, the peak memory stays near the start.
TEST(VdbFileVolume, ALengthBeyondTheFileIsRefusedBeforeOpenVdbReadsIt) {
    TempDir dir;
    const openvdb::GridPtrVec grids = {vdbtest::floatGrid("density", {{Coord(0, 0, 0), 1.0f}, {Coord(30, 2, 9), 2.0f}})};
    const std::string sources[] = {vdbtest::vdbFileBytes(dir / "positioned.vdb", grids), vdbtest::vdbBytes(grids)};
    // The last data chunk's length field, the size of the grid's name in its metadata (the value of its
    // "name" entry), or the size of that entry's type string (read as a string before its value).
    enum class Field { LastChunk, MetadataValue, MetadataType };
    struct Case {
        const char* what;
        Field field;
        int64_t value;
        const char* line;
        uint32_t version = 0;  // the file's format version, when raised
    };
    const std::string endsInside = "OpenVDB failed to load: the file ends inside its grid data";
    const std::string impossible = "OpenVDB failed to load: grid 0 holds a data chunk of impossible size";
    const Case cases[] = {
        {"chunk of 256 MiB", Field::LastChunk, int64_t(1) << 28, endsInside.c_str()},
        // Without the walk the sanitizer build aborts: OpenVDB asks for the terabyte itself.
        {"chunk of 2^40 bytes", Field::LastChunk, int64_t(1) << 40, endsInside.c_str()},
        {"chunk of 2^63 - 1 bytes", Field::LastChunk, INT64_MAX, endsInside.c_str()},
        // Stored uncompressed: OpenVDB would copy a mebibyte into the leaf's 8 bytes.
        {"uncompressed chunk of 1 MiB", Field::LastChunk, -(int64_t(1) << 20), impossible.c_str()},
        {"uncompressed chunk of -2^63", Field::LastChunk, INT64_MIN, impossible.c_str()},
        // OpenVDB reads a file of a format version newer than its own as its own version, and so the checks.
        {"chunk of 2^40 bytes, format version 225", Field::LastChunk, int64_t(1) << 40, endsInside.c_str(), 225},
        {"chunk of 2^40 bytes, format version 2^28", Field::LastChunk, int64_t(1) << 40, endsInside.c_str(),
         1u << 28},
        {"metadata string of 4 GiB", Field::MetadataValue, 0xFFFFFFF0, endsInside.c_str()},
        // The walk reads this string itself: it must not allocate the claimed 4 GiB before it checks them.
        {"metadata type string of 4 GiB", Field::MetadataType, 0xFFFFFFF0, endsInside.c_str()},
    };
    for (const std::string& source : sources) {
        for (const Case& c : cases) {
            const size_t valueSize = metadataStringSizeOffset(source, "density");
            // The entry reads: name "name", type "string", the value's size and text.
            const size_t typeSize = valueSize > 10 ? valueSize - 10 : 0;
            const size_t field = c.field == Field::LastChunk      ? lastChunkLengthOffset(source)
                                 : c.field == Field::MetadataValue ? valueSize
                                                                   : typeSize;
            ASSERT_GT(field, 0u);
            if (c.field == Field::MetadataType) {
                ASSERT_EQ(source.substr(field, 10), std::string("\x06\0\0\0string", 10));
            }
            SCOPED_TRACE(testing::Message() << c.what << ", field at " << field << " of " << source.size());
            std::string mutated = source;
            if (c.version != 0) std::memcpy(mutated.data() + 8, &c.version, sizeof(c.version));
            if (c.field == Field::LastChunk) {
                std::memcpy(mutated.data() + field, &c.value, sizeof(int64_t));
            } else {
                const auto size = uint32_t(c.value);
                std::memcpy(mutated.data() + field, &size, sizeof(size));
            }
            writeFileBytes(dir / "mutated.vdb", mutated);
            vdb::VdbFileVolume volume(onDisk(dir / "mutated.vdb"), "");
            LogCapture log;
            resetPeakResident();
            const long before = peakResidentKiB();
            volume.load(nullptr, nullptr);
            const long peak = peakResidentKiB();
            ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
            EXPECT_EQ(log.lines()[0], c.line);
            EXPECT_FALSE(volume.isValid());
            if (before > 0 && peak > 0) {
                EXPECT_LT(peak - before, 100L * 1024) << "KiB over the start";
            }
        }
    }
}

// Tiles of 4096^3 voxels that the move to index (0, 0, 0) takes off the leaf lattice (an active voxel at an odd
// place sets the move): every leaf cell their faces cross would become a leaf, 1.57 million per tile, each a brick
// of the voxel grid. More than a voxel grid holds is refused with one line naming the grids, before the fill:
// the old import filled them (minutes and gigabytes under the sanitizers).
TEST(VdbFileVolume, TilesThatWouldFillMoreBricksThanAVoxelGridHoldsAreRefusedBeforeTheFill) {
    TempDir dir;
    const auto rootTile = [](openvdb::FloatGrid& grid, const Coord& origin) {
        vdbtest::addTile(grid, 3, origin, 1.0f, true);
    };
    auto twoTiles = vdbtest::floatGrid("density", {{Coord(-1, -3, -5), 0.5f}});
    rootTile(*twoTiles, Coord(0, 0, 0));
    rootTile(*twoTiles, Coord(8192, 0, 0));
    auto oneTile = vdbtest::floatGrid("density");
    rootTile(*oneTile, Coord(0, 0, 0));
    struct Case {
        const char* file;
        openvdb::GridPtrVec grids;
        std::string rest;  // of the line, after the volume's name
    };
    const Case cases[] = {
        {"two-tiles.vdb", {twoTiles},
         "its grid 'density' would fill 3145732 bricks of 8 x 8 x 8 voxels, more than the 2097151 a voxel grid holds"},
        // Two channels: half the bricks fit.
        {"two-channels.vdb", {oneTile, vdbtest::floatGrid("temperature", {{Coord(-1, -3, -5), 300.0f}})},
         "its grids 'density', 'temperature' would fill 1572866 bricks of 8 x 8 x 8 voxels, more than the 1048575 a "
         "voxel grid holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFileBytes(dir / c.file, vdbtest::vdbBytes(c.grids));
        vdb::VdbFileVolume volume(onDisk(dir / c.file), "");
        const VolumeData before = VolumeData::of(*volume.settings());
        LogCapture log;
        resetPeakResident();
        const long start = peakResidentKiB();
        volume.load(nullptr, nullptr);
        const long peak = peakResidentKiB();
        ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.lines()[0], "volume '" + (dir / c.file).string() + "' is not imported: moved to index (0, 0, "
                                  "0), " + c.rest);
        EXPECT_FALSE(volume.isValid());
        EXPECT_EQ(VolumeData::of(*volume.settings()), before);
        if (start > 0 && peak > 0) {
            EXPECT_LT(peak - start, 100L * 1024) << "KiB over the start";
        }
    }
}

// The grid as OpenVDB streams it with blosc-compressed blocks and active masks.
std::string bloscStreamed(const openvdb::GridBase::Ptr& grid) {
    std::ostringstream streamed;
    {
        openvdb::io::Stream writer(static_cast<std::ostream&>(streamed));
        writer.setCompression(openvdb::io::COMPRESS_BLOSC | openvdb::io::COMPRESS_ACTIVE_MASK);
        writer.write(openvdb::GridPtrVec{grid});
    }
    return streamed.str();
}

// The offsets of the length fields of the file's compressed chunks, in file order: a positive length whose
// bytes start with a compressed block's header recording that same length.
std::vector<size_t> bloscChunkLengthOffsets(const std::string& bytes) {
    std::vector<size_t> offsets;
    for (size_t offset = 0; offset + 8 + 16 <= bytes.size(); ++offset) {
        int64_t length = 0;
        uint32_t blockBytes = 0;
        std::memcpy(&length, bytes.data() + offset, sizeof(length));
        std::memcpy(&blockBytes, bytes.data() + offset + 8 + 12, sizeof(blockBytes));
        if (length >= 16 && uint64_t(length) == blockBytes && offset + 8 + uint64_t(length) <= bytes.size())
            offsets.push_back(offset);
    }
    return offsets;
}

// A compressed block whose header records more or fewer values than its node's masks count (a flipped mask
// bit does the same): refused with one line before OpenVDB reads it. The first chunk holds the values of an
// internal node without active tiles, read with the tree's topology: OpenVDB's own refusal of a block there
// that claims values also leaks the node it was reading.
TEST(VdbFileVolume, ACompressedBlockThatDisagreesWithItsNodeIsRefused) {
    using namespace openvdb;
    auto grid = vdbtest::floatGrid("density", {{Coord(0, 0, 0), 1.0f}, {Coord(30, 2, 9), 2.0f}});
    const std::string source = bloscStreamed(grid);
    const std::vector<size_t> chunks = bloscChunkLengthOffsets(source);
    ASSERT_GE(chunks.size(), 2u);
    TempDir dir;
    for (const size_t chunk : {chunks.front(), chunks.back()}) {
        for (const int32_t change : {-4, 4}) {
            SCOPED_TRACE(testing::Message() << "chunk at " << chunk << ", values' size changed by " << change);
            std::string mutated = source;
            uint32_t valueBytes = 0;
            std::memcpy(&valueBytes, mutated.data() + chunk + 8 + 4, sizeof(valueBytes));
            if (int64_t(valueBytes) + change < 0) continue;  // a node without active values holds none
            valueBytes = uint32_t(int64_t(valueBytes) + change);
            std::memcpy(mutated.data() + chunk + 8 + 4, &valueBytes, sizeof(valueBytes));
            expectLoadRefusedWith(dir / "mutated.vdb", mutated,
                                  "OpenVDB failed to load: grid 0 holds a data chunk of impossible size");
        }
    }
}

// A compressed block holding values, of another format version than the decompressor's (a byte changed, or the
// block read one byte off): refused before OpenVDB reads it, which would leak the internal node whose values it
// holds (the active tile's lower node; the first block, of its upper node, holds none).
TEST(VdbFileVolume, ACompressedBlockOfAnUnknownFormatIsRefused) {
    using namespace openvdb;
    auto grid = vdbtest::floatGrid("density", {{Coord(0, 0, 0), 1.0f}, {Coord(30, 2, 9), 2.0f}});
    vdbtest::addTile(*grid, 1, Coord(64, 0, 0), 3.0f, true);
    const std::string source = bloscStreamed(grid);
    const std::vector<size_t> chunks = bloscChunkLengthOffsets(source);
    ASSERT_GE(chunks.size(), 3u);
    TempDir dir;
    for (const size_t chunk : {chunks[1], chunks.back()}) {
        for (const unsigned char version : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << "chunk at " << chunk << ", format version " << int(version));
            std::string mutated = source;
            mutated[chunk + 8] = char(version);
            expectLoadRefusedWith(dir / "mutated.vdb", mutated,
                                  "OpenVDB failed to load: grid 0 holds a compressed block of an unknown format");
        }
    }
}

// Files of older format versions, whose headers and grid descriptors are shorter (before 211 the version is
// three numbers, folded into one; before 222 a grid records no compression, before 216 no instance parent): a
// string of the grid's metadata claiming 4 GiB is refused before OpenVDB allocates it.
TEST(VdbFileVolume, ALengthBeyondTheFileInAnOlderVersionsGridMetadataIsRefused) {
    TempDir dir;
    auto grid = vdbtest::floatGrid("density", {{Coord(0, 0, 0), 1.0f}});
    grid->insertMeta("note", openvdb::StringMetadata("kept"));
    const std::string current = vdbtest::vdbBytes({grid});
    // magic, version, library version, grid-offsets flag, the UUID as text; then no file metadata, one grid,
    // its name and type, an empty instance parent, three positions and the compression.
    constexpr size_t kHeader = 8 + 4 + 8 + 1 + 36;
    const auto u32 = [](uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    const std::string magic = current.substr(0, 8), library = current.substr(12, 8), flag = current.substr(20, 1);
    const std::string uuidText = current.substr(21, 36), rest = current.substr(kHeader);
    constexpr size_t kTypeEnd = 4 + 4 + (4 + 7) + (4 + 16), kInstanceEnd = kTypeEnd + 4;
    constexpr size_t kCompression = kInstanceEnd + 24;
    const std::string noCompression = rest.substr(0, kCompression) + rest.substr(kCompression + 4);
    const std::string noInstance = rest.substr(0, kTypeEnd) + rest.substr(kInstanceEnd, kCompression - kInstanceEnd) +
                                   rest.substr(kCompression + 4);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"version 219", magic + u32(219) + library + flag + uuidText + noCompression},
        {"version 220, with the file's compression flag",
         magic + u32(220) + library + flag + "\x01" + uuidText + noCompression},
        {"version 217, the UUID's 16 bytes",
         magic + u32(217) + library + flag + std::string(16, '\x5a') + noCompression},
        {"version 0.0.0", magic + u32(0) + u32(0) + u32(0) + std::string(16, '\x5a') + noInstance},
        {"version 2.2.2 (222)", magic + u32(2) + u32(2) + u32(2) + library + flag + uuidText + rest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string mutated = c.bytes;
        const size_t sizeField = mutated.find("kept") - 4;
        const uint32_t huge = 0xFFFFFFF0u;
        std::memcpy(mutated.data() + sizeField, &huge, sizeof huge);
        writeFileBytes(dir / "old.vdb", mutated);
        vdb::VdbFileVolume volume(onDisk(dir / "old.vdb"), "");
        LogCapture log;
        resetPeakResident();
        const long before = peakResidentKiB();
        volume.load(nullptr, nullptr);
        const long peak = peakResidentKiB();
        ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
        EXPECT_EQ(log.lines()[0], "OpenVDB failed to load: the file ends inside its grid data");
        if (before > 0 && peak > 0) {
            EXPECT_LT(peak - before, 100L * 1024) << "KiB over the start";
        }
    }
}

// Every kind of grid OpenVDB writes, with each compression, as half floats and as an instance, in a stream
// and in a file with grid positions: the walk ahead of OpenVDB's reader keeps step with it and refuses none.
TEST(VdbFileVolume, EveryGridKindOpenVdbWritesLoads) {
    using namespace openvdb;
    TempDir dir;
    auto density = vdbtest::floatGrid("density", {{Coord(-3, 0, 2), 0.5f}, {Coord(4, 90, 2), 2.0f}});
    vdbtest::addTile(*density, 1, Coord(64, 64, 64), 3.0f, true);
    auto halfDensity = vdbtest::floatGrid("half", {{Coord(1, 2, 3), 0.25f}, {Coord(-40, 2, 300), 1.5f}});
    halfDensity->setSaveFloatAsHalf(true);
    auto halfVelocity = vdbtest::vec3Grid("halfv", {{Coord(1, 1, 3), Vec3s(1, -2, 3)}});
    halfVelocity->setSaveFloatAsHalf(true);
    auto level = vdbtest::sphereLevelSet("surface", 6.0f);
    auto doubles = DoubleGrid::create(0.5);
    doubles->tree().setValue(Coord(5, 5, 5), 2.0);
    auto longs = Int64Grid::create(0);
    longs->tree().setValue(Coord(-9, 0, 0), 5);
    auto vec3ds = Vec3DGrid::create();
    vec3ds->tree().setValue(Coord(0, 9, 0), Vec3d(1, 2, 3));
    auto vec3is = Vec3IGrid::create();
    vec3is->tree().setValue(Coord(0, 0, 9), Vec3i(1, 2, 3));
    auto bools = BoolGrid::create(false);
    bools->tree().setValue(Coord(3, 3, 3), true);
    auto masks = MaskGrid::create();
    masks->tree().setValueOn(Coord(-3, 3, 3));
    auto frustum = vdbtest::floatGrid("frustum", {{Coord(1, 1, 1), 1.0f}});
    frustum->setTransform(math::Transform::createFrustumTransform(BBoxd(Vec3d(0), Vec3d(10)), 0.5, 2.0, 1.0));
    for (GridBase* named : std::initializer_list<GridBase*>{doubles.get(), longs.get(), vec3ds.get(), vec3is.get(),
                                                             bools.get(), masks.get()})
        named->setName("other");
    const GridPtrVec grids = {density, halfDensity, halfVelocity, level, density->copyGrid(), doubles, longs,
                              vec3ds, vec3is, bools, masks, frustum, vdbtest::intGrid("int")};
    const uint32_t compressions[] = {io::COMPRESS_NONE, io::COMPRESS_ZIP, io::COMPRESS_ACTIVE_MASK,
                                     io::COMPRESS_ZIP | io::COMPRESS_ACTIVE_MASK,
                                     io::COMPRESS_BLOSC | io::COMPRESS_ACTIVE_MASK};
    for (const uint32_t compression : compressions) {
        SCOPED_TRACE(testing::Message() << "compression " << compression);
        std::ostringstream streamed;
        {
            io::Stream writer(static_cast<std::ostream&>(streamed));
            writer.setCompression(compression);
            writer.write(grids);
        }
        {
            io::File file((dir / "positioned.vdb").string());
            file.setCompression(compression);
            file.write(grids);
            file.close();
        }
        writeFileBytes(dir / "streamed.vdb", streamed.str());
        for (const char* name : {"streamed.vdb", "positioned.vdb"}) {
            SCOPED_TRACE(name);
            vdb::VdbFileVolume volume(onDisk(dir / name), "");
            LogCapture log;
            volume.load(nullptr, nullptr);
            EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
            EXPECT_TRUE(volume.isValid());
        }
    }
}

TEST(VdbFileVolume, TheLoaderDispatchesReusesAndMakesEmbeddedVolumes) {
    TempDir dir;
    writeFileBytes(dir / "Cloud.VDB", vdbtest::vdbBytes(vdbtest::smokeGrids()));
    const PackagedFileName name = onDisk(dir / "Cloud.VDB");
    const FileDataRef<FileVolume> volume = loadVolumeFile(name, "", nullptr, true);
    ASSERT_TRUE(volume);
    EXPECT_NE(dynamic_cast<vdb::VdbFileVolume*>(volume.get()), nullptr);
    EXPECT_TRUE(FileData::isRegistered(name, ""));
    EXPECT_EQ(loadVolumeFile(name, "", nullptr, true).get(), volume.get());

    const FileDataRef<FileVolume> embedded = createEmbeddedVolumeFile();
    ASSERT_TRUE(embedded);
    EXPECT_NE(dynamic_cast<vdb::VdbFileVolume*>(embedded.get()), nullptr);
    EXPECT_FALSE(FileData::isRegistered(embedded->name(), ""));

    // A file that does not load is not registered and gives no resource.
    writeFileBytes(dir / "broken.vdb", "not a volume");
    EXPECT_FALSE(loadVolumeFile(onDisk(dir / "broken.vdb"), "", nullptr, true));
    EXPECT_FALSE(FileData::isRegistered(onDisk(dir / "broken.vdb"), ""));
}

TEST(VdbFileVolume, APackagedFileLoadsLikeTheFileOnDisk) {
    TempDir dir;
    const std::string bytes = vdbtest::vdbBytes(vdbtest::smokeGrids());
    writeFileBytes(dir / "smoke.vdb", bytes);
    const FileName packagePath((dir / "scene.tarq").string());
    {
        const RefPtr<TarqPackage> package = TarqPackage::open(packagePath, 1, false);
        ASSERT_TRUE(package);
        ASSERT_TRUE(package->writeFile(FileName("assets/smoke.vdb"), bytes.data(), bytes.size()));
        ASSERT_TRUE(package->close());
    }
    vdb::VdbFileVolume plain(onDisk(dir / "smoke.vdb"), "");
    plain.load(nullptr, nullptr);
    vdb::VdbFileVolume packaged(PackagedFileName(FileName("assets/smoke.vdb"), packagePath), "");
    packaged.load(nullptr, nullptr);
    ASSERT_TRUE(packaged.isValid());
    EXPECT_EQ(VolumeData::of(*packaged.settings()), VolumeData::of(*plain.settings()));

    struct Case {
        PackagedFileName name;
        std::string line;
    };
    const Case cases[] = {
        {PackagedFileName(FileName("assets/none.vdb"), packagePath),
         packagePath.getFullString() + "::assets/none.vdb"},
        {PackagedFileName(FileName("assets/smoke.vdb"), FileName((dir / "none.tarq").string())),
         (dir / "none.tarq").string() + "::assets/smoke.vdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        vdb::VdbFileVolume volume(c.name, "");
        LogCapture log;
        volume.load(nullptr, nullptr);
        EXPECT_EQ(log.count("failed to load " + c.line), 1) << ::testing::PrintToString(log.lines());
        EXPECT_FALSE(volume.isValid());
    }
}

}  // namespace
