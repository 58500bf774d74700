// cube_static.abc of the HDF5 layout damaged one way per row: read by name and from bytes in memory, each is
// refused with one line that names the file and says what was wrong, and in a child process the heap never
// grows by more than 100 MB on the way.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes' allocation hooks and statistics (GCC ships no header that declares them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define VELTRA_HDF5_MALLOC_HOOKS 1
#endif

#include "AlembicTestSupport.h"

namespace {

using namespace abctest;

constexpr const char* kCube = "hdf5/cube_static.abc";
// Superblock version 0: the object header address of the root group's symbol table entry.
constexpr size_t kRootObjectHeader = 64;

const std::vector<uint8_t>& hdf5CubeBytes() {
    static const std::vector<uint8_t> bytes = readBytes(fixturePath(kCube));
    return bytes;
}

// The dataspace message of the first dataset of 24 elements (version 1, rank 1, maximum sizes given).
size_t dataspaceOf24() {
    const std::vector<uint8_t>& bytes = hdf5CubeBytes();
    const uint8_t pattern[24] = {1, 1, 1, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0};
    const auto found = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
    EXPECT_NE(found, bytes.end()) << "the fixture holds no dataspace of 24 elements";
    return size_t(found - bytes.begin());
}

struct Hdf5DamageRow {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    // What the refusal says after "Damaged Alembic archive '<file>': ".
    const char* says;
};

const Hdf5DamageRow kHdf5DamageRows[] = {
    {"Truncated", [](auto& bytes) { bytes.resize(bytes.size() / 2); }, "HDF5 cannot open it (HDF5: truncated file"},
    {"FlippedSuperblock",
     [](auto& bytes) {
         for (size_t i = 8; i < 24; ++i) bytes[i] ^= 0xFF;
     },
     "HDF5 cannot open it (HDF5: bad superblock version number)"},
    {"FlippedRootObjectHeader",
     [](auto& bytes) {
         uint64_t root = 0;
         std::memcpy(&root, bytes.data() + kRootObjectHeader, 8);
         ASSERT_LT(root + 16, bytes.size());
         for (size_t i = 0; i < 16; ++i) bytes[size_t(root) + i] ^= 0xFF;
     },
     "HDF5 cannot open it (HDF5: bad object header version number)"},
    {"FlippedDatasetObjectHeader",
     [](auto& bytes) {
         // The object header's 16-byte prefix and the dataspace message's own header before it.
         const size_t message = dataspaceOf24() - 8;
         for (size_t i = message - 16; i < message + 8; ++i) bytes[i] ^= 0xFF;
     },
     "the sample '/ABC/cube_xf/cube/.prop/.geom/P.smp0' cannot be opened (HDF5: bad object header version number)"},
    // The positions of the cube, of three values each, claim 2^40 elements.
    {"HugeSizeField",
     [](auto& bytes) {
         const uint64_t huge = uint64_t(3) << 40;
         const size_t at = dataspaceOf24();
         std::memcpy(bytes.data() + at + 8, &huge, 8);
         std::memcpy(bytes.data() + at + 16, &huge, 8);
     },
     "the sample '/ABC/cube_xf/cube/.prop/.geom/P.smp0' claims 3298534883328 values where the file stores 96 bytes"},
    // An Ogawa file under the HDF5 signature goes to HDF5, which refuses it.
    {"OgawaBytesUnderTheHdf5Signature",
     [](auto& bytes) {
         bytes = readBytes(fixturePath("cube_static.abc"));
         std::memcpy(bytes.data(), "\x89HDF\r\n\x1a\n", 8);
     },
     "HDF5 cannot open it"},
};

std::string refusalFromMemory(const std::vector<uint8_t>& bytes) {
    try {
        readAllSamples(*abc::ArchiveReader::open(std::make_shared<abc::MemorySource>(bytes), "cube_static.abc"));
    } catch (const abc::Exception& e) {
        return e.what();
    }
    return {};
}

class Hdf5DamageTable : public ::testing::TestWithParam<Hdf5DamageRow> {
protected:
    std::vector<uint8_t> damagedBytes() const {
        std::vector<uint8_t> bytes = hdf5CubeBytes();
        GetParam().damage(bytes);
        return bytes;
    }
    void expectRefusal(const std::string& text, const std::string& file) const {
        const std::string start = "Damaged Alembic archive '" + file + "': ";
        EXPECT_EQ(text.rfind(start, 0), 0u) << text;
        EXPECT_NE(text.find(GetParam().says), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
};

TEST_P(Hdf5DamageTable, RefusedFromMemoryWithOneLine) {
    const std::string text = refusalFromMemory(damagedBytes());
    expectRefusal(text, "cube_static.abc");
}

TEST_P(Hdf5DamageTable, RefusedByNameWithOneLineAndQuietlyInvalid) {
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / (std::string("hdf5_damaged_") + GetParam().name + ".abc");
    {
        const std::vector<uint8_t> bytes = damagedBytes();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string text;
    try {
        readAllSamples(*abc::ArchiveReader::openFile(path.string()));
    } catch (const abc::Exception& e) {
        text = e.what();
    }
    expectRefusal(text, path.string());
    const auto quiet = abc::ArchiveReader::openFile(path.string(), abc::ErrorPolicy::Quiet);
    EXPECT_FALSE(quiet->valid());
    EXPECT_EQ(quiet->errorText(), text);
    std::filesystem::remove(path);
}

#ifdef VELTRA_HDF5_MALLOC_HOOKS
size_t peakHeap = 0;
void recordHeap(const volatile void*, size_t size) {
    peakHeap = std::max(peakHeap, __sanitizer_get_current_allocated_bytes() + size);
}
void ignoreHeapFree(const volatile void*) {}
#endif

// Exit codes of the child: 0 refused, 1 not refused, 2 the heap grew by more than 100 MB.
TEST_P(Hdf5DamageTable, HeapStaysWithin100MegabytesInAChildProcess) {
    const std::vector<uint8_t> bytes = damagedBytes();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr size_t kAllowed = size_t(100) << 20;
#ifdef VELTRA_HDF5_MALLOC_HOOKS
        const size_t baseline = __sanitizer_get_current_allocated_bytes();
        __sanitizer_install_malloc_and_free_hooks(recordHeap, ignoreHeapFree);
#else
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const rlim_t limit = rlim_t(usage.ru_maxrss) * 1024 * 4 + kAllowed;
        const rlimit address{limit, limit};
        setrlimit(RLIMIT_AS, &address);
#endif
        const bool refused = !refusalFromMemory(bytes).empty();
#ifdef VELTRA_HDF5_MALLOC_HOOKS
        if (peakHeap > baseline + kAllowed) _exit(2);
#endif
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == 2 ? "the heap grew by more than 100 MB"
                                                                     : "the damaged file was not refused");
}

INSTANTIATE_TEST_SUITE_P(CubeStatic, Hdf5DamageTable, ::testing::ValuesIn(kHdf5DamageRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
