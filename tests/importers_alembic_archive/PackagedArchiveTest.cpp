// An archive stored in a packaged scene, read through the package's entry stream: the same objects and
// samples as the plain file.
#include "AlembicTestSupport.h"
#include "package/TarqPackage.h"
#include "testsupport/TempDir.h"

namespace {

using namespace abctest;

// Stores a fixture in a package inside a temporary directory, reopens the package and compares the
// entry with the fixture on disk. Both archives go through readAllSamples, which yields just a
// count, so cubePoints fetches one array from each for a comparison of bytes.
abc::ArraySamplePtr cubePoints(const abc::ArchiveReader& archive) {
    const auto cube = archive.getTop()->getChild("cube_xf")->getChild("cube");
    return cube->getProperties()->getCompoundProperty(".geom")->getArrayProperty("P")->getSample(0);
}

TEST(AlembicPackagedArchive, ReadsThroughThePackageEntryStream) {
    const std::vector<uint8_t> bytes = readBytes(fixturePath("cube_static.abc"));
    ASSERT_FALSE(bytes.empty());
    testsupport::TempDir dir;
    const FileName path((dir / "scene.tarq").string());
    {
        // The inner scope closes and releases the writing package before the same path is opened
        // for reading.
        RefPtr<TarqPackage> package = TarqPackage::open(path, TarqPackage::WRITE, false);
        ASSERT_TRUE(package);
        ASSERT_TRUE(package->writeFile(FileName("assets/cube_static.abc"), bytes.data(), bytes.size()));
        ASSERT_TRUE(package->close());
    }
    // Declared before the stream and the source, so the package outlives both.
    RefPtr<TarqPackage> package = TarqPackage::open(path, TarqPackage::READ, false);
    ASSERT_TRUE(package);
    std::unique_ptr<std::istream> stream = package->openStream(FileName("assets/cube_static.abc"));
    ASSERT_TRUE(stream);
    const auto source = std::make_shared<abc::StreamSource>(std::move(stream));
    EXPECT_EQ(source->size(), bytes.size());

    const auto packaged = abc::ArchiveReader::open(source, "scene.tarq/assets/cube_static.abc");
    const auto plain = abc::ArchiveReader::openFile(fixturePath("cube_static.abc"));
    // Equal counts show that both archives were walked to the same extent, not that their values
    // agree.
    EXPECT_EQ(readAllSamples(*packaged), readAllSamples(*plain));
    const abc::ArraySamplePtr a = cubePoints(*packaged), b = cubePoints(*plain);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->numBytes(), b->numBytes());
    EXPECT_EQ(std::memcmp(a->getData(), b->getData(), a->numBytes()), 0);
    EXPECT_EQ(a->size(), 8u);
}

}  // namespace
