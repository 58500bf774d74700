// The import settings of a VDB file: the repair of the grid names against the file's grids, what is written back
// to the resource, the channel count and the lookup of grids by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VdbTestFiles.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace Veltra;
using openvdb::Coord;
using testsupport::LogCapture;
using vdbtest::floatGrid;
using vdbtest::ImportFixture;
using vdbtest::intGrid;
using vdbtest::vec3Grid;
using vdbtest::VolumeResource;

// The settings are those before the import, the remaining members what it should leave behind. An
// empty name means that the setting found no grid, and settings naming the same grid count as one
// channel.
struct RepairCase {
    const char* label;
    openvdb::GridPtrVec grids;
    VolumeResource settings;
    // Expected settings afterwards: absorption, scattering, emission, velocity, x, y, z, motion blur.
    std::vector<std::string> names;
    bool motionBlur;
    int channels;
};

// The grids are built anew at each call, so cases that use this set do not share grid objects.
openvdb::GridPtrVec smokeGrids() {
    return {floatGrid("density", {{Coord(0, 0, 0), 0.5f}}), floatGrid("temperature", {{Coord(0, 0, 0), 300.0f}}),
            vec3Grid("v", {{Coord(0, 0, 0), openvdb::Vec3s(1, 2, 3)}})};
}

TEST(ImportSettings, RepairsTheNamesAgainstTheFileAndCountsTheChannels) {
    // A name without a usable grid is replaced by the first grid of the right type in file order:
    // "nothing" becomes "a", and velocity becomes "vel" rather than "other". The components stand
    // or fall together: without "vz" all three are cleared, with all present the unused velocity
    // name "missing" is left as it is. Velocity adds 3 channels, but only with motion blur on;
    // switched off, "v" stays in the settings and the smoke file counts 2. Without any velocity
    // grid the flag itself is turned off.
    const RepairCase cases[] = {
        {"smoke file, default settings", smokeGrids(), VolumeResource(),
         {"density", "density", "temperature", "v", "", "", ""}, true, 5},
        {"only a density grid", {floatGrid("density")}, VolumeResource(),
         {"density", "density", "density", "", "", "", ""}, false, 1},
        {"only a velocity grid", {vec3Grid("v")}, VolumeResource(), {"", "", "", "v", "", "", ""}, true, 3},
        {"only integer grids", {intGrid("mask"), intGrid("id")}, VolumeResource(), {"", "", "", "", "", "", ""},
         false, 0},
        {"component z missing",
         {floatGrid("density"), floatGrid("vx"), floatGrid("vy"), vec3Grid("vel"), vec3Grid("other")},
         VolumeResource()
             .set(A_VOLUME_VELOCITY_ID_X, std::string("vx"))
             .set(A_VOLUME_VELOCITY_ID_Y, std::string("vy"))
             .set(A_VOLUME_VELOCITY_ID_Z, std::string("vz")),
         {"density", "density", "density", "vel", "", "", ""}, true, 4},
        {"all components present",
         {floatGrid("density"), floatGrid("vx"), floatGrid("vy"), floatGrid("vz"), vec3Grid("vel")},
         VolumeResource()
             .set(A_VOLUME_VELOCITY_ID_X, std::string("vx"))
             .set(A_VOLUME_VELOCITY_ID_Y, std::string("vy"))
             .set(A_VOLUME_VELOCITY_ID_Z, std::string("vz"))
             .set(A_VOLUME_VELOCITY_ID, std::string("missing")),
         {"density", "density", "density", "missing", "vx", "vy", "vz"}, true, 4},
        {"a Vec3s grid named like absorption", {vec3Grid("density"), floatGrid("smoke")}, VolumeResource(),
         {"smoke", "smoke", "smoke", "density", "", "", ""}, true, 4},
        {"motion blur off", smokeGrids(), VolumeResource().set(A_VOLUME_MOTION_BLUR_ENABLED, false),
         {"density", "density", "temperature", "v", "", "", ""}, false, 2},
        {"two settings of one grid, one missing", {floatGrid("a"), floatGrid("b")},
         VolumeResource()
             .set(A_VOLUME_ABSORPTION_ID, std::string("b"))
             .set(A_VOLUME_SCATTER_ID, std::string("b"))
             .set(A_VOLUME_EMISSION_ID, std::string("nothing")),
         {"b", "b", "a", "", "", "", ""}, false, 2},
    };
    // This order has to match that of the expected names, because the loop pairs the two by index.
    const AttributeId ids[] = {A_VOLUME_ABSORPTION_ID, A_VOLUME_SCATTER_ID,    A_VOLUME_EMISSION_ID,
                               A_VOLUME_VELOCITY_ID,   A_VOLUME_VELOCITY_ID_X, A_VOLUME_VELOCITY_ID_Y,
                               A_VOLUME_VELOCITY_ID_Z};
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The names are repaired while the fixture is constructed, so the capture has to exist
        // before it.
        LogCapture log;
        ImportFixture f(c.grids, c.settings);
        for (size_t i = 0; i < std::size(ids); ++i) {
            EXPECT_EQ(f.resource.text(ids[i]), c.names[i]) << "setting " << i;
            // The importer's working settings and the resource must agree, so the repaired name is
            // checked in both.
            EXPECT_EQ(std::string(f.importer.workingSettings().attribute(ids[i]).getString()), c.names[i]);
        }
        EXPECT_EQ(f.resource.flag(A_VOLUME_MOTION_BLUR_ENABLED), c.motionBlur);
        EXPECT_EQ(f.importer.channelCount(), c.channels);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        // Grids of unsupported types stay in the importer's list too; the case with two integer
        // grids expects 2 here and 0 channels.
        EXPECT_EQ(f.importer.grids()->size(), c.grids.size());
        // Offsets are assigned by the assembly, which has not run, so all of them are still -1.
        for (const int32_t offset : f.importer.channelOffsets()) EXPECT_EQ(offset, -1);
    }
}

TEST(ImportSettings, AResourceNeedingNoRepairStaysClean) {
    // Velocity is named explicitly and the default names find density and temperature, so the
    // repair has nothing to write back.
    ImportFixture clean(smokeGrids(), VolumeResource().set(A_VOLUME_VELOCITY_ID, std::string("v")));
    EXPECT_FALSE(clean.resource.attributes.dirty());
    EXPECT_FALSE(clean.resource.attributes.attribute(A_VOLUME_VELOCITY_ID).changed());

    // Without a temperature grid emission is rewritten to "density". Absorption already has that
    // name and must stay unmarked, so changes are tracked per attribute and not for the resource
    // as a whole.
    ImportFixture repaired({floatGrid("density")});
    EXPECT_TRUE(repaired.resource.attributes.dirty());
    EXPECT_TRUE(repaired.resource.attributes.attribute(A_VOLUME_EMISSION_ID).changed());
    EXPECT_FALSE(repaired.resource.attributes.attribute(A_VOLUME_ABSORPTION_ID).changed());
}

TEST(ImportSettings, AGridOfAnotherTypeIsReportedAtEveryLookupOfItsName) {
    LogCapture log;
    const std::string line = "grid 'density' exists, but is not float or float3 grid";
    // The integer grid comes first in the file, and a lookup by name ends at it even though a
    // float grid of the same name follows. The fallback searches by type instead, which is how
    // "density" remains the resulting name.
    ImportFixture f({intGrid("density"), floatGrid("density", {{Coord(1, 1, 1), 1.0f}}), floatGrid("temperature")});
    // Absorption and scattering looked the name up; the fallback found the float grid of the same name.
    EXPECT_EQ(log.count(line), 2);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(f.resource.text(A_VOLUME_ABSORPTION_ID), "density");
    EXPECT_EQ(f.resource.text(A_VOLUME_SCATTER_ID), "density");
    EXPECT_EQ(f.resource.text(A_VOLUME_EMISSION_ID), "temperature");
    EXPECT_EQ(f.importer.channelCount(), 2);
    // Counting the channels must not look the names up again, or the line would appear more often.
    EXPECT_EQ(log.count(line), 2);

    // A direct lookup still meets the integer grid first, so it returns null and logs a third
    // line. An unknown name also returns null but logs nothing, which the final total of 3
    // confirms.
    EXPECT_EQ(f.importer.findGrid("density"), nullptr);
    EXPECT_EQ(log.count(line), 3);
    EXPECT_EQ(f.importer.findGrid("nothing"), nullptr);
    ASSERT_NE(f.importer.findGrid("temperature"), nullptr);
    EXPECT_EQ(f.importer.findGrid("temperature")->getName(), "temperature");
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST(ImportSettings, NamesFromTheFileAreLoggedWithControlCharactersEscaped) {
    LogCapture log;
    // The raw name, with its newline and control byte, has to match the setting for the grid to be
    // found and reported. Escaping applies to the log text only and keeps the message on one line.
    // Scattering uses its default name, so the line appears once.
    ImportFixture f({intGrid("bad\nname\x01"), floatGrid("density")},
                    VolumeResource().set(A_VOLUME_ABSORPTION_ID, std::string("bad\nname\x01")));
    EXPECT_EQ(log.count("grid 'bad\\nname\\x01' exists, but is not float or float3 grid"), 1);
    EXPECT_EQ(f.resource.text(A_VOLUME_ABSORPTION_ID), "density");
}

TEST(ImportSettings, NamesCompareAsWholeCaseSensitiveTexts) {
    // The near matches come first in the file, so a comparison that ignored case or trailing
    // spaces would stop at "Density" or "density " rather than reach the third grid.
    ImportFixture f({floatGrid("Density"), floatGrid("density "), floatGrid("density")},
                    VolumeResource().set(A_VOLUME_EMISSION_ID, std::string("")));
    EXPECT_EQ(f.resource.text(A_VOLUME_ABSORPTION_ID), "density");
    // An empty setting is looked up like any name and falls back to the first float grid.
    EXPECT_EQ(f.resource.text(A_VOLUME_EMISSION_ID), "Density");
    // Absorption and scattering share "density" while emission has "Density", which counts as a
    // different grid and needs a second channel.
    EXPECT_EQ(f.importer.channelCount(), 2);
}

}  // namespace
