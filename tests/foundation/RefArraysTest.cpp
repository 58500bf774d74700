// ConstRefArray, SourceArray growth, RefVector and the string-array copiers.
#include <gtest/gtest.h>

#include <cstring>
#include <juce_core/juce_core.h>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"

namespace {

using Veltra::Matrix;
using Veltra::Vec3;

// Builds ConstRefArray, SourceArray and RefVector objects from small inputs and checks what is
// copied, when a block is allocated and who owns it afterwards. A ConstRefArray copies a caller's
// range, or takes over strings made by a copier or the block of a SourceArray, which is the
// growable one. A null source counts as empty whatever length comes with it.
TEST(ConstRefArrayTest, NullSourceGivesEmptyArrayWithoutBlock) {
    ConstRefArray<int> array(nullptr, 5);
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.data(), nullptr);
    ConstRefArray<char const*> strings(nullptr, 5);
    EXPECT_EQ(strings.size(), 0u);
    EXPECT_EQ(strings.data(), nullptr);
}

TEST(ConstRefArrayTest, CopiesValuesInOrder) {
    const Vec3<float> source[] = {{1, 2, 3}, {4, 5, 6}};
    RefPtr<ConstRefArray<Vec3<float>>> array = new ConstRefArray<Vec3<float>>(source, 2);
    ASSERT_EQ(array->size(), 2u);
    // A different address means that the array holds its own values and does not depend on the
    // life of the source.
    EXPECT_NE(array->data(), source);
    EXPECT_EQ((*array)[1], (Vec3<float>{4, 5, 6}));

    ConstRefArray<Matrix<float>> matrices{Matrix<float>::identity()};
    EXPECT_EQ(matrices[0], Matrix<float>::identity());
    ConstRefArray<bool> flags{true, false, true};
    EXPECT_EQ(std::vector<bool>(flags.begin(), flags.end()), (std::vector<bool>{true, false, true}));
    // A length of 0 allocates nothing even when the source is not null.
    ConstRefArray<unsigned char> none(reinterpret_cast<const unsigned char*>("x"), 0);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.data(), nullptr);
}

TEST(ConstRefArrayTest, StringArrayOwnsCopies) {
    const char* source[] = {"alpha", "", "gamma"};
    ConstRefArray<char const*> strings(source, 3);
    ASSERT_EQ(strings.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(strings[i], source[i]);
        // The characters are copied too, not just the pointers to them.
        EXPECT_NE(strings[i], source[i]);
    }
    const std::string texts[] = {"one", "two"};
    // With adoptStrings the array takes over the copier's result, so there is no freeCStringArray
    // call for it here.
    ConstRefArray<char const*> adopted(adoptStrings, copyStdStringArray(texts, 2), 2);
    EXPECT_STREQ(adopted[1], "two");
}

// Each copier: null for a null source or n = 0; otherwise distinct NUL-terminated copies.
TEST(StringCopyTest, CopiersMakeDistinctTerminatedCopies) {
    const char* cSource[] = {"first", "second"};
    char const** c = copyCStringArray(cSource, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c[0], "first");
    EXPECT_STREQ(c[1], "second");
    EXPECT_NE(c[0], cSource[0]);
    EXPECT_NE(c[0], c[1]);
    // The copier's result belongs to the caller, who gives it back together with the count it was
    // made with.
    freeCStringArray(c, 2);

    const std::string stdSource[] = {std::string("a\0b", 3), "xyz"};
    char const** s = copyStdStringArray(stdSource, 2);
    ASSERT_NE(s, nullptr);
    // A string comparison would stop at the inner NUL, so the four bytes are compared directly:
    // three of text and the terminator.
    EXPECT_EQ(std::memcmp(s[0], "a\0b\0", 4), 0);  // length plus one characters
    EXPECT_STREQ(s[1], "xyz");
    freeCStringArray(s, 2);

    const juce::String juceSource[] = {juce::String::fromUTF8("gr\xc3\xbc\xc3\x9f"), juce::String()};
    char const** j = copyJuceStringArray(juceSource, 2);
    ASSERT_NE(j, nullptr);
    EXPECT_STREQ(j[0], "gr\xc3\xbc\xc3\x9f");
    // An empty juce::String becomes an empty C string, not a null pointer.
    EXPECT_STREQ(j[1], "");
    freeCStringArray(j, 2);

    EXPECT_EQ(copyCStringArray(cSource, 0), nullptr);
    EXPECT_EQ(copyCStringArray(nullptr, 2), nullptr);
    EXPECT_EQ(copyStdStringArray(stdSource, 0), nullptr);
    EXPECT_EQ(copyStdStringArray(nullptr, 2), nullptr);
    EXPECT_EQ(copyJuceStringArray(juceSource, 0), nullptr);
    EXPECT_EQ(copyJuceStringArray(nullptr, 2), nullptr);
}

TEST(SourceArrayTest, GrowthDoublesFromSixteenOrJumpsToRequest) {
    struct Case {
        uint64_t from, request, capacity;
    };
    // From 16, a request for 17 is met by doubling to 32, but 100 is more than 32 and is taken
    // exactly, without rounding up to 128. From nothing, a request for 1 gives the minimum of 16.
    for (const Case& c : {Case{0, 1, 16}, Case{16, 17, 32}, Case{0, 100, 100}, Case{32, 33, 64}, Case{16, 100, 100}}) {
        SourceArray<int> array;
        array.reserve(c.from);
        array.reserve(c.request);
        EXPECT_EQ(array.capacity(), c.capacity) << c.from << " -> " << c.request;
    }
}

TEST(SourceArrayTest, AppendKeepsValuesAcrossGrowth) {
    SourceArray<Vec3<int>> array;
    for (int i = 0; i < 17; ++i) array.append({i, -i, 2 * i});
    EXPECT_EQ(array.size(), 17u);
    EXPECT_EQ(array.capacity(), 32u);
    // These 15 bring the size from 17 to exactly 32, so the buffer is full and the next append has
    // to grow it.
    for (int i = 0; i < 15; ++i) array.append(array[0]);  // element of the buffer itself
    // The source range lies in the block being replaced, so its values must be taken before that
    // block is freed. Elements 32 and 33 become copies of elements 0 and 1.
    array.append(array.data(), 2);                        // range of the buffer, across growth
    ASSERT_EQ(array.size(), 34u);
    EXPECT_EQ(array.capacity(), 64u);
    EXPECT_EQ(array[16], (Vec3<int>{16, -16, 32}));
    EXPECT_EQ(array[31], (Vec3<int>{0, 0, 0}));
    EXPECT_EQ(array[33], (Vec3<int>{1, -1, 2}));
    array.resize(40);
    // Elements added by resize, here 34 to 39, are zero.
    EXPECT_EQ(array[39], (Vec3<int>{0, 0, 0}));

    ConstRefArray<Vec3<int>> stored(array.data(), array.size());
    EXPECT_EQ(stored.size(), 40u);
    EXPECT_EQ(stored[16], array[16]);
}

TEST(SourceArrayTest, UnaddressableRequestThrowsBadAlloc) {
    SourceArray<Matrix<float>> array;
    array.append(Matrix<float>::identity());
    // The size in bytes of so many matrices does not fit in 64 bits. The checks below show that
    // the failed request leaves size and content alone.
    EXPECT_THROW(array.reserve(UINT64_MAX / 2), std::bad_alloc);
    EXPECT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0], Matrix<float>::identity());
}

TEST(SourceArrayTest, SharedArrayTakesOverTheBlockWithoutCopying) {
    SourceArray<int> source;
    for (int i = 0; i < 20; ++i) source.append(i);
    // Remembered before the hand-over, because source.data() is null afterwards.
    const int* block = source.data();
    RefPtr<ConstRefArray<int>> shared = adoptSourceArray(source);
    EXPECT_EQ(shared->data(), block);
    EXPECT_EQ(shared->size(), 20u);
    EXPECT_EQ((*shared)[19], 19);
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(source.data(), nullptr);
    source.append(5);  // the emptied source is usable again
    EXPECT_EQ(source[0], 5);

    SourceArray<int> none;
    // Even an empty source yields an array object, so the result can be dereferenced without a
    // null check.
    EXPECT_TRUE(adoptSourceArray(none)->empty());
}

TEST(RefVectorTest, IsCountedVector) {
    RefPtr<RefVector<int>> values = makeRef<RefVector<int>>(std::vector<int>{1, 2, 3});
    values->push_back(4);
    EXPECT_EQ(values->size(), 4u);
    EXPECT_TRUE(values->isUniquelyHeld());
    // Copying the RefPtr shares the one vector despite the name: a later push_back through values
    // would show in snapshot too.
    RefPtr<RefVector<int>> snapshot = values;
    EXPECT_FALSE(values->isUniquelyHeld());
}

}  // namespace
