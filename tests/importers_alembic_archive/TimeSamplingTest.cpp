// The samplings of time_samplings.abc (acyclic 0, 0.1, 0.35, 1, 2.5; cyclic 3 per 1/24 s; uniform 0.25 s from
// 10 s): floor, ceiling and near index before, on, between and after the samples, and equality.
#include "AlembicTestSupport.h"

namespace {

using namespace abctest;

// One query and its expected answers: sampling is the index of a sampling in the archive,
// numSamples is how many samples the caller claims to have, and floor, ceil and near are the
// sample indices wanted.
struct IndexRow {
    size_t sampling;
    double time;
    int64_t numSamples;
    int64_t floor, ceil, near;
};

// Rows before the first sample expect index 0 from all three lookups, and rows past the end expect
// the last usable index. That is the smaller of numSamples - 1 and, for the acyclic sampling, the
// last stored time: 3.0 with 20 samples still gives 4.
const IndexRow kIndexRows[] = {
    // uniform: 10, 10.25, 10.5, 10.75, 11
    {3, 9.0, 5, 0, 0, 0},
    {3, 10.5, 5, 2, 2, 2},
    {3, 10.3, 5, 1, 2, 1},
    {3, 10.375, 5, 1, 2, 2},  // a tie goes to the ceiling
    {3, 10.7, 5, 2, 3, 3},
    {3, 12.0, 5, 4, 4, 4},
    {3, 12.0, 3, 2, 2, 2},  // clamped to the samples asked for
    // cyclic: 0.03125, 1/24, 0.0520833, 0.0729167, 1/12, 0.09375, 0.1145833, 0.125, 0.1354167
    {2, 0.0, 9, 0, 0, 0},
    {2, 1.0 / 12.0, 9, 4, 4, 4},
    {2, 0.06, 9, 2, 3, 2},
    {2, 0.07, 9, 2, 3, 3},
    {2, 0.12, 9, 6, 7, 7},
    {2, 1.0, 9, 8, 8, 8},
    // acyclic: 0, 0.1, 0.35, 1, 2.5
    {1, -1.0, 5, 0, 0, 0},
    {1, 0.35, 5, 2, 2, 2},
    {1, 0.5, 5, 2, 3, 2},
    {1, 2.0, 5, 3, 4, 4},
    {1, 3.0, 5, 4, 4, 4},
    {1, 3.0, 20, 4, 4, 4},  // no sample past the stored times
    {1, 0.2, 0, 0, 0, 0},   // no samples: index 0
};

class SamplingIndices : public ::testing::TestWithParam<IndexRow> {};

// Each lookup returns an index and a time, and both are checked. The time is compared exactly, so
// a lookup must produce the same double that getSampleTime computes for that index. With
// numSamples 0 the pair is still index 0 with the time of sample 0.
TEST_P(SamplingIndices, FloorCeilAndNearAroundTheSamples) {
    const IndexRow& row = GetParam();
    const auto archive = abc::ArchiveReader::openFile(fixturePath("time_samplings.abc"));
    const abc::TimeSamplingPtr sampling = archive->getTimeSampling(row.sampling);
    ASSERT_TRUE(sampling);
    const auto floor = sampling->getFloorIndex(row.time, row.numSamples);
    const auto ceil = sampling->getCeilIndex(row.time, row.numSamples);
    const auto near = sampling->getNearIndex(row.time, row.numSamples);
    EXPECT_EQ(floor.first, row.floor);
    EXPECT_EQ(ceil.first, row.ceil);
    EXPECT_EQ(near.first, row.near);
    EXPECT_EQ(floor.second, sampling->getSampleTime(row.floor));
    EXPECT_EQ(ceil.second, sampling->getSampleTime(row.ceil));
    EXPECT_EQ(near.second, sampling->getSampleTime(row.near));
}

INSTANTIATE_TEST_SUITE_P(TimeSamplings, SamplingIndices, ::testing::ValuesIn(kIndexRows));

TEST(TimeSamplings, TypesTimesAndEquality) {
    const auto archive = abc::ArchiveReader::openFile(fixturePath("time_samplings.abc"));
    // The default sampling takes index 0, so the three described above are 1 to 3 and index 4 is
    // the first one out of range.
    ASSERT_EQ(archive->getNumTimeSamplings(), 4u);
    const auto acyclic = archive->getTimeSampling(1);
    const auto cyclic = archive->getTimeSampling(2);
    const auto uniform = archive->getTimeSampling(3);
    EXPECT_TRUE(acyclic->getTimeSamplingType().isAcyclic());
    EXPECT_EQ(acyclic->getTimeSamplingType().getTimePerCycle(), abc::TimeSamplingType::kAcyclicTimePerCycle);
    EXPECT_TRUE(cyclic->getTimeSamplingType().isCyclic());
    EXPECT_EQ(cyclic->getTimeSamplingType().getNumSamplesPerCycle(), 3u);
    EXPECT_TRUE(uniform->getTimeSamplingType().isUniform());
    // A uniform sampling stores just its start time; the others are computed, as in 10 + 4 * 0.25
    // = 11 for sample 4.
    EXPECT_EQ(uniform->getStoredTimes(), std::vector<double>{10.0});
    EXPECT_EQ(uniform->getSampleTime(4), 11.0);
    EXPECT_EQ(archive->getMaxNumSamplesForTimeSamplingIndex(2), 9);
    // Asking for the sample count of a missing sampling answers -1 without throwing, whereas
    // getTimeSampling throws for the same index below.
    EXPECT_EQ(archive->getMaxNumSamplesForTimeSamplingIndex(4), -1);

    // Equality needs both the type and the stored times to match. The pointers are dereferenced
    // because the comparison is by value; the last case keeps the five times and changes the type
    // alone.
    EXPECT_EQ(*uniform, abc::TimeSampling(abc::TimeSamplingType(0.25), {10.0}));
    EXPECT_FALSE(*uniform == abc::TimeSampling(abc::TimeSamplingType(0.25), {10.5}));
    EXPECT_FALSE(*uniform == abc::TimeSampling(abc::TimeSamplingType(0.5), {10.0}));
    EXPECT_EQ(*acyclic, abc::TimeSampling(abc::TimeSamplingType::acyclic(), {0, 0.1, 0.35, 1, 2.5}));
    EXPECT_FALSE(*acyclic == abc::TimeSampling(abc::TimeSamplingType(1.0), {0, 0.1, 0.35, 1, 2.5}));

    EXPECT_THROW(archive->getTimeSampling(4), abc::Exception);
    // A second archive is opened because the policy is chosen on opening. Under Quiet the failed
    // lookup returns null and also leaves the whole archive invalid, not just that one result.
    const auto quiet = abc::ArchiveReader::openFile(fixturePath("time_samplings.abc"), abc::ErrorPolicy::Quiet);
    EXPECT_FALSE(quiet->getTimeSampling(4));
    EXPECT_FALSE(quiet->valid());
}

// A property may use another sampling than its object's: the user property of /acyclic_xf is cyclic.
TEST(TimeSamplings, PropertiesCarryTheirOwnSampling) {
    // user stays in a local because header is a bare pointer obtained from it, and property
    // readers go away once nobody holds them.
    const auto archive = abc::ArchiveReader::openFile(fixturePath("time_samplings.abc"));
    const auto xform = archive->getTop()->getChild("acyclic_xf")->getProperties()->getCompoundProperty(".xform");
    ASSERT_TRUE(xform);
    const auto user = xform->getCompoundProperty(".userProperties");
    ASSERT_TRUE(user);
    const abc::PropertyHeader* header = user->getPropertyHeader("veltrarender_cyclic_value");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->timeSamplingIndex, 2u);
    // This compares pointers, not values: the header must share the archive's own sampling object
    // rather than carry an equal copy.
    EXPECT_EQ(header->timeSampling, archive->getTimeSampling(2));
}

}  // namespace
