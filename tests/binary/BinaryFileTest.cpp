// The binary container format: golden round trip, header handling, refused input and write failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "BinaryTestSupport.h"
#include "binary/BinaryInput.h"
#include "binary/BinaryStream.h"
#include "binary/BinaryTableFile.h"
#include "testsupport/LogCapture.h"
#include "testsupport/RunTool.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestData.h"

using binarytest::Bytes;
using binarytest::Listing;
using testsupport::LogCapture;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

namespace {

std::string dataPath(const std::string& name) {
    return testsupport::testDataPath(name).string();
}

// A failed write is reported as a test failure, but the bytes written so far are still returned
// and compared by the caller.
std::string written(const RefPtr<BinaryTable>& table, const std::string& magic = kApiBinaryFileMagic) {
    std::ostringstream out;
    EXPECT_TRUE(writeBinaryTableFile(magic, kBinaryFileContentVersion, table, out));
    return out.str();
}

struct ReadResult {
    RefPtr<BinaryTable> table;
    std::string magic;
    uint32_t version = 0;
    Lines log;
};

// The capture starts before the read and ends with this function, so the log holds just the lines
// of this one read. The result owns everything it needs, since the table may keep the stream for
// its blobs.
ReadResult readBytes(const std::string& bytes) {
    ReadResult result;
    LogCapture log;
    result.table = readBinaryTableFile(std::make_shared<std::istringstream>(bytes), result.magic, result.version);
    result.log = log.lines();
    return result;
}

}  // namespace

TEST(BinaryFile, EveryTypeCodeRoundTripsByteEqualToTheGoldenFile) {
    const RefPtr<BinaryTable> tree = binarytest::makeAllTypesTree();
    const std::string bytes = written(tree);
    // Read before the optional rewrite, so a run that updates the golden file still compares with
    // the old content, and the next run sees the new one.
    const std::string golden = testsupport::readFileBytes(dataPath("binary_all_types.vbt"));
    if (std::getenv("VELTRA_UPDATE_GOLDEN")) testsupport::writeFileBytes(dataPath("binary_all_types.vbt"), bytes);
    EXPECT_EQ(bytes, golden);

    const ReadResult back = readBytes(golden);
    ASSERT_TRUE(back.table);
    EXPECT_TRUE(back.log.empty());
    EXPECT_EQ(back.magic, "API_BINARY_FILE_MAGIC");
    EXPECT_EQ(back.version, 3040000u);
    // The listings compare the values, and the second write below then shows that reading and
    // writing again changes no byte.
    EXPECT_EQ(Listing::of(*back.table), Listing::of(*tree));
    EXPECT_EQ(written(back.table), golden);
}

// Reader and writer could share a mistake and still agree in a round trip. The Python script
// parses the same file with code of its own and must print the same listing behind its header
// line.
TEST(BinaryFile, AnIndependentReaderParsesTheGoldenFileTheSameWay) {
    const std::string script = std::string(VELTRA_BINARY_TEST_SOURCE) + "/binary_table_reader.py";
    const std::string output = testsupport::runTool("python3 " + script + " " + dataPath("binary_all_types.vbt"));
    EXPECT_EQ(output, "header API_BINARY_FILE_MAGIC 3040000\n" + Listing::of(*binarytest::makeAllTypesTree()));
}

TEST(BinaryFile, HeaderLayoutAndEmptyTables) {
    const std::string header = Bytes().header("MODULE_DATA_MAGIC").data;
    // The number 0x0C1AB10F is stored with its lowest byte first, which gives 0f b1 1a 0c.
    EXPECT_EQ(header.substr(0, 4), std::string("\x0f\xb1\x1a\x0c", 4));
    EXPECT_EQ(written(makeRef<BinaryTable>(), "MODULE_DATA_MAGIC"), Bytes().header("MODULE_DATA_MAGIC").u64(0).data);
    // A null table writes the header alone, whereas the empty table above adds an element count of
    // zero in eight bytes. Both forms read back as an empty table, not as null.
    EXPECT_EQ(written(nullptr, "MODULE_DATA_MAGIC"), header);
    EXPECT_EQ(written(nullptr, ""), Bytes().header("").data);

    for (const std::string& bytes : {header, Bytes().header("MODULE_DATA_MAGIC").u64(0).data}) {
        const ReadResult r = readBytes(bytes);
        ASSERT_TRUE(r.table);
        EXPECT_TRUE(r.table->isEmpty());
        EXPECT_EQ(r.magic, "MODULE_DATA_MAGIC");
        EXPECT_TRUE(r.log.empty());
    }
    // An empty magic string is a valid header: its length is zero and the content version follows
    // at once.
    const ReadResult emptyMagic = readBytes(Bytes().header("").data);
    ASSERT_TRUE(emptyMagic.table);
    EXPECT_EQ(emptyMagic.magic, "");
}

TEST(BinaryFile, CorruptInputGivesNoTableAndOneErrorLine) {
    const std::string header = Bytes().header().data;
    const std::string body = "the following error occurred while verifying the header of a binary file: ";
    const std::string inHeader = "the following error occurred while reading the header of a binary file: ";
    struct Case {
        const char* what;
        std::string bytes;
        std::string line;
    };
    // The cuts are chosen by the header's layout: container number, container version and string
    // length take 4 bytes each, so 14 bytes end two characters into the magic string. Dropping the
    // last 2 bytes cuts the content version in half. Errors in the header and in the elements
    // carry different opening texts.
    std::vector<Case> cases = {
        {"wrong magic number", Bytes().u32(0x0C1AB10E).u32(1).str("M").u32(1).u64(0).data,
         "input stream is not a valid Veltra binary file"},
        {"container version 2", Bytes().u32(0x0C1AB10F).u32(2).str("M").u32(1).u64(0).data,
         "input stream has an unsupported Veltra binary file version"},
        {"empty stream", "", inHeader + "failed to read POD"},
        {"cut inside the magic string", header.substr(0, 14), inHeader + "failed to read string data"},
        {"cut before the content version", header.substr(0, header.size() - 2), inHeader + "failed to read POD"},
        {"magic string length 2^32-1", Bytes().u32(0x0C1AB10F).u32(1).u32(0xffffffffu).raw(std::string(88, 'x')).data,
         inHeader + "failed to read string data"},
        {"string length 2^32-1", Bytes().header().u64(1).element(1, 21).u32(0xffffffffu).raw("abc").data,
         body + "failed to read string data"},
        {"count beyond the bytes left", Bytes().header().u64(0xffffffffffffffffull).element(1, 20).u8(1).data,
         body + "failed to read POD"},
        {"element cut in its payload", Bytes().header().u64(1).element(1, 143).i32(1).data,
         body + "failed to read POD"},
        {"element cut in its type", Bytes().header().u64(2).element(1, 21).str("abcdefgh").i32(2).data,
         body + "failed to read byte"},
        {"cut inside a nested group", Bytes().header().u64(1).element(1, 2).u64(2).element(1, 20).u8(0).data,
         body + "failed to read POD"},
        {"blob cut in its size", Bytes().header().u64(1).element(1, 1).u8(0).u32(7).data,
         body + "failed to read POD"},
    };
    // None of these codes stands for a type. The length of an unknown element's payload cannot be
    // known, so the reader has to stop and cannot skip it.
    for (int code : {0, 4, 19, 22, 99, 104, 109, 114, 174, 184, 194, 255})
        cases.push_back({"unknown type code", Bytes().header().u64(1).element(1, uint8_t(code)).u64(0).data,
                         body + "unknown binary data type found"});
    for (const Case& c : cases) {
        const ReadResult r = readBytes(c.bytes);
        EXPECT_FALSE(r.table) << c.what;
        // Exactly one line is expected, so an error deep inside a group must not be logged again
        // at each outer level.
        EXPECT_EQ(r.log, Lines{c.line}) << c.what;
    }
}

TEST(BinaryFile, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    Bytes bytes;
    bytes.header();
    const int depth = 100000;
    // Each round opens a table of one element, which is again a table (type 3). The data is well
    // formed, so only the depth can be the reason for refusing it.
    for (int i = 0; i < depth; ++i) bytes.u64(1).element(i, 3);
    bytes.u64(0);
    const ReadResult r = readBytes(bytes.data);
    EXPECT_FALSE(r.table);
    EXPECT_EQ(r.log, Lines{"the following error occurred while verifying the header of a binary file: "
                           "binary data nested too deeply"});

    Bytes allowed;
    allowed.header();
    // Starting at 1 nests kMaxNestingDepth - 1 groups (type 2) in the outer table. With that table
    // this makes exactly kMaxNestingDepth levels, which must still be accepted.
    for (int i = 1; i < BinaryInput::kMaxNestingDepth; ++i) allowed.u64(1).element(i, 2);
    allowed.u64(0);
    EXPECT_TRUE(readBytes(allowed.data).table);
}

TEST(BinaryFile, TruncationsAndBitFlipsOfTheGoldenFileNeverCrash) {
    const std::string golden = testsupport::readFileBytes(dataPath("binary_all_types.vbt"));
    ASSERT_FALSE(golden.empty());
    const size_t headerSize = Bytes().header().data.size();
    for (size_t length = 0; length < golden.size(); ++length) {
        // A cut exactly after the header leaves no element count, which counts as an empty table
        // and logs nothing. Each other length must give no table and one error line.
        const ReadResult r = readBytes(golden.substr(0, length));
        // A header alone is an empty table; every other cut is a short read somewhere.
        EXPECT_EQ(static_cast<bool>(r.table), length == headerSize) << length;
        EXPECT_EQ(r.log.size(), length == headerSize ? 0u : 1u) << length;
    }
    // A fixed start value makes the same 400 flips in each run, so a failure can be repeated.
    uint32_t state = 12345;
    for (int flip = 0; flip < 400; ++flip) {
        // The unsigned arithmetic wraps at 2^32 by definition. The first round gives 87628868.
        state = state * 1664525u + 1013904223u;
        std::string bytes = golden;
        // The low three bits choose the bit and the higher ones the byte: 87628868 & 7 is 4, so
        // the mask is 0x10, and the byte is 342300 modulo the file's size.
        bytes[(state >> 8) % bytes.size()] ^= static_cast<char>(1u << (state & 7));
        const ReadResult r = readBytes(bytes);
        // A flip inside a value may leave a valid file, so having a table or not are both right;
        // only more than one error line is wrong.
        EXPECT_LE(r.log.size(), 1u);
        if (r.table) Listing::of(*r.table);  // touches every value and loads every blob
    }
}

TEST(BinaryFile, DuplicateIdsKeepTheFirstInTablesAndBothInGroups) {
    Bytes bytes;
    bytes.header().u64(3);
    bytes.element(5, 140).i32(1);
    bytes.element(5, 21).str("second");
    bytes.element(6, 2).u64(2).element(1, 140).i32(10).element(1, 140).i32(11);
    const ReadResult r = readBytes(bytes.data);
    ASSERT_TRUE(r.table);
    // Three elements were read but two remain: the second one with id 5 is parsed and then
    // dropped, even though its type differs.
    EXPECT_EQ(r.table->size(), 2u);
    int32_t value = 0;
    EXPECT_TRUE(r.table->get(5, value));
    EXPECT_EQ(value, 1);
    RefPtr<BinaryGroup> group;
    ASSERT_TRUE(r.table->getGroup(6, group));
    ASSERT_EQ(group->size(), 2u);
    // A group is read by index, not by id, so 1 means the second element. Its value 11 shows that
    // both elements with id 1 were kept.
    EXPECT_TRUE(group->get(1, value));
    EXPECT_EQ(value, 11);
}

// Any byte but zero would do as input here; 2 is read as true and comes back as 1, so such a file
// does not round trip byte for byte.
TEST(BinaryFile, BoolBytesReadAsTrueAndWriteAsOne) {
    const ReadResult r = readBytes(Bytes().header().u64(1).element(1, 20).u8(2).data);
    ASSERT_TRUE(r.table);
    bool flag = false;
    EXPECT_TRUE(r.table->get(1, flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(written(r.table), Bytes().header().u64(1).element(1, 20).u8(1).data);
}

TEST(BinaryFile, PoppedGroupElementsAreNotWritten) {
    auto table = makeRef<BinaryTable>();
    auto group = makeRef<BinaryGroup>();
    group->addTable(1, makeRef<BinaryTable>());
    group->add(2, int32_t{7});
    table->setGroup(9, group);
    RefPtr<BinaryGroup> taken;
    ASSERT_TRUE(table->getGroup(9, taken));
    // The reference taken from the table is the table's own group, so popping here changes what
    // the table writes.
    taken->popFront();  // a popped object element holds no table any more

    const std::string bytes = written(table);
    // The group's count must be 1, not 2: a count that included the popped element would make the
    // reader expect one more than follows.
    EXPECT_EQ(bytes, Bytes().header().u64(1).element(9, 2).u64(1).element(2, 140).i32(7).data);
    const ReadResult back = readBytes(bytes);
    ASSERT_TRUE(back.table);
    ASSERT_TRUE(back.table->getGroup(9, taken));
    EXPECT_EQ(taken->size(), 1u);
    EXPECT_EQ(taken->getId(0), 2);
}

TEST(BinaryFile, ElementsWithoutTheirObjectFailTheWrite) {
    struct Case {
        std::function<void(BinaryTable&)> fill;
        std::string message;
    };
    // The first three setters accept null and still add an element. The string case needs insert,
    // as set would create the string object along with the element.
    const std::vector<Case> cases = {
        {[](BinaryTable& t) { t.setBlob(1, nullptr); }, "tried to write invalid binary blob"},
        {[](BinaryTable& t) { t.setGroup(1, nullptr); }, "tried to write invalid binary group"},
        {[](BinaryTable& t) { t.setTable(1, nullptr); }, "tried to write invalid binary table"},
        {[](BinaryTable& t) { t.insert(BinaryElement(1, typeCode(BinaryElementType::STRING))); },
         "tried to write invalid string"},
    };
    for (const Case& c : cases) {
        auto table = makeRef<BinaryTable>();
        c.fill(*table);
        std::ostringstream out;
        LogCapture log;
        EXPECT_FALSE(writeBinaryTableFile(kApiBinaryFileMagic, kBinaryFileContentVersion, table, out));
        // The single line is the writer's own, and the message names the kind of object that is
        // missing.
        EXPECT_EQ(log.lines(), Lines{"the following error occurred while writing the binary file: " + c.message});
    }
}

TEST(BinaryFile, AFailedFileWriteLeavesTheOldFile) {
    testsupport::TempDir dir;
    const std::string path = (dir / "data.vbt").string();
    auto good = makeRef<BinaryTable>();
    good->set(1, "kept");
    ASSERT_TRUE(writeBinaryTableFile(kModuleDataMagic, kBinaryFileContentVersion, good, path));
    const std::string before = testsupport::readFileBytes(path);

    auto bad = makeRef<BinaryTable>();
    bad->set(1, "new");
    // Element 1 is valid, so it is the null group that makes the whole write fail, and none of the
    // new content may reach the old file.
    bad->setGroup(2, nullptr);
    LogCapture log;
    EXPECT_FALSE(writeBinaryTableFile(kModuleDataMagic, kBinaryFileContentVersion, bad, path));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(testsupport::readFileBytes(path), before);
    // Counts the entries of the directory: just data.vbt may remain, so whatever a failed write
    // created besides it has to be gone again.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";

    std::string magic;
    uint32_t version = 0;
    RefPtr<BinaryTable> back = readBinaryTableFile(path, magic, version);
    ASSERT_TRUE(back);
    std::string text;
    EXPECT_TRUE(back->get(1, text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(magic, "MODULE_DATA_MAGIC");
}

TEST(BinaryFile, VerifyHeaderComparesAndPutsTheStreamBack) {
    const std::string bytes = Bytes().header("MODULE_DATA_MAGIC", 3040000).u64(0).data;
    struct Case {
        std::string magic;
        uint32_t version;
        bool ok;
        Lines log;
    };
    // The magic string must match in full: neither a prefix one character short nor the same text
    // with a zero byte behind it will do. The s suffix keeps that zero byte, which a plain literal
    // would lose on its way into a std::string.
    const std::vector<Case> cases = {
        {"MODULE_DATA_MAGIC", 3040000, true, {}},
        {"MODULE_DATA_MAGI", 3040000, false, {"binary stream has invalid magic string"}},
        {"MODULE_DATA_MAGIC\0"s, 3040000, false, {"binary stream has invalid magic string"}},
        {"MODULE_DATA_MAGIC", 3040001, false, {"binary stream has invalid version (expected: 3040001, has: 3040000)"}},
    };
    for (const Case& c : cases) {
        // Two foreign bytes come first, so the check starts at position 2. Returning to the start
        // of the stream instead of to the position before the call would show up as 0.
        std::istringstream in("xy" + bytes);
        in.seekg(2);
        LogCapture log;
        EXPECT_EQ(verifyBinaryHeader(in, c.magic, c.version), c.ok) << c.magic;
        EXPECT_EQ(log.lines(), c.log);
        EXPECT_EQ(in.tellg(), std::streampos(2));
    }
    std::istringstream failed(bytes);
    // The bytes are valid here, and only the stream's state is bad, so the check has to look at
    // that before it reads.
    failed.setstate(std::ios::failbit);
    LogCapture log;
    EXPECT_FALSE(verifyBinaryHeader(failed, "MODULE_DATA_MAGIC", 3040000));
    EXPECT_EQ(log.lines(), Lines{"failed to verify input stream because the stream is invalid"});
}
