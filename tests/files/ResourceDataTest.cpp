// The resource data file: record layout, corrupt markers, truncated and negative lengths, the binding of
// the 190 slots, release, and the file the build generates (GPU modules, the material preview scene and the
// licence text).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/ResourceData.h"
#include "foundation/FileName.h"
#include "nodetypes/graphs/PreviewSettingsGraph.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using namespace Veltra;

namespace {

// A record is one marker byte, a length of four bytes with the lowest first, then the data.
// "module A" with length 8 starts FF 08 00 00 00. The length is a separate argument so that a test
// can claim more or fewer bytes than follow.
std::string record(const std::string& bytes, int32_t length, unsigned char marker = 0xFF) {
    std::string r(1, static_cast<char>(marker));
    // Shifting the unsigned value gives well-defined bytes for negative lengths too: -3 is written
    // as FD FF FF FF.
    const auto n = static_cast<uint32_t>(length);
    for (int shift = 0; shift < 32; shift += 8) r += static_cast<char>((n >> shift) & 0xFF);
    return r + bytes;
}
// The well-formed case, where the length is the true number of bytes.
std::string record(const std::string& bytes) { return record(bytes, static_cast<int32_t>(bytes.size())); }

// An empty record is five bytes long, so 189 of them take 945 bytes; the offsets expected further
// down build on this.
std::string emptyRecords(int count) {
    std::string file;
    for (int i = 0; i < count; ++i) file += record("");
    return file;
}

// The loaded records are shared by the whole process and not owned by the fixture, so the
// destructor releases them and each test starts without those of the one before.
class ResourceDataTest : public ::testing::Test {
protected:
    ~ResourceDataTest() override { releaseResourceData(); }

    // Writes the file and loads it; the error text is kept in error.
    bool load(const std::string& bytes) {
        testsupport::writeFileBytes(dir / "veltra.dat", bytes);
        // A leftover text shows whether the load sets the error itself: success must clear it,
        // failure must replace it.
        error = "stale";
        return loadResourceDataFile(error, FileName(dir.str()));
    }
    std::string path() const { return (dir / "veltra.dat").string(); }

    testsupport::TempDir dir;
    std::string error;
};

TEST_F(ResourceDataTest, EmptyRecordsLoadAndBind) {
    testsupport::LogCapture log;
    ASSERT_TRUE(load(emptyRecords(190)));
    EXPECT_EQ(error, "");
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(resourceRecordCount(), 190);
    for (int32_t i = 0; i < 190; ++i) {
        // Neither start value is a valid result, so null and 0 below prove that both outputs were
        // written. The pointer is only compared, never followed.
        const unsigned char* data = reinterpret_cast<const unsigned char*>(1);
        int32_t size = -5;
        ASSERT_TRUE(binaryResource(i, data, size));
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0);
    }
}

TEST_F(ResourceDataTest, RecordBytesAreCopiedAndBoundToTheirSlots) {
    // 172 + 2 + 16 records fill the 190 slots, and the last one gets index 190. The explicit
    // length 2 is needed because the data begins with a zero byte, which would otherwise end the
    // string.
    std::string file = emptyRecords(172) + record("module A") + record(std::string("\0\xff", 2)) +
                       emptyRecords(16) + record("beyond the slots");
    ASSERT_TRUE(load(file));
    EXPECT_EQ(resourceRecordCount(), 191);
    const ResourceSlot slot = resourceSlot(172);
    ASSERT_NE(slot.data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot.data), slot.size), "module A");
    EXPECT_EQ(resourceSlot(173).size, 2);
    EXPECT_EQ(resourceSlot(173).data[1], 0xFF);
    const unsigned char* data = nullptr;
    int32_t size = 0;
    // A record beyond the slots can still be read by its index, while resourceSlot for the same
    // index gives null data.
    ASSERT_TRUE(binaryResource(190, data, size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "beyond the slots");
    EXPECT_EQ(resourceSlot(190).data, nullptr);
}

// With 189 records the indices end at 188, so exactly one slot, 189, has nothing to bind. The log
// holds the line for that slot first, then the same message the caller gets as error.
TEST_F(ResourceDataTest, TooFewRecordsFailTheBinding) {
    testsupport::LogCapture log;
    EXPECT_FALSE(load(emptyRecords(189)));
    const std::string message = "Could not initialize resources stored in '" + path() + "'";
    EXPECT_EQ(error, message);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Binary data #189 not available\n", message}));
}

// Having no records is not a reading error, so the failure comes from the binding. Lines for both
// the first and the last slot show that it goes on after a miss and reports the rest.
TEST_F(ResourceDataTest, EmptyFileFailsAtTheBinding) {
    testsupport::LogCapture log;
    EXPECT_FALSE(load(""));
    EXPECT_EQ(resourceRecordCount(), 0);
    EXPECT_EQ(log.count("Binary data #0 not available\n"), 1);
    EXPECT_EQ(log.count("Binary data #189 not available\n"), 1);
    EXPECT_EQ(error, "Could not initialize resources stored in '" + path() + "'");
}

// The bad marker stands at the very start, hence offset 0. The load still succeeds, so the marker
// takes no part in finding the next record.
TEST_F(ResourceDataTest, WrongMarkerIsOnlyLogged) {
    testsupport::LogCapture log;
    ASSERT_TRUE(load(record("", 0, 0x00) + emptyRecords(189)));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Corrupt veltra.dat offset 0"});
}

TEST_F(ResourceDataTest, RecordsPastTheEndOrNegativeAreCorrupt) {
    const std::string head = emptyRecords(189);
    // This is 945, the offset where the bad record starts. The type is 64 bits wide because 945 +
    // 5 + 0x7FFFFFFF is 2147484597, more than a signed 32-bit number holds.
    const uint64_t size189 = head.size();
    const struct {
        const char* name;
        std::string file;
        std::string blobLine;
    } cases[] = {
        {"one byte short", head + record("abc", 4),
         "invalid data blob in veltra.dat: new-offset " + std::to_string(size189 + 9) +
             ", data-length " + std::to_string(size189 + 8)},
        {"length 0x7FFFFFFF", head + record("abc", 0x7FFFFFFF),
         "invalid data blob in veltra.dat: new-offset " + std::to_string(size189 + 5 + 0x7FFFFFFFull) +
             ", data-length " + std::to_string(size189 + 8)},
        {"length field cut", head + std::string("\xff\x01\x00", 3),
         "invalid data blob in veltra.dat: new-offset " + std::to_string(size189 + 5) +
             ", data-length " + std::to_string(size189 + 3)},
        {"negative length", head + record("abc", -3) + emptyRecords(3),
         "invalid data blob in veltra.dat: negative data length -3 at offset " + std::to_string(size189 + 1)},
    };
    // In the first case the data starts at 950 and claims 4 bytes, so it would end at 954 in a
    // file of 953. With the length field cut, the five header bytes alone would end at 950 in a
    // file of 948. A negative length is reported at the offset of its length field, 946.
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        // Nothing is released between the cases, so the count of 190 also shows that a new load
        // drops the records of the previous one. For the negative length it shows that reading
        // stops there, as three good records follow.
        EXPECT_FALSE(load(c.file)) << c.name;
        const std::string message = "Binary data file '" + path() + "' is corrupt or truncated";
        EXPECT_EQ(error, message) << c.name;
        EXPECT_EQ(log.lines(), (std::vector<std::string>{c.blobLine, message})) << c.name;
        // The records read before stay until release; the bad one is there, invalid and without bytes.
        EXPECT_EQ(resourceRecordCount(), 190) << c.name;
        const unsigned char* data = nullptr;
        int32_t size = 0;
        // The call returns true even for the bad record, so true does not mean there are bytes.
        // Size -1 tells it apart from an empty record, whose size is 0.
        ASSERT_TRUE(binaryResource(189, data, size));
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, -1);
    }
}

TEST_F(ResourceDataTest, MissingFileOrFolderOrRelativeName) {
    testsupport::LogCapture log;
    // The loader is called directly here, because the fixture's load would first write the file
    // that has to be missing.
    error = "stale";
    EXPECT_FALSE(loadResourceDataFile(error, FileName(dir.str())));
    EXPECT_EQ(error, "Could not load binary data file '" + path() + "'");

    // Now something with the right name exists but is a folder, and the message must be the same
    // as for a missing file.
    std::filesystem::create_directory(dir / "veltra.dat");
    EXPECT_FALSE(loadResourceDataFile(error, FileName(dir.str())));
    EXPECT_EQ(error, "Could not load binary data file '" + path() + "'");

    // Clearing drops the lines of the two cases above, so the exact comparison below covers the
    // relative name alone.
    log.clear();
    EXPECT_FALSE(loadResourceDataFile(error, FileName("relative/folder")));
    EXPECT_EQ(error, "Could not load binary data file 'relative/folder/veltra.dat'");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "FileName::toJuceFile() can be called only on absolute file names", error}));
}

TEST_F(ResourceDataTest, ReleaseEmptiesRecordsAndSlots) {
    ASSERT_TRUE(load(emptyRecords(100) + record("x") + emptyRecords(89)));
    releaseResourceData();
    EXPECT_EQ(resourceRecordCount(), 0);
    EXPECT_EQ(resourceSlot(100).data, nullptr);
    testsupport::LogCapture log;
    const unsigned char* data = nullptr;
    // A refused call must leave its outputs alone, so 7 has to survive both the index with no
    // record and the negative index.
    int32_t size = 7;
    EXPECT_FALSE(binaryResource(0, data, size));
    EXPECT_FALSE(binaryResource(-1, data, size));
    EXPECT_EQ(size, 7);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Binary data #0 not available\n", "Binary data #-1 not available\n"}));
}

// Stands in for the binding step and always refuses, whatever was loaded.
bool failingBinding() { return false; }

TEST_F(ResourceDataTest, BindingCallbackDecides) {
    setResourceBinding(failingBinding);
    EXPECT_FALSE(load(emptyRecords(190)));
    // The callback stays set from one load to the next, so it is taken out before the checks. Null
    // brings back the normal binding, as the last load shows.
    setResourceBinding(nullptr);
    EXPECT_EQ(error, "Could not initialize resources stored in '" + path() + "'");
    EXPECT_TRUE(load(emptyRecords(190)));
}

// Each record goes through a chain of branches and the first that fits ends its turn, so their
// order matters. This test does not use the fixture and has to release the records itself.
TEST(GeneratedResourceFileTest, LoadsWithImagesTheWorldMapModuleDescriptorsThePreviewSceneTheLicenceAndTheScriptsInTheirRecords) {
    std::string error;
    ASSERT_TRUE(loadResourceDataFile(error, FileName(VELTRA_RESOURCE_FILE_FOLDER))) << error;
    EXPECT_EQ(resourceRecordCount(), kResourceSlotCount);
    for (int32_t i = 0; i < kResourceSlotCount; ++i) {
        const ResourceSlot slot = resourceSlot(i);
        const bool module = i >= kFirstGpuModuleRecord && i < kFirstGpuModuleRecord + kGpuModuleRecordCount;
        if (i < 155) {
            // The size is asserted before eight bytes are read from the slot, so a short or empty
            // record ends the test instead of being read past its end.
            ASSERT_GT(slot.size, 8) << i << ": an image drawn by the build";
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot.data), 8), "\x89PNG\r\n\x1a\n") << i;
            continue;
        }
        if (i == 155) {
            ASSERT_GT(slot.size, 8) << "the committed world map";
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot.data), 8), "\x89PNG\r\n\x1a\n");
            continue;
        }
        if (i >= int32_t(Veltra::RECORD_LOGO_IMAGE) && i <= int32_t(Veltra::RECORD_FLOOR_IMAGE)) {
            EXPECT_GT(slot.size, 0) << i << ": a record of the material preview scene";
            continue;
        }
        if (i == 157) {
            const std::string text(reinterpret_cast<const char*>(slot.data), static_cast<size_t>(slot.size));
            // Searching backwards from position 0 can only match at the very start, which makes
            // this a test for a prefix.
            EXPECT_EQ(text.rfind("VeltraRender\n", 0), 0u) << "the licence text";
            continue;
        }
        // Record 166 is excepted from the scripts and goes on to the checks below.
        if (i >= 159 && i <= 171 && i != 166) {
            ASSERT_GT(slot.size, 0) << i << ": a built-in script";
            const std::string text(reinterpret_cast<const char*>(slot.data), static_cast<size_t>(slot.size));
            EXPECT_EQ(text.rfind("-- @author ", 0), 0u) << i << ": a script beginning with its header";
            continue;
        }
        // A record that no branch above has claimed must be present but empty. A newly filled
        // record fails here until it gets a branch of its own.
        if (!module) {
            EXPECT_EQ(slot.size, 0) << i;
            continue;
        }
        // The pointer is checked before a string is built from it.
        ASSERT_NE(slot.data, nullptr) << i;
        const std::string text(reinterpret_cast<const char*>(slot.data), static_cast<size_t>(slot.size));
        EXPECT_EQ(text.rfind("VELTRA_CPU_MODULE", 0), 0u) << i;
    }
    releaseResourceData();
}

}  // namespace
