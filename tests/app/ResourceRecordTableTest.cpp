// Binding of the resource data file's records to the application's table, through the loader with the
// binding installed, and the node types' record source.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ResourceRecordTable.h"
#include "files/ResourceData.h"
#include "foundation/FileName.h"
#include "nodetypes/services/ResourceRecords.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using namespace Veltra;

namespace {

// Frames one record as the loader reads it: a 0xFF byte, the length as four bytes with the lowest
// first, then the bytes themselves. "#5" becomes FF 02 00 00 00 '#' '5'.
std::string record(const std::string& bytes) {
    std::string r(1, '\xff');
    const auto n = static_cast<uint32_t>(bytes.size());
    for (int shift = 0; shift < 32; shift += 8) r += static_cast<char>((n >> shift) & 0xFF);
    return r + bytes;
}

// Record i holds "#i", so every entry shows which record it was bound to.
std::string numberedRecords(int count) {
    std::string file;
    for (int i = 0; i < count; ++i) file += record(std::string("#").append(std::to_string(i)));
    return file;
}

// The null check has to come first: an unbound entry has size -1, which would turn into a huge
// length in the string constructor.
std::string entryText(int index) {
    const ResourceRecordEntry& entry = resourceRecordTable[static_cast<size_t>(index)];
    return entry.data == nullptr ? "<null>" : std::string(reinterpret_cast<const char*>(entry.data), entry.size);
}

// The table, the binding and the record source are global, so the destructor puts all of them
// back. Otherwise the next test would find entries pointing into released data, and the test of
// the empty table would depend on the order of the tests.
class ResourceRecordTableTest : public ::testing::Test {
protected:
    ResourceRecordTableTest() : previousSource_(ResourceRecords::source()) { installResourceRecordBinding(); }
    ~ResourceRecordTableTest() override {
        releaseResourceData();
        resourceRecordTable.fill(ResourceRecordEntry{});
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource_);
    }
    // Each call overwrites the same file and loads it again, so a test can load twice to see what
    // a second load does to entries bound by the first.
    bool load(const std::string& bytes) {
        testsupport::writeFileBytes(dir / "veltra.dat", bytes);
        return loadResourceDataFile(error, FileName(dir.str()));
    }

    testsupport::TempDir dir;
    std::string error;

private:
    ResourceRecordSource* previousSource_;
};

}  // namespace

TEST_F(ResourceRecordTableTest, TableIsEmptyBeforeBinding) {
    for (const ResourceRecordEntry& entry : resourceRecordTable) {
        EXPECT_EQ(entry.data, nullptr);
        EXPECT_EQ(entry.size, -1);
    }
}

TEST_F(ResourceRecordTableTest, EveryRecordBindsToTheEntryOfItsIndex) {
    // 190 records fill the table exactly; with 191 the surplus record is passed over without a log
    // line.
    for (int count : {190, 191}) {
        SCOPED_TRACE(count);
        testsupport::LogCapture log;
        ASSERT_TRUE(load(numberedRecords(count))) << error;
        EXPECT_TRUE(log.lines().empty());
        for (int i = 0; i < kResourceRecordCount; ++i) ASSERT_EQ(entryText(i), std::string("#").append(std::to_string(i)));
        EXPECT_TRUE(bindResourceRecords());
    }
}

TEST_F(ResourceRecordTableTest, MissingRecordIsLoggedOnceAndFailsTheLoad) {
    // Binds entry 189 first, so that the failing load below has an old pointer to clear.
    ASSERT_TRUE(load(numberedRecords(190)));
    testsupport::LogCapture log;
    EXPECT_FALSE(load(numberedRecords(189)));
    EXPECT_EQ(error, "Could not initialize resources stored in '" + (dir / "veltra.dat").string() + "'");
    EXPECT_EQ(log.count("Binary data #189 not available\n"), 1);
    EXPECT_EQ(log.count("Binary data #188 not available\n"), 0);
    // Entry 189 of the earlier load must not keep the freed bytes.
    EXPECT_EQ(resourceRecordTable[189].data, nullptr);
    EXPECT_EQ(resourceRecordTable[189].size, -1);
    EXPECT_EQ(entryText(188), "#188");
}

TEST_F(ResourceRecordTableTest, EmptyRecordBindsWithSizeZero) {
    // The empty record sits between two numbered runs that add up to kResourceRecordCount. The
    // second run counts from "#0" again, so texts after the gap don't match their index.
    std::string file = numberedRecords(ResourceRecordIndex::kBenchmarkScript) + record("") +
                       numberedRecords(kResourceRecordCount - ResourceRecordIndex::kBenchmarkScript - 1);
    ASSERT_TRUE(load(file));
    // Size 0 marks a bound but empty record, as opposed to -1 for an unbound one.
    EXPECT_EQ(resourceRecordTable[ResourceRecordIndex::kBenchmarkScript].size, 0);
}

TEST_F(ResourceRecordTableTest, PreviewSceneReadsTheLoadedRecords) {
    ASSERT_TRUE(load(numberedRecords(190)));
    const std::vector<uint8_t> floor = ResourceRecords::binaryResource(ResourceRecordIndex::kFirstPreviewScene);
    EXPECT_EQ(std::string(floor.begin(), floor.end()), "#179");
    testsupport::LogCapture log;
    // An index past the table gives an empty result and one log line.
    EXPECT_TRUE(ResourceRecords::binaryResource(500).empty());
    EXPECT_EQ(log.count("Binary data #500 not available\n"), 1);
}
