// Reading animations back through ApiItem: the animator's own pattern and values, borrowed without a copy or
// an allocation; the empty result that writes every field; the block layout of array attributes; what the
// diagnostics name under apiNodeSystem.
#include <bit>
#include <memory>

#include "AllocationCounter.h"
#include "NodeApiFixture.h"
#include "nodes/AttributeAnimator.h"

namespace Veltra::nodeapitest {
namespace {

class AnimationReadingTest : public NodeApiTest {
protected:
    Node* texture = add(NT_TEX_FLOAT, "grey");
    const float three[3] = {1, 2, 3};

    const RegularAnimator* animatorOf(NodeItem* node, AttributeId id) {
        return dynamic_cast<const RegularAnimator*>(node->attributes().attribute(id).animator().get());
    }
};

TEST_F(AnimationReadingTest, ValuesAreTheAnimatorsOwnAndNothingIsAllocated) {
    const float pattern[] = {0, 0.25f};
    item(texture)->setAnim(A_VALUE, ApiTimeSampling(pattern, 2, 1, 7, ANIMATION_LOOP), three, 3, true);
    const RegularAnimator* animator = animatorOf(texture, A_VALUE);
    ASSERT_NE(animator, nullptr);
    const float* own = static_cast<const ConstRefArray<float>*>(animator->values().get())->data();

    ApiTimeSampling first(0, 0, ANIMATION_ONCE), second(0, 0, ANIMATION_ONCE);
    ApiArray<float> firstValues, secondValues;
    size_t samples = 99;
    size_t allocations = 0;
    {
        AllocationCounter counter;
        item(texture)->getAnim(A_VALUE, first, firstValues);
        item(texture)->getAnim("value", second, samples, secondValues);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    {
        AllocationCounter counter;  // which does see allocations
        const auto probe = std::make_unique<int>(1);
        EXPECT_EQ(counter.count(), 1u);
    }
    EXPECT_EQ(firstValues.data, own);
    EXPECT_EQ(secondValues.data, own);
    EXPECT_EQ(firstValues.size, 3u);
    EXPECT_EQ(samples, 0u);
    EXPECT_EQ(first.pattern, animator->pattern().data());
    EXPECT_EQ(first.patternSize, 2u);
    EXPECT_EQ(first.period, 1.0f);
    // A LOOP animation reads back as written.
    EXPECT_EQ(first.animationType, ANIMATION_LOOP);
    EXPECT_EQ(first.endTime, 7.0f);
}

TEST_F(AnimationReadingTest, WithoutReadableValuesEveryFieldIsWritten) {
    const auto isEmpty = [](const ApiTimeSampling& s, const ApiArray<float>& v) {
        return s.pattern == nullptr && s.patternSize == 0 && s.period == 0 && s.animationType == ANIMATION_ONCE &&
               std::bit_cast<uint32_t>(s.endTime) == 0xff7fffffu && v.data == nullptr && v.size == 0;
    };
    const float dummy = 0;
    ApiTimeSampling sampling(&dummy, 1, 3, 10, ANIMATION_PINGPONG);
    ApiArray<float> values{const_cast<float*>(&dummy), 1};
    size_t samples = 5;
    EXPECT_TRUE(linesOf(true, [&] { item(texture)->getAnim(A_VALUE, sampling, values); }).empty());
    EXPECT_TRUE(isEmpty(sampling, values));

    // Values of another element type: empty, with the mismatch named under the flag only.
    item(texture)->setAnim(A_VALUE, ApiTimeSampling(1, 0, ANIMATION_LOOP), three, 3, false);
    ApiArray<int> ints{nullptr, 4};
    EXPECT_TRUE(linesOf(false, [&] { item(texture)->getAnim(A_VALUE, sampling, samples, ints); }).empty());
    EXPECT_EQ(linesOf(true, [&] { item(texture)->getAnim(A_VALUE, sampling, ints); }),
              Lines{"type of attribute A_VALUE (185) of " + describeItem(texture) +
                    " doesn't match type of animation data"});
    EXPECT_EQ(ints.data, nullptr);
    EXPECT_EQ(ints.size, 0u);
    EXPECT_EQ(samples, 0u);

    // A missing attribute and a null handle.
    EXPECT_EQ(linesOf(true, [&] { item(texture)->getAnimIx(999, sampling, values); }),
              (Lines{describeItem(texture) + " doesn't have an attribute [999]",
                     "Tried to access attribute via invalid index 999"}));
    EXPECT_EQ(linesOf(false, [&] { nullHandle<ApiItem>()->getAnim("value", sampling, values); }),
              (Lines{"Tried to access null item", "Tried to access attribute via invalid name 'value'"}));
    EXPECT_EQ(linesOf(true, [&] { nullHandle<ApiItem>()->getAnim("value", sampling, values); }),
              (Lines{"Tried to access null item", "NULL item doesn't have an attribute 'value'",
                     "Tried to access null item", "Tried to access attribute via invalid name 'value'"}));
    EXPECT_TRUE(isEmpty(sampling, values));
}

TEST_F(AnimationReadingTest, ArrayAnimationsReadAsOneBlock) {
    Node* mesh = add(NT_GEO_MESH, "mesh");
    // Element e of sample s at e * 3 + s: 4 elements of 3 samples.
    int block[12];
    for (int e = 0; e < 4; ++e)
        for (int s = 0; s < 3; ++s) block[e * 3 + s] = 10 * e + s;
    item(mesh)->setAnim(A_VERTICES_PER_POLY, ApiTimeSampling(1, ApiTimeSampling::endTimeAuto(), ANIMATION_ONCE), 3,
                        block, 12, false);
    ApiTimeSampling sampling(0, 0, ANIMATION_LOOP);
    ApiArray<int> values;
    size_t samples = 0;
    EXPECT_TRUE(linesOf(true, [&] { item(mesh)->getAnim(A_VERTICES_PER_POLY, sampling, samples, values); }).empty());
    ASSERT_EQ(values.size, 12u);
    EXPECT_EQ(samples, 3u);
    EXPECT_EQ(values.data[7], 21);  // element 2 of sample 1
    EXPECT_EQ(sampling.endTime, 2.0f);

    // The per-sample form gives the whole block too, naming the mismatch under the flag.
    EXPECT_EQ(linesOf(true, [&] { item(mesh)->getAnim(A_VERTICES_PER_POLY, sampling, values); }).size(), 1u);
    EXPECT_EQ(values.size, 12u);
}

}  // namespace
}  // namespace Veltra::nodeapitest
