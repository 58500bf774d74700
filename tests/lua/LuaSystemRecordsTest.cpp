// The system, memory, device and special-folder records: their keys and values, the megabyte conversion, each
// scene counter under its own key, the documented prototypes, the special folders and that a script's table is
// a snapshot it cannot write back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "LuaHostFixture.h"
#include "lua/host/LuaApiRegistry.h"
#include "lua/host/LuaSystemRecords.h"
#include "lua/modules/LuaMarshalling.h"
#include "services/AppServices.h"
#include "testsupport/TempDir.h"

namespace Veltra::luatest {
namespace {

using testsupport::TempDir;

// Reads a value by its key, as a text; a renamed key shows up in the test that uses it.
std::string text(const LuaProperties& record, const char* name) { return record.property(name).value().toString(); }
int32_t integer(const LuaProperties& record, const char* name) { return record.property(name).value().toInt(); }

TEST(LuaSystemRecordsTest, SystemInfoHoldsTheGivenFactsReadOnly) {
    // In the order of the arguments: version text, version number, system, processor vendor,
    // processor model, clock in MHz and number of cores. The checks below tie each one to its key.
    const LuaSystemInfoProperties info("3.04", 3040000, "Linux 6.1.0 64-bit", "Vendor", "Model 9", 3200, 8);
    EXPECT_EQ(text(info, "veltraVersion"), "3.04");
    EXPECT_EQ(integer(info, "veltraVersionNumber"), 3040000);
    EXPECT_EQ(text(info, "os"), "Linux 6.1.0 64-bit");
    EXPECT_EQ(text(info, "cpuVendor"), "Vendor");
    EXPECT_EQ(text(info, "cpuModel"), "Model 9");
    EXPECT_EQ(integer(info, "cpuClockMHz"), 3200);
    EXPECT_EQ(integer(info, "cpuNbCores"), 8);
    // The seven keys checked above are the whole record; a key added later has to be added here
    // too.
    EXPECT_EQ(info.properties().size(), 7u);
    // Applies to each key, so a new property that is writable, bindable or not a single value
    // fails here under its own name.
    for (const auto& [name, property] : info.properties()) {
        EXPECT_FALSE(property.isWritable()) << name;
        EXPECT_FALSE(property.isBindable()) << name;
        EXPECT_EQ(property.kind(), LuaProperties::Property::SINGLE_VALUE) << name;
    }
}

TEST(LuaSystemRecordsTest, MemoryIsInMegabytesAndEachCounterHasItsOwnKey) {
    LuaMemoryUsageProperties::Counters counters;
    // Six different values, so two counters stored under each other's keys cannot go unnoticed.
    counters.triangles = 11;
    counters.displacedTriangles = 22;
    counters.hairSegments = 33;
    counters.meshes = 44;
    counters.voxels = 55;
    counters.spheres = 66;
    // The sizes are given in bytes, as used, free and total memory. A megabyte is 1,000,000 bytes
    // here: 2,500,000,000 becomes 2500 and 1,500,000 becomes 1.5. Dividing by 1,048,576 would give
    // about 2384.2 for the first. The total does not fit into 32 bits, so the conversion has to
    // start from a 64-bit value.
    const LuaMemoryUsageProperties usage(2500000000ull, 1500000ull, 8000000000ull, counters);
    EXPECT_EQ(usage.property("usedMemory").value().type(), LuaValue::FLOAT);
    EXPECT_FLOAT_EQ(usage.property("usedMemory").value().toFloat(), 2500.0f);
    EXPECT_FLOAT_EQ(usage.property("freeMemory").value().toFloat(), 1.5f);
    EXPECT_FLOAT_EQ(usage.property("totalMemory").value().toFloat(), 8000.0f);
    EXPECT_EQ(integer(usage, "triangleCount"), 11);
    // The keys that scripts see differ from the counter names: displacedTriangles becomes
    // displTriangleCount and hairSegments becomes hairCount.
    EXPECT_EQ(integer(usage, "displTriangleCount"), 22);
    EXPECT_EQ(integer(usage, "hairCount"), 33);
    EXPECT_EQ(integer(usage, "meshCount"), 44);
    EXPECT_EQ(integer(usage, "voxelCount"), 55);
    EXPECT_EQ(integer(usage, "sphereCount"), 66);
    EXPECT_STREQ(usage.property("triangleCount").description(), "The number of triangles on the devices.");
    EXPECT_STREQ(usage.property("displTriangleCount").description(),
                 "The number of displacement triangles on the devices.");
    // Three memory sizes and six counters.
    EXPECT_EQ(usage.properties().size(), 9u);
}

TEST(LuaSystemRecordsTest, DeviceRecordCarriesTheScriptIndex) {
    // The first argument is the index as scripts see it. It is stored unchanged, so a caller has
    // to pass the number it wants the script to get.
    const LuaDeviceProperties device(1, "CPU", 52, true, true, 3);
    EXPECT_EQ(integer(device, "index"), 1);
    EXPECT_EQ(text(device, "name"), "CPU");
    EXPECT_EQ(integer(device, "computeModel"), 52);
    EXPECT_TRUE(device.property("active").value().toBool());
    EXPECT_TRUE(device.property("supported").value().toBool());
    EXPECT_EQ(integer(device, "deviceState"), 3);
}

TEST(LuaSystemRecordsTest, CatalogueDocumentsThePrototypes) {
    const LuaApiRegistry& registry = LuaApiRegistry::instance();
    // Asserted and not just expected, because the next line dereferences the prototype that
    // belongs to this name.
    ASSERT_TRUE(registry.hasProperties("render", "PROPS_RENDER_DEVICE"));
    const LuaProperties& device = *registry.findProperties("render", "PROPS_RENDER_DEVICE").prototype;
    // The prototype holds placeholder values and describes no real device: its index is -1, and it
    // is neither active nor supported.
    EXPECT_EQ(text(device, "name"), "render device");
    EXPECT_EQ(integer(device, "computeModel"), 30);
    EXPECT_FALSE(device.property("active").value().toBool());
    EXPECT_EQ(integer(device, "index"), -1);
    EXPECT_FALSE(device.property("supported").value().toBool());
    EXPECT_EQ(integer(device, "deviceState"), 0);

    // The memory and system prototypes hold zero and empty values, so the catalogue shows the keys
    // and types without figures from the running machine.
    ASSERT_TRUE(registry.hasProperties("render", "PROPS_RENDER_MEM_USAGE"));
    EXPECT_FLOAT_EQ(
        registry.findProperties("render", "PROPS_RENDER_MEM_USAGE").prototype->property("usedMemory").value().toFloat(),
        0.0f);
    ASSERT_TRUE(registry.hasProperties("apiinfo", "PROPS_SYSTEM_INFO"));
    EXPECT_EQ(text(*registry.findProperties("apiinfo", "PROPS_SYSTEM_INFO").prototype, "veltraVersion"), "");
    ASSERT_TRUE(registry.hasProperties("file", "PROPS_SPECIAL_DIRECTORIES"));
    const LuaApiProperties& folders = registry.findProperties("file", "PROPS_SPECIAL_DIRECTORIES");
    EXPECT_EQ(folders.description, "Table with the absolute path's to special directories on the user's system");
    // The catalogue lists the same six folders that the tests below read from a filled record.
    EXPECT_EQ(folders.prototype->properties().size(), 6u);
    EXPECT_EQ(text(*folders.prototype, "userScriptDirectory"), "");
}

class SpecialDirectoriesTest : public LuaHostTest {
protected:
    // Gives the test a preferences node of its own, so that it can change the script folder
    // without touching the one in use before.
    SpecialDirectoriesTest() {
        preferences = root.createNode(NT_LOCAL_APP_PREFS, 0, "", false, true, {0, 0});
        previous = AppServices::setLocalPreferences(preferences);
    }
    // The earlier node goes back while the fixture's own still exists, so the services are not
    // left pointing at a node that goes away with the test.
    ~SpecialDirectoriesTest() override { AppServices::setLocalPreferences(previous); }

    Node* preferences = nullptr;
    Node* previous = nullptr;
};

TEST_F(SpecialDirectoriesTest, ReportsTheUsersFoldersAndTheRunningExecutable) {
    preferences->attributes().attribute(A_SCRIPT_DIRECTORY).setString("");
    // current() reads the preference when it is called. The later change of the folder shows up in
    // a second call, not in this record.
    const LuaSpecialDirectories empty = LuaSpecialDirectories::current();
    EXPECT_EQ(text(empty, "userScriptDirectory"), "");
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(text(empty, "userHomeDirectory"), std::string(home));
    // These folders depend on the machine, so the test asks just for an absolute path.
    EXPECT_EQ(text(empty, "tempDirectory").front(), '/');
    EXPECT_EQ(text(empty, "userDocumentsDirectory").front(), '/');
    EXPECT_EQ(text(empty, "userDesktopDirectory").front(), '/');
    // readlink writes no terminating zero. The zero-filled buffer and the size reduced by one make
    // sure that a zero follows the path.
    char executable[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", executable, sizeof(executable) - 1), 0);
    EXPECT_EQ(text(empty, "currentExecutableFile"), std::string(executable));

    TempDir folder;
    preferences->attributes().attribute(A_SCRIPT_DIRECTORY).setString(folder.str().c_str());
    EXPECT_EQ(text(LuaSpecialDirectories::current(), "userScriptDirectory"), folder.str());
}

TEST_F(SpecialDirectoriesTest, AScriptsTableIsASnapshot) {
    // In the order of the arguments: home, documents, desktop, temporary folder, executable and
    // script folder. The paths need not exist, as the record just stores the texts.
    const LuaSpecialDirectories folders("/home/u", "/home/u/Documents", "/home/u/Desktop", "/tmp", "/bin/veltra",
                                        "/scripts");
    auto script = standalone("");
    lua_State* L = script->state();
    // Leaves a new table on the stack, which lua_setglobal pops and names.
    pushProperties(L, folders);
    lua_setglobal(L, "dirs");
    // The script may change its own table without an error, and the other keys stay readable. The
    // record in C++ still holds "/tmp" afterwards, as the table is filled with copies and has no
    // way back.
    EXPECT_EQ(runIn(*script, "dirs.tempDirectory = 'x'; assert(dirs.userScriptDirectory == '/scripts')"), "");
    EXPECT_EQ(text(folders, "tempDirectory"), "/tmp");
}

}  // namespace
}  // namespace Veltra::luatest
