// The copy of an archive written through the archive writer: every fixture reads back with the same
// objects, properties, data types, metadata, time samplings and samples.
#include <sstream>

#include "ImportTestSupport.h"
#include "WriterTestSupport.h"
#include "importers/alembic/AlembicArchive.h"
#include "importers/alembic/AlembicFileArchive.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace importtest;
using Veltra::AlembicArchive;

std::shared_ptr<abc::ArchiveReader> copyOf(const std::string& fixture) {
    const auto archive = makeRef<AlembicArchive>(fixtureName(fixture));
    EXPECT_TRUE(archive->isOpen());
    std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
    EXPECT_TRUE(archive->writeCopy(out));
    return abctest::readBack(abctest::toBytes(out.str()), fixture);
}

TEST(AlembicArchiveCopy, EveryFixtureReadsBackEqual) {
    for (const char* fixture : abctest::kFixtureFiles) {
        SCOPED_TRACE(fixture);
        const auto copy = copyOf(fixture);
        const auto original = abc::ArchiveReader::openFile(abctest::fixturePath(fixture));
        abctest::expectSameArchive(*original, *copy);
    }
}

TEST(AlembicArchiveCopy, TimeSamplingsKeepTheirIndices) {
    const auto samplings = copyOf("time_samplings.abc");
    ASSERT_EQ(samplings->getNumTimeSamplings(), 4u);
    EXPECT_TRUE(samplings->getTimeSampling(1)->getTimeSamplingType().isAcyclic());
    EXPECT_TRUE(samplings->getTimeSampling(2)->getTimeSamplingType().isCyclic());
    EXPECT_EQ(samplings->getTimeSampling(3)->getStoredTimes(), std::vector<double>{10.0});
    EXPECT_EQ(copyOf("empty.abc")->getNumTimeSamplings(), 1u);
}

TEST(AlembicArchiveCopy, AClosedArchiveWritesNothing) {
    const auto fileArchive = Veltra::AlembicFileArchive::create(fixtureName("cube_static.abc"));
    std::stringstream out;
    EXPECT_FALSE(fileArchive->writeCopy(out));
    ASSERT_TRUE(fileArchive->openArchive());
    fileArchive->archive()->close();
    EXPECT_FALSE(fileArchive->writeCopy(out));
    EXPECT_TRUE(out.str().empty());
}

// A property claiming four billion samples on the default sampling, all but two repeats: the copy is refused
// at once with one line, where it would have copied every repeat.
TEST(AlembicArchiveCopy, AHugeRepeatCountOnTheDefaultSamplingIsRefused) {
    testsupport::TempDir dir;
    writeBytes(dir / "repeats.abc", hugeRepeatCountArchive());
    const auto archive = makeRef<AlembicArchive>(plainName((dir / "repeats.abc").string()));
    ASSERT_TRUE(archive->isOpen());
    std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
    testsupport::LogCapture log;
    EXPECT_FALSE(archive->writeCopy(out));
    ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_NE(log.lines()[0].find("a property of 4000000000 samples on time sampling 0 where the archive backs at most 1048576"),
              std::string::npos)
        << log.lines()[0];
}

// The most repeats a property on the default sampling may claim: the copy writes its two stored samples and
// the repeats at once (it read and wrote each of the 2^20, 7.4 s in the sanitizer build), and the copy reads
// back with every one.
TEST(AlembicArchiveCopy, RepeatsOfTheLastSampleAreCopiedAtOnce) {
    testsupport::TempDir dir;
    constexpr uint32_t kRepeated = uint32_t(1) << 20;
    writeBytes(dir / "repeats.abc", hugeRepeatCountArchive(kRepeated));
    const auto archive = makeRef<AlembicArchive>(plainName((dir / "repeats.abc").string()));
    ASSERT_TRUE(archive->isOpen());
    std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(archive->writeCopy(out));
    const auto copy = abctest::readBack(abctest::toBytes(out.str()), "repeats.abc");
    const auto property = copy->getTop()->getProperties()->getScalarProperty("s");
    ASSERT_TRUE(property);
    ASSERT_EQ(property->getNumSamples(), kRepeated);
    for (const auto& [sample, value] : std::vector<std::pair<size_t, int32_t>>{{0, 1}, {1, 2}, {kRepeated - 1, 2}}) {
        int32_t read = 0;
        property->getSample(sample, &read);
        EXPECT_EQ(read, value) << "sample " << sample;
    }
}

}  // namespace
