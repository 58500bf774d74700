// cube_static.abc damaged one way per row: each row is refused with its text under the throwing policy, gives
// an invalid archive with the same text under the quiet policy, and, in a child process, allocates no block
// larger than the file on the way.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes' allocation hooks (GCC ships no header that declares them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
// Selects how the limited-process test finds large blocks: by hooks on each allocation when
// defined, otherwise by a limit on the address space.
#define VELTRA_ABC_MALLOC_HOOKS 1
#endif

#include "AlembicTestSupport.h"
#include "ReadSchemas.h"
#include "importers/alembic/archive/Ogawa.h"

namespace {

using namespace abctest;

// The file is read once, and each caller gets a copy it can damage without touching what the other
// rows see.
std::vector<uint8_t> cubeBytes() {
    static const std::vector<uint8_t> bytes = readBytes(fixturePath("cube_static.abc"));
    return bytes;
}

// Copies with memcpy since the offset need not be aligned. The bytes are taken in the host's
// order, which must be little-endian to match the file, and at + 8 must lie within the vector.
uint64_t get64(const std::vector<uint8_t>& bytes, uint64_t at) {
    uint64_t value = 0;
    std::memcpy(&value, bytes.data() + at, 8);
    return value;
}
// Overwrites in place, so the file keeps its size and the other offsets of the layout stay right.
void set64(std::vector<uint8_t>& bytes, uint64_t at, uint64_t value) { std::memcpy(bytes.data() + at, &value, 8); }
uint32_t get32(const std::vector<uint8_t>& bytes, uint64_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}
void set32(std::vector<uint8_t>& bytes, uint64_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// Where the rows change the intact file, found with the container reader.
struct CubeLayout {
    uint64_t root = 0;              // the root group
    uint64_t metaData = 0;          // the archive metadata's data (its size field)
    uint64_t faceCounts = 0;        // the group of /cube_xf/cube .geom/.faceCounts
    uint64_t geomHeaders = 0;       // the first byte of the .geom compound's property headers
    size_t metaDataEntries = 0;     // indexed metadata entries, the empty one included
};

// Worked out once, from the intact bytes, and then applied to damaged copies. This holds because
// rows that use an offset to write change bytes in place and do not shift any.
const CubeLayout& cubeLayout() {
    static const CubeLayout layout = [] {
        CubeLayout found;
        const std::vector<uint8_t> bytes = cubeBytes();
        const auto source = std::make_shared<abc::MemorySource>(bytes);
        const auto archive = abc::ArchiveReader::open(source, "cube_static.abc");
        const auto cube = archive->getTop()->getChild("cube_xf")->getChild("cube");
        const auto properties = cube->getProperties();
        // Property indexes are looked up by name, and both names must exist in the fixture, as the
        // searches stop only at a match.
        size_t geomIndex = 0, countsIndex = 0;
        while (properties->getPropertyHeader(geomIndex)->name != ".geom") ++geomIndex;
        const auto geom = properties->getCompoundProperty(geomIndex);
        while (geom->getPropertyHeader(countsIndex)->name != ".faceCounts") ++countsIndex;

        // The same bytes are opened a second time at the container level: the archive reader knows
        // names but not positions, the container reader positions but not names.
        const auto container = abc::ogawa::IArchive::open(source, "cube_static.abc");
        const abc::ogawa::IGroup root = container->getRoot();
        found.root = root.position();
        // position() is the first byte of the contents; the 8-byte size field lies just before it.
        found.metaData = root.getData(3).position() - 8;
        // Child 2 of the root is the top object. In an object's group, child 0 holds the
        // properties and child i + 1 is child object i, so this goes from the top to cube_xf, to
        // cube, to its properties and to .geom.
        const abc::ogawa::IGroup geomGroup =
            root.getGroup(2).getGroup(1).getGroup(1).getGroup(0).getGroup(geomIndex);
        found.faceCounts = geomGroup.getGroup(countsIndex).position();
        // The headers are the last child of a compound's group, after the groups of the
        // properties.
        found.geomHeaders = geomGroup.getData(geomGroup.getNumChildren() - 1).position();
        const abc::ogawa::IData indexed = root.getData(5);
        const std::vector<uint8_t> table = indexed.readAll();
        found.metaDataEntries = 1;
        // Each entry is a length byte followed by that many bytes. Entries of 5 and 3 bytes make a
        // table of 10: the loop stops at 0 and 6, and with the empty entry, which the table does
        // not store, the count is 3.
        for (size_t at = 0; at < table.size(); at += 1 + table[at]) ++found.metaDataEntries;
        return found;
    }();
    return layout;
}

struct DamageRow {
    const char* name;
    std::function<void(std::vector<uint8_t>&, const CubeLayout&)> damage;
    // Builds the expected text from the bytes after the damage, as some rows quote the changed
    // size or follow a changed offset.
    std::function<std::string(const std::vector<uint8_t>&, const CubeLayout&)> what;
};

// Lets the test framework print the row's name instead of a dump of its bytes.
void PrintTo(const DamageRow& row, std::ostream* out) { *out << row.name; }

// The frame shared by all rows. Tests compare the whole text, so wording and offset must match the
// reader's exactly.
std::string damaged(const std::string& what, uint64_t offset) {
    return "Damaged Alembic archive 'cube_static.abc': " + what + " at byte " + std::to_string(offset);
}

// Byte 8 is where the header stores the root's position, so the text points at that field and not
// at the position it names.
std::string rootOutside(const std::vector<uint8_t>&, const CubeLayout& layout) {
    return damaged("the root group at " + std::to_string(layout.root) + " lies outside the file", 8);
}

// The min keeps a size beyond the end from growing the file with zero bytes.
auto cutAt(size_t size) {
    return [size](std::vector<uint8_t>& bytes, const CubeLayout&) { bytes.resize(std::min(size, bytes.size())); };
}

// A group is an 8-byte child count followed by 8 bytes per child, so layout.root + 8 + 16 in the
// rows below is the slot of child 2, the top object. The top bit of a slot marks data as opposed
// to a group.
const DamageRow kDamageRows[] = {
    {"CutAt0", cutAt(0), [](auto&, auto&) { return damaged("the file is empty", 0); }},
    {"CutAt8", cutAt(8), [](auto&, auto&) { return damaged("the header is cut short", 8); }},
    {"CutAt15", cutAt(15), [](auto&, auto&) { return damaged("the header is cut short", 15); }},
    {"CutAt16", cutAt(16), rootOutside},
    {"CutInHalf", [](auto& bytes, auto&) { bytes.resize(bytes.size() / 2); }, rootOutside},
    {"CutByOneByte", [](auto& bytes, auto&) { bytes.pop_back(); },
     [](auto&, const CubeLayout& layout) {
         // The root group still starts inside the file, but the missing byte belongs to its last
         // child slot.
         return damaged("a group of 6 children runs past the end of the file", layout.root);
     }},
    {"NotFrozen", [](auto& bytes, auto&) { bytes[5] = 0; },
     [](auto&, auto&) { return damaged("the file was not finished by its writer", 5); }},
    {"WrongMagic", [](auto& bytes, auto&) { bytes[1] = 'G'; },
     [](auto&, auto&) { return damaged("not an Alembic archive", 0); }},
    {"RootPastTheEnd", [](auto& bytes, auto&) { set64(bytes, 8, bytes.size()); },
     [](const auto& bytes, auto&) {
         // The file size is the smallest position that lies outside, one past the last byte.
         return damaged("the root group at " + std::to_string(bytes.size()) + " lies outside the file", 8);
     }},
    {"TwoToThe61Children", [](auto& bytes, const CubeLayout& layout) { set64(bytes, layout.root, uint64_t(1) << 61); },
     [](auto&, const CubeLayout& layout) {
         // 2^61 children of 8 bytes each take 2^64 bytes, which wraps to 0 in 64 bits. A bounds
         // check that multiplies first would let this count through.
         return damaged("a group of 2305843009213693952 children runs past the end of the file", layout.root);
     }},
    {"DataSizePastTheEnd",
     [](auto& bytes, const CubeLayout& layout) { set64(bytes, layout.metaData, uint64_t(1) << 40); },
     [](auto&, const CubeLayout& layout) {
         return damaged("data of 1099511627776 bytes runs past the end of the file", layout.metaData);
     }},
    {"GroupListsItself", [](auto& bytes, const CubeLayout& layout) { set64(bytes, layout.root + 8 + 16, layout.root); },
     [](auto&, const CubeLayout& layout) { return damaged("a group contains itself", layout.root + 8 + 16); }},
    {"DimensionProductOverflows",
     [](auto& bytes, const CubeLayout& layout) {
         // The dimensions point at the values, whose digest now reads as two dimensions of 2^64 - 1.
         const uint64_t values = get64(bytes, layout.faceCounts + 8);
         set64(bytes, layout.faceCounts + 16, values);
         // Clears the data mark to get a byte position, then skips the 8-byte size field to reach
         // the 16 digest bytes.
         std::memset(bytes.data() + (values & ~(uint64_t(1) << 63)) + 8, 0xFF, 16);
     },
     [](const auto& bytes, const CubeLayout& layout) {
         const uint64_t values = get64(bytes, layout.faceCounts + 8) & ~(uint64_t(1) << 63);
         return damaged("dimensions whose product overflows", values + 8);
     }},
    {"Pod14",
     [](auto& bytes, const CubeLayout& layout) {
         // The plain data type sits in bits 4 to 7 of the header's first word; the mask clears
         // them and leaves the neighbouring fields alone.
         set32(bytes, layout.geomHeaders, (get32(bytes, layout.geomHeaders) & ~0xF0u) | (14u << 4));
     },
     [](auto&, const CubeLayout& layout) { return damaged("unknown plain data type 14", layout.geomHeaders); }},
    {"MetaDataIndex200",
     [](auto& bytes, const CubeLayout& layout) {
         // The metadata index is the 8 bits from bit 20 on, replaced in the same way.
         set32(bytes, layout.geomHeaders, (get32(bytes, layout.geomHeaders) & ~(0xFFu << 20)) | (200u << 20));
     },
     [](auto&, const CubeLayout& layout) {
         return damaged("metadata index 200 is not among the " + std::to_string(layout.metaDataEntries) +
                            " indexed entries",
                        layout.geomHeaders);
     }},
};

std::string throwingRead(const std::vector<uint8_t>& bytes) { return refusalText(bytes, "cube_static.abc"); }

#ifdef VELTRA_ABC_MALLOC_HOOKS
// Written by the hook and read only in the child, where the hooks are installed after the fork. It
// therefore starts at 0 and covers nothing the parent allocated.
size_t largestAllocation = 0;
// Runs inside the allocator, so it must not allocate itself.
void recordAllocation(const volatile void*, size_t size) { largestAllocation = std::max(largestAllocation, size); }
void ignoreFree(const volatile void*) {}
#endif

class DamageTable : public ::testing::TestWithParam<DamageRow> {
protected:
    std::vector<uint8_t> damagedBytes() const {
        std::vector<uint8_t> bytes = cubeBytes();
        // Changes the fresh copy, while the layout still describes the intact file.
        GetParam().damage(bytes, cubeLayout());
        return bytes;
    }
    std::string expectedText(const std::vector<uint8_t>& bytes) const { return GetParam().what(bytes, cubeLayout()); }
};

TEST_P(DamageTable, ThrowsItsText) {
    const std::vector<uint8_t> bytes = damagedBytes();
    EXPECT_EQ(throwingRead(bytes), expectedText(bytes));
}

TEST_P(DamageTable, SchemaLayerThrowsTheSameTextAndReadsQuietlyWithoutIt) {
    const std::vector<uint8_t> bytes = damagedBytes();
    EXPECT_EQ(schemaRefusalText(bytes, "cube_static.abc"), expectedText(bytes));
    const abc::IArchive quiet(std::make_shared<abc::MemorySource>(bytes), "cube_static.abc", abc::ErrorPolicy::Quiet);
    // The result is not needed: the walk has to come back without throwing, however far into the
    // archive the damage lies.
    readAllSchemas(quiet.getTop());
}

TEST_P(DamageTable, QuietPolicyGivesAnInvalidArchiveWithTheText) {
    const std::vector<uint8_t> bytes = damagedBytes();
    const auto archive = abc::ArchiveReader::open(std::make_shared<abc::MemorySource>(bytes), "cube_static.abc",
                                                  abc::ErrorPolicy::Quiet);
    // Must come before the checks. Damage deep in the file, such as the one in the .geom headers,
    // may be met only when that part is read, and the archive turns invalid then.
    readAllSamples(*archive);
    EXPECT_FALSE(archive->valid());
    EXPECT_EQ(archive->errorText(), expectedText(bytes));
}

// Exit codes of the child: 0 refused with the text, 1 another text, 2 a block larger than the file, 3 no
// allocation seen at all.
TEST_P(DamageTable, AllocatesNoMoreThanTheFileInALimitedProcess) {
    const std::vector<uint8_t> bytes = damagedBytes();
    // Computed before the fork, along with the static bytes and layout, so that the child's
    // allocations are those of the read and its comparison.
    const std::string expected = expectedText(bytes);
    const size_t fileSize = cubeBytes().size();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
#ifdef VELTRA_ABC_MALLOC_HOOKS
        // The sanitizers reserve their shadow memory up front, so the address space cannot be limited; every
        // allocation is watched instead.
        __sanitizer_install_malloc_and_free_hooks(recordAllocation, ignoreFree);
#else
        // 256 << 20 is 268435456 bytes, as soft and hard limit. A block sized from a damaged count
        // such as 2^40 cannot be had under it, and the child then fails to produce the expected
        // text.
        const rlimit limit{256u << 20, 256u << 20};
        setrlimit(RLIMIT_AS, &limit);
#endif
        const bool refused = throwingRead(bytes) == expected;
#ifdef VELTRA_ABC_MALLOC_HOOKS
        // Tested before the text, so a child that allocated too much reports 2 even when it
        // refused the file correctly.
        if (largestAllocation > fileSize) _exit(2);
        if (largestAllocation == 0) _exit(3);  // the hooks saw nothing: they are not working
#endif
        // _exit leaves at once, without the test framework's teardown or a second flush of output
        // buffers inherited from the parent.
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this is settled before WEXITSTATUS is used.
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    const char* const failures[] = {"", "the child read another text", "a block larger than the file was allocated",
                                    "the allocation hooks saw nothing"};
    // The min keeps an exit code above 3 from indexing past the four texts.
    EXPECT_EQ(WEXITSTATUS(status), 0) << failures[std::min(WEXITSTATUS(status), 3)];
    (void)fileSize;
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(CubeStatic, DamageTable, ::testing::ValuesIn(kDamageRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
