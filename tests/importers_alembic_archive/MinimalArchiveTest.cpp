// An archive assembled byte by byte (no writer): the top object, one child "a" with the metadata
// "schema=Test" and a float32[3] array of two points, read through each kind of source; and an array of more
// than 16 MiB, whose read is split on the worker pool.
#include <atomic>
#include <sstream>

#include "AlembicTestSupport.h"
#include "foundation/WorkerThreadPool.h"

namespace {

using namespace abctest;

// Assembles an archive in memory and checks that ArchiveReader returns the names, metadata, values
// and key that went in. buildArchive works from the innermost block outwards, because a group is
// written from the references of its parts. makeSource wraps the same bytes as memory, file or
// stream, so that one parameterized test covers the three. RecordingSource notes read sizes to
// tell a whole read from a chunked one. The digest is arbitrary and not computed from the values,
// so the key check passes only if the stored bytes are handed back as they are.
constexpr uint8_t kDigest[16] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                                 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};

// One child "a" below the top object, holding the float32[3] array "P" of one sample with the given values.
std::vector<uint8_t> buildArchive(const std::vector<float>& points) {
    OgawaBuilder out;
    std::vector<uint8_t> values(kDigest, kDigest + 16);
    // The digest stays in front and the values follow it: six floats give 16 + 24 = 40 bytes.
    values.resize(16 + points.size() * sizeof(float));
    std::memcpy(values.data() + 16, points.data(), points.size() * sizeof(float));
    // The second block is where a sample's dimensions go. It is empty, so the count has to follow
    // from the value bytes: 24 bytes at 12 per point make the {2} that the test expects.
    const uint64_t pGroup = out.group({out.data(values), out.data(nullptr, 0)});
    // Array, u8 numbers, float32, constant, extent 3, metadata index 0; one sample; the name.
    const uint32_t info = 2 | (abc::kFloat32POD << 4) | (1u << 11) | (3u << 12);
    std::vector<uint8_t> propertyHeaders;
    OgawaBuilder::push(propertyHeaders, info);
    // The sample count and the name length take one byte each because info announces u8 numbers. A
    // wider number here would shift the name that follows.
    OgawaBuilder::push(propertyHeaders, uint8_t(1));
    OgawaBuilder::push(propertyHeaders, uint8_t(1));
    OgawaBuilder::push(propertyHeaders, std::string("P"));
    // The header block closes the group, after the one entry for the property it describes.
    const uint64_t aProperties = out.group({pGroup, out.data(propertyHeaders)});
    // An object without children still ends in a header block, which then holds just the 32
    // trailing bytes that also follow the child entry below.
    const uint64_t aObject = out.group({aProperties, out.data(std::vector<uint8_t>(32, 0))});

    std::vector<uint8_t> childHeaders;
    // Object headers use 32-bit lengths, unlike the property header above.
    OgawaBuilder::push(childHeaders, uint32_t(1));
    OgawaBuilder::push(childHeaders, std::string("a"));
    // 0xFF says that the metadata is written inline instead of being taken from the archive's
    // table, so its length (11 for "schema=Test") and text must follow.
    OgawaBuilder::push(childHeaders, uint8_t(0xFF));
    OgawaBuilder::push(childHeaders, uint32_t(11));
    OgawaBuilder::push(childHeaders, std::string("schema=Test"));
    childHeaders.resize(childHeaders.size() + 32, 0);
    // A zero reference is an empty group. In the properties slot it gives the top object its zero
    // properties.
    const uint64_t top = out.group({0, aObject, out.data(childHeaders)});

    std::vector<uint8_t> samplings;
    // One time sampling: the sample count, the time per cycle, the number of stored times and then
    // the times. The second count must match the number of doubles after it.
    OgawaBuilder::push(samplings, uint32_t(1));
    OgawaBuilder::push(samplings, 1.0);
    OgawaBuilder::push(samplings, uint32_t(1));
    OgawaBuilder::push(samplings, 0.0);
    return out.finish(out.archiveRoot(top, "_ai_Application=byte builder", samplings, {}));
}

// Owns a file for its own lifetime. The process id and the object's address keep the names of
// parallel test processes and of coexisting objects apart.
struct TempFile {
    std::filesystem::path path;
    explicit TempFile(const std::vector<uint8_t>& bytes)
        : path(std::filesystem::temp_directory_path() /
               ("veltra_abc_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".abc")) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a FileSource opens the path.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~TempFile() { std::filesystem::remove(path); }
};

enum class SourceKind { Memory, File, Stream };

// Fills file just for the File kind. The caller keeps it alive as long as the source and declares
// it first, so that the source is destroyed before the file is removed.
std::shared_ptr<const abc::Source> makeSource(SourceKind kind, const std::vector<uint8_t>& bytes,
                                              std::unique_ptr<TempFile>& file) {
    switch (kind) {
    case SourceKind::Memory: return std::make_shared<abc::MemorySource>(bytes);
    case SourceKind::File:
        file = std::make_unique<TempFile>(bytes);
        return std::make_shared<abc::FileSource>(file->path.string());
    case SourceKind::Stream:
        // The explicit length matters: archive bytes contain zeros, which would end a string built
        // from the pointer alone.
        return std::make_shared<abc::StreamSource>(std::make_unique<std::istringstream>(
            std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    return nullptr;
}

// The result becomes part of the test's name, so it has to be unique and made of letters, digits
// or underscores.
std::string sourceName(SourceKind kind) {
    switch (kind) {
    case SourceKind::Memory: return "Memory";
    case SourceKind::File: return "File";
    case SourceKind::Stream: return "Stream";
    }
    return "";
}

class MinimalArchive : public ::testing::TestWithParam<SourceKind> {};

TEST_P(MinimalArchive, ReadsBackTheAssembledObjectAndPoints) {
    const std::vector<uint8_t> bytes = buildArchive({1.5f, -2.0f, 3.25f, 4.0f, 5.5f, -6.75f});
    std::unique_ptr<TempFile> file;
    const auto source = makeSource(GetParam(), bytes, file);
    EXPECT_EQ(source->size(), bytes.size());
    const auto archive = abc::ArchiveReader::open(source, "built.abc");
    ASSERT_TRUE(archive->valid());
    EXPECT_EQ(archive->getArchiveVersion(), 10812);
    EXPECT_EQ(archive->getApplication(), "byte builder");
    ASSERT_EQ(archive->getNumTimeSamplings(), 1u);

    const auto top = archive->getTop();
    EXPECT_EQ(top->getFullName(), "/");
    EXPECT_EQ(top->getProperties()->getNumProperties(), 0u);
    ASSERT_EQ(top->getNumChildren(), 1u);
    const auto a = top->getChild("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getFullName(), "/a");
    EXPECT_EQ(a->getMetaData().get("schema"), "Test");
    EXPECT_EQ(a->getNumChildren(), 0u);

    const auto points = a->getProperties()->getArrayProperty("P");
    ASSERT_TRUE(points);
    EXPECT_EQ(points->getDataType().text(), "float32_t[3]");
    EXPECT_EQ(points->getNumSamples(), 1u);
    EXPECT_TRUE(points->isConstant());
    const abc::ArraySamplePtr sample = points->getSample(0);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->size(), 2u);
    EXPECT_EQ(sample->getDimensions(), abc::Dimensions{2});
    const float expected[6] = {1.5f, -2.0f, 3.25f, 4.0f, 5.5f, -6.75f};
    ASSERT_EQ(sample->numBytes(), sizeof(expected));
    EXPECT_EQ(std::memcmp(sample->getData(), expected, sizeof(expected)), 0);

    // numBytes counts the values alone, 6 * 4 = 24, without the 16 digest bytes. Both PODs agree
    // because the values are read in their stored type.
    const abc::ArraySampleKey key = points->getKey(0);
    EXPECT_EQ(key.numBytes, 24u);
    EXPECT_EQ(key.origPOD, abc::kFloat32POD);
    EXPECT_EQ(key.readPOD, abc::kFloat32POD);
    EXPECT_EQ(std::memcmp(key.digest.data(), kDigest, 16), 0);
}

INSTANTIATE_TEST_SUITE_P(Sources, MinimalArchive,
                         ::testing::Values(SourceKind::Memory, SourceKind::File, SourceKind::Stream),
                         [](const auto& info) { return sourceName(info.param); });

TEST(AlembicSources, MissingFileIsRefusedWithItsName) {
    try {
        abc::ArchiveReader::openFile("/nonexistent/veltra.abc");
        FAIL() << "no exception";
    } catch (const abc::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("Alembic archive '/nonexistent/veltra.abc' cannot be opened"),
                  std::string::npos)
            << e.what();
    }
    // The quiet policy still returns a reader object, so failure shows in valid() and not in a
    // null pointer.
    const auto quiet = abc::ArchiveReader::openFile("/nonexistent/veltra.abc", abc::ErrorPolicy::Quiet);
    EXPECT_FALSE(quiet->valid());
    EXPECT_FALSE(quiet->getTop());
}

TEST(AlembicSources, ReadsOutsideTheSourceFail) {
    const abc::MemorySource source(std::vector<uint8_t>{1, 2, 3, 4});
    uint8_t bytes[4] = {};
    // Offset 1 plus 3 bytes ends exactly at the size of 4 and is allowed. From offset 2 the same
    // length would end at 5.
    EXPECT_TRUE(source.read(1, bytes, 3));
    EXPECT_EQ(bytes[2], 4);
    EXPECT_FALSE(source.read(2, bytes, 3));
    // The largest offset plus 2 wraps round to 1, so a bounds check that simply adds the two would
    // let this read through.
    EXPECT_FALSE(source.read(~uint64_t(0), bytes, 2));
}

// Bytes in memory that remember the longest single read.
class RecordingSource final : public abc::Source {
public:
    explicit RecordingSource(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
    uint64_t size() const override { return mBytes.size(); }
    bool read(uint64_t offset, void* dst, size_t n) const override {
        size_t longest = mLongest.load();
        // Pool threads may read at the same time. A failed exchange reloads longest, so the loop
        // ends once n is stored or another thread has recorded a read at least as long.
        while (n > longest && !mLongest.compare_exchange_weak(longest, n)) {
        }
        return mBytes.read(offset, dst, n);
    }
    size_t longest() const { return mLongest.load(); }

private:
    abc::MemorySource mBytes;
    mutable std::atomic<size_t> mLongest{0};
};

// 17 MiB of points: read in one piece without a pool and in chunks on one, with the same values.
TEST(AlembicLargeReads, ChunkedReadOnThePoolGivesTheSameValues) {
    // Rounded down to whole points: 17825792 / 12 gives 1485482 points, or 17825784 bytes, still
    // above 16 MiB.
    std::vector<float> points(((size_t(17) << 20) / 12) * 3);
    // The pattern repeats every 100003 floats, an odd period, so a chunk placed a power of two
    // floats away from its position would not compare equal.
    for (size_t i = 0; i < points.size(); ++i) points[i] = float(i % 100003) * 0.5f;
    const std::vector<uint8_t> bytes = buildArchive(points);
    WorkerThreadPool pool(3);
    for (WorkerThreadPool* workers : {static_cast<WorkerThreadPool*>(nullptr), &pool}) {
        const auto source = std::make_shared<RecordingSource>(bytes);
        const auto archive = abc::ArchiveReader::open(source, "large.abc", abc::ErrorPolicy::Throw, workers);
        const abc::ArraySamplePtr sample = archive->getTop()->getChild(0)->getProperties()->getArrayProperty(0)->getSample(0);
        ASSERT_TRUE(sample);
        ASSERT_EQ(sample->size(), points.size() / 3);
        EXPECT_EQ(std::memcmp(sample->getData(), points.data(), points.size() * 4), 0);
        // Without workers a single read covers digest and values, 17825784 + 16 bytes. With them
        // no read may reach 16 MiB, which shows that the array really was split.
        if (workers)
            EXPECT_LT(source->longest(), size_t(16) << 20);
        else
            EXPECT_EQ(source->longest(), points.size() * 4 + 16);
    }
}

}  // namespace
