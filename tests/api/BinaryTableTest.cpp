// ApiBinaryTable and ApiBinaryGroup: every value type through a file and back, the header bytes, the
// semantics of repeated ids, popped elements and nesting by reference, refused cycles and failed files.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "binary/BinaryTableFile.h"
#include "foundation/ReplacingFileStream.h"
#include "testsupport/FileFaults.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "veltra/ApiBinaryTable.h"

namespace Veltra {
namespace {

// A file that cannot be opened gives an empty list. The bytes are unsigned so that they can be
// shifted together into numbers without a sign.
std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A distinct value per type and id, so that a value read under the wrong id or type shows.
template <typename T>
T sample(int seed) {
    // bool has to come first, because it also counts as arithmetic. Its value is true, since false
    // is what a value-initialised output already holds.
    if constexpr (std::is_same_v<T, bool>) {
        return true;
    } else if constexpr (std::is_arithmetic_v<T>) {
        // For the ids used here the result lies between 1 and 100, which fits even a char and is
        // never the 0 of an unwritten output. Id 7 gives 8, and a two-component type with id 7
        // gives 8 and 9.
        return static_cast<T>(seed % 100 + 1);
    } else if constexpr (sizeof(T) == 2 * sizeof(T::x)) {
        using C = decltype(T::x);
        return T{sample<C>(seed), sample<C>(seed + 1)};
    } else if constexpr (sizeof(T) == 3 * sizeof(T::x)) {
        using C = decltype(T::x);
        return T{sample<C>(seed), sample<C>(seed + 1), sample<C>(seed + 2)};
    } else {
        using C = decltype(T::x);
        return T{sample<C>(seed), sample<C>(seed + 1), sample<C>(seed + 2), sample<C>(seed + 3)};
    }
}

// Each type of the list expands to a comma and the type, so the tuple below needs a first entry
// before the first comma. That is the extra char at index 0.
#define VELTRA_TEST_TYPE_LIST(T) , T
using AllValueTypes = std::tuple<char VELTRA_API_BINARY_VALUE_TYPES(VELTRA_TEST_TYPE_LIST)>;
#undef VELTRA_TEST_TYPE_LIST
// The leading char is not a value type and is taken off again.
constexpr size_t kValueTypeCount = std::tuple_size_v<AllValueTypes> - 1;
// A type added to the list stops the build here until the number is changed too.
static_assert(kValueTypeCount == 41, "41 typed value members besides text");

template <size_t... I>
void setAll(ApiBinaryTable& table, std::index_sequence<I...>) {
    (table.set(static_cast<int>(I), sample<std::tuple_element_t<I + 1, AllValueTypes>>(static_cast<int>(I))), ...);
}

// Reads back what setAll stored, with the same pairing of id and type, and counts the values that
// agree. A single type that fails leaves the count one short.
template <size_t... I>
int countMatching(const ApiBinaryTable& table, std::index_sequence<I...>) {
    int matching = 0;
    const auto check = [&]<typename T>(int id, T expected) {
        T value{};
        // The bytes are compared, so one line serves numbers and vectors alike without a
        // comparison operator for each type.
        if (table.get(id, value) && std::memcmp(&value, &expected, sizeof(T)) == 0) ++matching;
    };
    (check(static_cast<int>(I), sample<std::tuple_element_t<I + 1, AllValueTypes>>(static_cast<int>(I))), ...);
    return matching;
}

class BinaryTableTest : public ::testing::Test {
protected:
    // Whatever a test creates, reads from a file or gets out of a container has to be destroyed by
    // it, so such pointers are added to these lists as well.
    void TearDown() override {
        for (ApiBinaryTable* table : tables) table->destroy();
        for (ApiBinaryGroup* group : groups) group->destroy();
    }
    // The list stores pointers, so the returned reference stays valid when later calls make the
    // list grow.
    ApiBinaryTable& table() { return *tables.emplace_back(ApiBinaryTable::create()); }
    ApiBinaryGroup& group() { return *groups.emplace_back(ApiBinaryGroup::create()); }

    std::vector<ApiBinaryTable*> tables;
    std::vector<ApiBinaryGroup*> groups;
    testsupport::TempDir dir;
};

TEST_F(BinaryTableTest, EveryTypeAndNestedContainersSurviveAFile) {
    ApiBinaryTable& root = table();
    setAll(root, std::make_index_sequence<kValueTypeCount>());
    root.set(100, "text");
    ApiBinaryGroup& nestedGroup = group();
    // A group keeps both elements with id 7, whereas a table keeps only the first value set for an
    // id.
    nestedGroup.add(7, 1.5f);
    nestedGroup.add(7, "again");
    root.setGroup(101, nestedGroup);
    ApiBinaryTable& nestedTable = table();
    // A negative id and a value of -1099511627776, which does not fit 32 bits, show that neither
    // loses its sign or upper half in the file.
    nestedTable.set(-3, static_cast<long long>(-1) << 40);
    root.setTable(102, nestedTable);

    const std::string path = (dir / "table.bin").string();
    ASSERT_TRUE(root.write(path.c_str()));
    unsigned version = 0;
    ApiBinaryTable* back = ApiBinaryTable::read(path.c_str(), version);
    ASSERT_NE(back, nullptr);
    tables.push_back(back);
    EXPECT_EQ(version, 3040000u);
    // The 41 typed values plus the text, the group and the table make 44.
    EXPECT_EQ(back->size(), kValueTypeCount + 3);
    EXPECT_EQ(countMatching(*back, std::make_index_sequence<kValueTypeCount>()), static_cast<int>(kValueTypeCount));
    const char* text = nullptr;
    ASSERT_TRUE(back->get(100, text));
    EXPECT_STREQ(text, "text");
    // The text is handed out to the caller, who gives it back through cleanupString once it has
    // been compared.
    ApiBinaryTable::cleanupString(text);

    ApiBinaryGroup* readGroup = nullptr;
    ASSERT_TRUE(back->getGroup(101, readGroup));
    groups.push_back(readGroup);
    ASSERT_EQ(readGroup->size(), 2u);
    float f = 0;
    EXPECT_TRUE(readGroup->get(0, f));
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(readGroup->getId(1), 7);
    ApiBinaryTable* readTable = nullptr;
    ASSERT_TRUE(back->getTable(102, readTable));
    tables.push_back(readTable);
    long long big = 0;
    EXPECT_TRUE(readTable->get(-3, big));
    EXPECT_EQ(big, static_cast<long long>(-1) << 40);

    // The header, read by its own rule: magic, container version, magic text, content version.
    const std::vector<unsigned char> bytes = fileBytes(path);
    // The numbers stand with their lowest byte first: 1, 0, 0, 0 is the container version 1, and
    // 21, 0, 0, 0 is the length of the text that follows.
    const std::vector<unsigned char> header = {0x0F, 0xB1, 0x1A, 0x0C, 1, 0, 0, 0, 21, 0, 0, 0};
    // Twelve header bytes, 21 of text and four of content version make 37. The checks below read
    // up to byte 36, so a shorter file has to stop the test.
    ASSERT_GE(bytes.size(), header.size() + 21 + 4);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 12), header);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 33), "API_BINARY_FILE_MAGIC");
    // 3040000 is 0x2E6300, so the four bytes are 0x00, 0x63, 0x2E and 0x00. The highest byte is
    // made unsigned before its shift, as it could otherwise reach the sign bit of an int.
    const uint32_t content = bytes[33] | bytes[34] << 8 | bytes[35] << 16 | static_cast<uint32_t>(bytes[36]) << 24;
    EXPECT_EQ(content, 3040000u);
}

TEST_F(BinaryTableTest, AModuleDataFileIsRefusedButItsVersionReachesTheCaller) {
    const std::string path = (dir / "module.bin").string();
    RefPtr<BinaryTable> data(new BinaryTable());
    // The same container format with another magic text and the version 1234. The version is
    // passed on although the result is null, so only the pointer tells a caller whether the read
    // succeeded.
    ASSERT_TRUE(writeBinaryTableFile(kModuleDataMagic, 1234, data, path));
    testsupport::LogCapture log;
    unsigned version = 0;
    EXPECT_EQ(ApiBinaryTable::read(path.c_str(), version), nullptr);
    EXPECT_EQ(version, 1234u);
    EXPECT_EQ(log.count("failed to read binary table, corrupt file '" + path + "'"), 1);
}

TEST_F(BinaryTableTest, ASecondSetKeepsTheFirstValueAndType) {
    ApiBinaryTable& t = table();
    t.set(5, 1);
    t.set(5, 2);
    t.set(5, 3.0f);
    int i = 0;
    EXPECT_TRUE(t.get(5, i));
    EXPECT_EQ(i, 1);
    testsupport::LogCapture log;
    float f = 9;
    EXPECT_FALSE(t.get(5, f));
    // A failed read of a number sets the output to 0, so the 9 is lost. The failed text read below
    // leaves its pointer alone instead.
    EXPECT_EQ(f, 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"binary element [5] is of type [140] but should be of type [180]"});
    // Only after the erase can the id take a new value, and then one of another type.
    t.erase(5);
    t.set(5, 3.0f);
    EXPECT_TRUE(t.get(5, f));
    // A null text stores the empty text; a failed text read leaves the caller's pointer.
    t.set(6, static_cast<const char*>(nullptr));
    const char* text = nullptr;
    ASSERT_TRUE(t.get(6, text));
    EXPECT_STREQ(text, "");
    ApiBinaryTable::cleanupString(text);
    const char* untouched = "kept";
    // Id 5 holds a float by now, so reading it as text fails. The pointer still names the literal,
    // which must not go to cleanupString.
    EXPECT_FALSE(t.get(5, untouched));
    EXPECT_STREQ(untouched, "kept");
}

TEST_F(BinaryTableTest, APoppedElementShiftsTheIndicesAndStaysInTheDump) {
    ApiBinaryGroup& g = group();
    g.add(1, "x");
    g.add(2, "y");
    g.add(3, "z");
    g.popFront();
    EXPECT_EQ(g.size(), 2u);
    const char* text = nullptr;
    ASSERT_TRUE(g.get(0, text));
    EXPECT_STREQ(text, "y");
    ApiBinaryGroup::cleanupString(text);
    // After the pop, index 0 is the former second element and index 1 the former third, with id 3.
    EXPECT_EQ(g.getId(1), 3);

    testsupport::LogCapture log;
    // An index past the end gives 0 and a line; an element stored with id 0 would give the same
    // number.
    EXPECT_EQ(g.getId(2), 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"tried to get binary element ID for invalid index"});
    log.clear();
    g.dump(0);
    const std::vector<std::string> lines = log.lines();
    // The size is 2, but the dump has three lines: the popped element is still listed, first and
    // with its id 1.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("[         1]"), std::string::npos) << lines[0];
}

TEST_F(BinaryTableTest, NestingIsByReferenceAndNeverMakesACycle) {
    ApiBinaryTable& a = table();
    ApiBinaryTable& b = table();
    a.setTable(1, b);
    // Set after the nesting and still found through a, because a refers to b and holds no copy of
    // it.
    b.set(9, 42);
    ApiBinaryTable* seen = nullptr;
    ASSERT_TRUE(a.getTable(1, seen));
    tables.push_back(seen);
    int v = 0;
    EXPECT_TRUE(seen->get(9, v));
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(seen->equals(b));
    EXPECT_FALSE(a.equals(b));

    testsupport::LogCapture log;
    // b already lies inside a, so this would close the loop from a to b and back. The next call
    // would put a into itself.
    b.setTable(2, a);
    a.setTable(3, a);
    ApiBinaryGroup& g = group();
    // This is allowed, as g is not yet part of a. It is what makes the following setGroup a cycle.
    g.addTable(4, a);
    a.setGroup(5, g);  // the group holds a: refused
    ApiBinaryGroup& h = group();
    h.addGroup(6, h);
    EXPECT_FALSE(b.has(2));
    EXPECT_FALSE(a.has(3));
    EXPECT_FALSE(a.has(5));
    EXPECT_EQ(h.size(), 0u);
    // One line for each refused call: b into a's own content, a into itself, the group that holds
    // a, and h into itself.
    EXPECT_EQ(log.lines().size(), 4u);
    // dump and write follow the nested containers, so they come to an end only because no cycle
    // was let in.
    a.dump(0);
    EXPECT_TRUE(a.write((dir / "acyclic.bin").string().c_str()));
}

TEST_F(BinaryTableTest, BadPathsAndFailedWritesKeepTheOldFile) {
    ApiBinaryTable& t = table();
    t.set(1, 1.0);
    testsupport::LogCapture log;
    EXPECT_FALSE(t.write("relative/table.bin"));
    unsigned untouched = 77;
    // A directory is not a readable path. Nothing was read, so the version keeps its 77, unlike
    // with the module data file above.
    EXPECT_EQ(ApiBinaryTable::read(dir.str().c_str(), untouched), nullptr);
    EXPECT_EQ(untouched, 77u);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"failed to write binary table, invalid path 'relative/table.bin'",
                                                     "failed to read binary table, invalid path '" + dir.str() + "'"}));

    const std::string path = (dir / "kept.bin").string();
    ASSERT_TRUE(t.write(path.c_str()));
    const std::vector<unsigned char> before = fileBytes(path);
    // The content now differs from the file on disk, so any replacement of the old file would show
    // in the byte comparison.
    t.erase(1);
    // Content of several write chunks, so that a write can fail after part of it reached the disk.
    const std::string longText(3 * ReplacingFileBuffer::kChunkBytes, 'v');
    t.set(2, longText.c_str());
    struct Fault {
        FileStep step;
        int successesFirst;
    };
    // Covers each step of replacing the file. The text fills three chunks, so a write can fail at
    // the first, second or third one, with 0, 1 or 2 successes before it.
    for (const Fault& f : {Fault{FileStep::CREATE_TEMPORARY, 0}, Fault{FileStep::WRITE, 0}, Fault{FileStep::WRITE, 1},
                           Fault{FileStep::WRITE, 2}, Fault{FileStep::SYNC, 0}, Fault{FileStep::RENAME, 0}}) {
        const std::string name = testsupport::fileStepName(f.step) + (" after " + std::to_string(f.successesFirst));
        log.clear();
        {
            const testsupport::ScopedFileFault fault(f.step, ENOSPC, f.successesFirst);
            EXPECT_FALSE(t.write(path.c_str())) << name;
            // Exactly one failure shows that the fault was reached and that the write did not try
            // the step again.
            EXPECT_EQ(fault.failures(), 1) << name;
        }
        EXPECT_EQ(fileBytes(path), before) << name;
        // The directory may hold only kept.bin; a second entry would be a temporary file left by
        // the failed write.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << name << ": a file left";
        EXPECT_FALSE(log.lines().empty()) << name;
    }
    // Without a fault the chunks make up the whole content.
    ASSERT_TRUE(t.write(path.c_str()));
    unsigned version = 0;
    ApiBinaryTable* back = ApiBinaryTable::read(path.c_str(), version);
    ASSERT_NE(back, nullptr);
    tables.push_back(back);
    const char* text = nullptr;
    ASSERT_TRUE(back->get(2, text));
    // Comparing with a std::string compares the characters and not the addresses, so a lost or
    // repeated chunk shows.
    EXPECT_EQ(text, longText);
    ApiBinaryTable::cleanupString(text);
}

}  // namespace
}  // namespace Veltra
