// One reader shared by two threads, as by the mesh animators of two instances: each reads and copies out
// under the reader's mutex at alternating times, and every copy equals what a reader of its own reads.
#include <thread>

#include "GeometryReaderSupport.h"

namespace {

using namespace geometrytest;

TEST(AlembicSharedReader, TwoThreadsReadingThroughTheMutexGetOneThreadResults) {
    const abc::IObject object = fixtureObject("mesh_animated.abc", "/breathing_cube");
    const abc::TimeSamplingPtr sampling = abc::IPolyMesh(object).getSchema().getTimeSampling();
    const float times[] = {float(sampling->getSampleTime(2)), float(sampling->getSampleTime(3) * 0.75 + 0.025)};
    std::vector<Vec3<float>> expected[2];
    for (int i = 0; i < 2; ++i) {
        const auto own = meshReader();
        ASSERT_EQ(own->readSample(object, times[i]), Veltra::kAlembicOk);
        expected[i] = vec3s(*own, A_VERTICES);
    }
    ASSERT_NE(expected[0], expected[1]);

    const auto shared = meshReader();
    constexpr int kRounds = 50;
    int mismatches[2] = {0, 0};
    auto instance = [&](int thread) {
        const abc::IObject mine = object;
        AttributeSet local(meshNodeInfoSet());
        for (int round = 0; round < kRounds; ++round) {
            const int which = (round + thread) % 2;
            std::lock_guard lock(shared->mutex());
            if (shared->readSample(mine, times[which]) != Veltra::kAlembicOk) ++mismatches[thread];
            shared->copyAttributeInto(local.attribute(A_VERTICES));
            const RefPtr<ConstRefArray<Vec3<float>>> positions = local.attribute(A_VERTICES).getFloat3Array();
            if (std::vector<Vec3<float>>(positions->begin(), positions->end()) != expected[which]) ++mismatches[thread];
        }
    };
    std::thread first(instance, 0), second(instance, 1);
    first.join();
    second.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

}  // namespace
