// The export of a volume resource's voxel grid as an OpenVDB stream: the grids, names, classes, metadata,
// transforms and voxels OpenVDB reads back, the velocity as one vector grid or three component grids, what is
// refused (no channel, no voxels, no nodes, another top-level size, offsets outside the voxel), and the round
// trip import, export, import.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "VolumeFiles.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace Veltra;
using openvdb::Coord;
using testsupport::LogCapture;
using vdbtest::VdbStream;
using vdbtest::VolumeData;

// NaN never compares equal to itself, so the voxel that holds it is checked with std::isnan, not
// with EXPECT_EQ.
const float kQuietNaN = std::numeric_limits<float>::quiet_NaN();

// A volume imported from these grids, ready to be saved.
struct Imported {
    // The import runs in the body, once both members exist. A failed import is recorded as a test
    // failure, but construction goes on, so the test using this object still runs its own checks.
    explicit Imported(const openvdb::GridPtrVec& grids) : file(grids), volume(PackagedFileName(), "") {
        EXPECT_TRUE(volume.importStream(file.stream()));
    }
    // Returns the volume's own settings by reference: a change made through it, or through the two
    // setters below, is what the next save works from.
    AttributeSet& attributes() { return *volume.settings(); }
    void setString(AttributeId id, const char* text) { attributes().attribute(id).setString(text); }
    void setInt(AttributeId id, int32_t value) { attributes().attribute(id).setInt(value); }
    // The saved stream, read back by OpenVDB; saved tells whether save reported a write.
    openvdb::GridPtrVecPtr saveAndRead(bool& saved, std::string* bytes = nullptr) {
        // Each call writes to a fresh stream, so one Imported can be saved again after its
        // attributes change.
        std::stringstream out;
        saved = volume.save(out, nullptr, nullptr);
        // Copied before the early return, so that a test of a refused save can check that nothing
        // was written.
        if (bytes) *bytes = out.str();
        if (!saved) return nullptr;
        // The false turns delayed loading off: the voxels are read here and don't depend on the
        // local stream, which is gone when this method returns.
        openvdb::io::Stream in(static_cast<std::istream&>(out), false);
        metadata = in.getMetadata();
        return in.getGrids();
    }

    VdbStream file;
    vdb::VdbFileVolume volume;
    // The stream-level metadata of the last save that succeeded; null before that, and left as it
    // was by a refused save.
    openvdb::MetaMap::Ptr metadata;
};

// Gives "name:type" for each grid, such as "v:vec3s", in stream order, so comparing the result
// checks names, value types and order together.
std::vector<std::string> namesOf(const openvdb::GridPtrVec& grids) {
    std::vector<std::string> names;
    for (const auto& grid : grids) names.push_back(grid->getName() + ":" + grid->valueType());
    return names;
}

TEST(VdbExport, TwoChannelsGiveTwoFogVolumesWithTheVolumesTransformAndVoxels) {
    // Of these five voxels three come back active: 0.5, NaN and 2.0. Zero and negative zero come
    // back inactive, while NaN must not be mistaken for an empty voxel.
    const std::vector<std::pair<Coord, float>> density = {{Coord(0, 0, 0), 0.5f}, {Coord(1, 2, 3), kQuietNaN},
                                                          {Coord(2, 0, 0), 0.0f}, {Coord(3, 0, 0), -0.0f},
                                                          {Coord(9, 4, 2), 2.0f}};
    Imported v({vdbtest::floatGrid("density", density),
                vdbtest::floatGrid("temperature", {{Coord(1, 1, 1), 300.0f}, {Coord(9, 4, 2), 7.0f}})});
    // The first two offsets share float 0 of the voxel and the third is float 1; -1 marks an
    // absent velocity component. The export below gives two grids, so the shared channel is
    // written once.
    ASSERT_EQ(VolumeData::of(v.attributes()).offsets, (std::vector<int>{0, 0, 1, -1, -1, -1}));
    Matrix<float> m = Matrix<float>::identity();
    // Scale 0.5 with the translation in the last column: index (1, 2, 3) goes to (0.5 + 6, 1 + 12,
    // 1.5 + 18) = (6.5, 13, 19.5). The fourth row stays that of the identity.
    const float rows[3][4] = {{0.5f, 0, 0, 6}, {0, 0.5f, 0, 12}, {0, 0, 0.5f, 18}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = rows[r][c];
    v.attributes().attribute(A_TRANSFORM).setMatrix(m);

    // Started after the import, so the lines checked below come from the save alone.
    LogCapture log;
    bool saved = false;
    const openvdb::GridPtrVecPtr grids = v.saveAndRead(saved);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
    ASSERT_EQ(namesOf(*grids), (std::vector<std::string>{"density:float", "temperature:float"}));
    EXPECT_EQ(v.metadata->metaCount(), 0u);
    for (const auto& grid : *grids) {
        SCOPED_TRACE(grid->getName());
        EXPECT_EQ(grid->getGridClass(), openvdb::GRID_FOG_VOLUME);
        EXPECT_EQ(grid->metaValue<std::string>("created-by-veltra"), "3.04");
        EXPECT_TRUE(grid->transform().indexToWorld(Coord(0, 0, 0)).eq(openvdb::Vec3d(6, 12, 18)));
        EXPECT_TRUE(grid->transform().indexToWorld(Coord(1, 2, 3)).eq(openvdb::Vec3d(6.5, 13, 19.5)));
    }
    const auto read = openvdb::gridPtrCast<openvdb::FloatGrid>((*grids)[0]);
    const auto accessor = read->getConstAccessor();
    EXPECT_EQ(accessor.getValue(Coord(0, 0, 0)), 0.5f);
    EXPECT_TRUE(accessor.isValueOn(Coord(0, 0, 0)));
    EXPECT_TRUE(std::isnan(accessor.getValue(Coord(1, 2, 3))));
    EXPECT_TRUE(accessor.isValueOn(Coord(1, 2, 3)));
    EXPECT_FALSE(accessor.isValueOn(Coord(2, 0, 0)));
    EXPECT_FALSE(accessor.isValueOn(Coord(3, 0, 0)));
    EXPECT_EQ(read->activeVoxelCount(), 3u);
    EXPECT_EQ(openvdb::gridPtrCast<openvdb::FloatGrid>((*grids)[1])->tree().getValue(Coord(9, 4, 2)), 7.0f);

    // Voxels past the resolution are not written.
    v.attributes().attribute(A_VOLUME_RESOLUTION).setInt3({9, 5, 4});
    // A resolution of 9 in x covers indices 0 to 8, so the voxel at x = 9 drops out and reads as
    // the background 0. The voxels at (0, 0, 0) and (1, 2, 3) still fit 9 x 5 x 4, which leaves
    // two active.
    const openvdb::GridPtrVecPtr clipped = v.saveAndRead(saved);
    ASSERT_TRUE(saved);
    const auto clippedDensity = openvdb::gridPtrCast<openvdb::FloatGrid>((*clipped)[0]);
    EXPECT_FALSE(clippedDensity->tree().isValueOn(Coord(9, 4, 2)));
    EXPECT_EQ(clippedDensity->tree().getValue(Coord(9, 4, 2)), 0.0f);
    EXPECT_EQ(clippedDensity->activeVoxelCount(), 2u);
}

TEST(VdbExport, VelocityAsOneVectorGridOrThreeComponentGrids) {
    Imported v(vdbtest::smokeGrids());
    bool saved = false;
    openvdb::GridPtrVecPtr grids = v.saveAndRead(saved);
    ASSERT_TRUE(saved);
    EXPECT_EQ(namesOf(*grids), (std::vector<std::string>{"density:float", "temperature:float", "v:vec3s"}));
    const auto velocity = openvdb::gridPtrCast<openvdb::Vec3SGrid>((*grids)[2]);
    // The active box starts at (-3, 0, 2): the import moved it to index (0, 0, 0).
    EXPECT_EQ(velocity->tree().getValue(Coord(4, 1, 1)), openvdb::Vec3s(1, -2, 3));

    // The voxel data and offsets stay as imported from here on; the names alone decide between one
    // vector grid, three float grids and no velocity.
    v.setString(A_VOLUME_VELOCITY_ID, "");
    v.setString(A_VOLUME_VELOCITY_ID_X, "vx");
    v.setString(A_VOLUME_VELOCITY_ID_Y, "vy");
    v.setString(A_VOLUME_VELOCITY_ID_Z, "vz");
    grids = v.saveAndRead(saved);
    ASSERT_TRUE(saved);
    EXPECT_EQ(namesOf(*grids), (std::vector<std::string>{"density:float", "temperature:float", "vx:float",
                                                         "vy:float", "vz:float"}));
    // Grid 3 is "vy", so it holds the y part of the vector (1, -2, 3) read at the same voxel
    // above.
    EXPECT_EQ(openvdb::gridPtrCast<openvdb::FloatGrid>((*grids)[3])->tree().getValue(Coord(4, 1, 1)), -2.0f);

    // With one component's name gone the other two are left out as well, yet the save still
    // succeeds with the remaining channels.
    v.setString(A_VOLUME_VELOCITY_ID_Z, "");
    grids = v.saveAndRead(saved);
    ASSERT_TRUE(saved);
    EXPECT_EQ(namesOf(*grids), (std::vector<std::string>{"density:float", "temperature:float"}));
}

TEST(VdbExport, RefusedVolumesWriteNothingAndSayWhy) {
    struct Case {
        const char* label;
        std::function<void(Imported&)> change;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no channel",
         [](Imported& v) {
             // The imported grids hold no velocity, so this leaves no channel at all. That refusal
             // is silent: the expected list of lines is empty.
             for (const AttributeId id : {A_VOLUME_SCATTER_OFFSET, A_VOLUME_ABSORPTION_OFFSET, A_VOLUME_EMISSION_OFFSET})
                 v.setInt(id, -1);
         },
         {}},
        {"no arrays",
         [](Imported& v) {
             // With both arrays gone the message speaks of voxels; the next case keeps the leaves,
             // and the message names the nodes instead.
             v.attributes().attribute(A_VOLUME_LEAVES).setFloatArray(nullptr);
             v.attributes().attribute(A_VOLUME_NODES).setIntArray(nullptr);
         },
         {"Cannot save a volume with no voxels."}},
        {"no nodes", [](Imported& v) { v.attributes().attribute(A_VOLUME_NODES).setIntArray(nullptr); },
         {"Cannot save the volume with no volume nodes."}},
        {"top-level size 4",
         [](Imported& v) {
             // The fifth int is taken from the imported array before that array is replaced; the
             // first three ints carry the wrong top-level size.
             const int header[] = {4, 4, 4, 0, int(v.volume.settings()->attribute(A_VOLUME_NODES).getIntArray()->data()[4])};
             v.attributes().attribute(A_VOLUME_NODES).setIntArray(makeRef<ConstRefArray<int>>(header, 5));
         },
         {"Cannot save a volume with an invalid bounding box."}},
        {"offset past the voxel", [](Imported& v) { v.setInt(A_VOLUME_EMISSION_OFFSET, 5); },
         {"Cannot save the volume: a channel offset lies outside the voxel of 2 floats."}},
        {"velocity x alone", [](Imported& v) { v.setInt(A_VOLUME_VELOCITY_OFFSET_X, 1); },
         {"Cannot save the volume: the velocity offsets are neither all present nor all absent in the voxel of 2 floats."}},
        {"truncated node array",
         [](Imported& v) {
             // The first nine ints are the import's own, so unlike the case before with its size
             // of 4, the top-level size is still the imported one and the refusal has to come from
             // the cut.
             const auto nodes = v.attributes().attribute(A_VOLUME_NODES).getIntArray();
             v.attributes().attribute(A_VOLUME_NODES).setIntArray(makeRef<ConstRefArray<int>>(nodes->data(), 9));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new import for each case keeps one change from leaking into the next. Two channels
        // make a voxel of 2 floats, so 0 and 1 are the offsets inside it: 5 lies outside, and a
        // velocity x of 1 lies inside but lacks its y and z.
        Imported v({vdbtest::floatGrid("density", {{Coord(0, 0, 0), 1.0f}}),
                    vdbtest::floatGrid("temperature", {{Coord(1, 0, 0), 2.0f}})});
        c.change(v);
        LogCapture log;
        // Starts as true, so the check below passes only if save itself reported that nothing was
        // written.
        bool saved = true;
        std::string bytes;
        v.saveAndRead(saved, &bytes);
        EXPECT_FALSE(saved);
        EXPECT_TRUE(bytes.empty()) << bytes.size() << " bytes";
        if (std::string(c.label) == "truncated node array") {
            // The checked rebuild says why.
            EXPECT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
        } else {
            EXPECT_EQ(log.lines(), c.lines);
        }
    }
}

TEST(VdbExport, ImportExportImportKeepsTheVolume) {
    // Non-zero voxels at the corners of the active box, no uniform region of 128 voxels per axis.
    const std::vector<std::pair<Coord, float>> corners = {
        {Coord(-5, -2, 1), 1.0f}, {Coord(140, -2, 1), 2.0f}, {Coord(-5, 9, 1), 3.0f}, {Coord(-5, -2, 20), 4.0f},
        {Coord(140, 9, 20), 5.0f}, {Coord(7, 7, 7), 0.25f}};
    // The joint active box is the density's, (-5, -2, 1) to (140, 9, 20), or 146 x 12 x 20 voxels.
    // Zero voxels are exported as inactive, so a corner holding zero could shrink the box on the
    // second import and change the resolution.
    openvdb::GridPtrVec grids = {vdbtest::floatGrid("density", corners),
                                 vdbtest::floatGrid("temperature", {{Coord(140, 9, 1), 9.0f}}),
                                 vdbtest::vec3Grid("v", {{Coord(0, 0, 5), openvdb::Vec3s(1, 2, 3)}})};
    openvdb::math::Transform::Ptr transform = openvdb::math::Transform::createLinearTransform(0.25);
    // With voxels of 0.25 the box's first corner (-5, -2, 1) lies at (-1.25 + 1, -0.5 + 2, 0.25 +
    // 3) = (-0.25, 1.5, 3.25) in world space, so a lost scale or shift would show in the
    // comparison of the transforms.
    transform->postTranslate(openvdb::Vec3d(1, 2, 3));
    for (auto& grid : grids) grid->setTransform(transform->copy());
    Imported first(grids);
    bool saved = false;
    std::string bytes;
    first.saveAndRead(saved, &bytes);
    ASSERT_TRUE(saved);

    std::istringstream in(bytes);
    openvdb::io::Stream reread(in, false);
    vdb::VdbFileVolume second(PackagedFileName(), "");
    ASSERT_TRUE(second.importStream(reread));
    const VolumeData a = VolumeData::of(first.attributes());
    const VolumeData b = VolumeData::of(*second.settings());
    // The parts are compared one by one first, so a failure points at what differs; the comparison
    // of the whole at the end also takes in the rest, such as the offsets.
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_EQ(a.leaves, b.leaves);
    EXPECT_EQ(a.resolution, b.resolution);
    for (size_t k = 0; k < a.transform.size(); ++k) EXPECT_FLOAT_EQ(a.transform[k], b.transform[k]) << k;
    EXPECT_EQ(a, b);
}

}  // namespace
