// Binary tables and groups in memory: typed reads and writes, their error lines, popping, sharing.
#include <gtest/gtest.h>

#include <functional>

#include "BinaryTestSupport.h"
#include "binary/BinaryBlob.h"
#include "binary/BinaryGroup.h"
#include "binary/BinaryTable.h"
#include "testsupport/LogCapture.h"

using binarytest::Vec2;
using binarytest::Vec4;
using testsupport::LogCapture;
using Lines = std::vector<std::string>;

TEST(BinaryTable, SetKeepsThePresentElementUntilItIsErased) {
    BinaryTable table;
    LogCapture log;
    table.set(5, int32_t{1});
    table.set(5, int32_t{2});
    // Overloads for other types follow the same rule: the id alone decides, and the element keeps
    // both its type and its value.
    table.set(5, "other type");  // refused too, whatever its type
    int32_t value = 0;
    EXPECT_TRUE(table.get(5, value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(log.lines().empty()) << "a refused set is silent";

    // Erasing is what makes the id free again, so replacing a value takes an erase followed by a
    // set.
    table.erase(5);
    EXPECT_FALSE(table.has(5));
    table.set(5, int32_t{2});
    EXPECT_TRUE(table.get(5, value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(table.size(), 1u);
}

TEST(BinaryTable, ElementsStayInSignedIdOrder) {
    BinaryTable table;
    // The ids are added out of order and include both ends of the int32 range. The lowest is
    // written as a difference because 2147483648 does not fit an int before the minus is applied.
    for (int32_t id : {3, -1, 2147483647, -2147483647 - 1, 0}) table.set(id, id);
    std::vector<int32_t> ids;
    for (const auto& [id, element] : table.elements()) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int32_t>{-2147483647 - 1, -1, 0, 3, 2147483647}));
}

TEST(BinaryTable, FailedReadsLogOneLineAndGiveZeroEmptyOrNull) {
    BinaryTable table;
    table.set(5, int32_t{1});
    // A null group still makes an element of type 2, which the cases below read in two ways.
    table.setGroup(7, nullptr);
    table.set(8, Vec4<double>{1, 2, 3, 4});

    struct Case {
        const char* what;
        std::function<bool()> read;
        std::string line;
    };
    // The targets start with values other than zero, empty or null, so a read that fails without
    // clearing its target is noticed.
    float f = 1;
    Vec4<double> v4{9, 9, 9, 9};
    std::string text = "left over";
    RefPtr<BinaryGroup> group = makeRef<BinaryGroup>();
    RefPtr<BinaryTable> nested = makeRef<BinaryTable>();
    // Each function returns true if the read succeeds or if the target keeps anything, so one
    // EXPECT_FALSE checks both. In the first case f starts at 1 and must be 0 after the refused
    // read. A null group gives a line with the same type code twice, as the type fits and only the
    // object is missing.
    const std::vector<Case> cases = {
        {"int read as float", [&] { return table.get(5, f) || f != 0; },
         "binary element [5] is of type [140] but should be of type [180]"},
        {"missing id", [&] { return table.get(9, f) || f != 0; }, "couldn't find entry 9 in binary table"},
        {"vector of the wrong type", [&] { return table.get(5, v4) || !(v4 == Vec4<double>{}); },
         "binary element [5] is of type [140] but should be of type [193]"},
        {"text from a number", [&] { return table.get(8, text) || !text.empty(); },
         "binary element [8] is of type [193] but should be of type [21]"},
        {"group element holding no group", [&] { return table.getGroup(7, group) || group; },
         "binary element [7] is of type [2] but should be of type [2]"},
        {"table from a group element", [&] { return table.getTable(7, nested) || nested; },
         "binary element [7] is of type [2] but should be of type [3]"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(c.read()) << c.what;
        EXPECT_EQ(log.lines(), Lines{c.line}) << c.what;
    }
    // Asking for the missing id 9 must not have added an element.
    EXPECT_EQ(table.size(), 3u);
}

TEST(BinaryTable, ObjectReadsShareTheHeldObject) {
    BinaryTable table;
    auto group = makeRef<BinaryGroup>();
    group->add(1, int32_t{10});
    group->add(2, int32_t{20});
    table.setGroup(3, group);
    table.set(4, "text");

    RefPtr<BinaryGroup> taken;
    ASSERT_TRUE(table.getGroup(3, taken));
    // The same pointer comes back, not a copy, so a change through one reference is seen by
    // whoever holds another.
    EXPECT_EQ(taken.get(), group.get());
    taken->popFront();
    RefPtr<BinaryGroup> again;
    ASSERT_TRUE(table.getGroup(3, again));
    EXPECT_EQ(again->size(), 1u);
    // The pop made through the first reference shows here: index 0 now means the element with id
    // 2.
    EXPECT_EQ(again->getId(0), 2);

    std::string text;
    EXPECT_TRUE(table.get(4, text));
    EXPECT_EQ(text, "text");
}

TEST(BinaryGroup, PopsFromBothEnds) {
    BinaryGroup group;
    group.add(1, int32_t{100});
    // Groups accept an id twice, unlike tables, so both elements with id 1 count towards the size.
    group.add(1, int32_t{101});
    group.add(2, int32_t{102});
    EXPECT_EQ(group.size(), 3u);
    EXPECT_EQ(group.getId(0), 1);

    group.popFront();
    EXPECT_EQ(group.size(), 2u);
    int32_t value = 0;
    // Indexes count from the first element not yet popped, so after one pop index 0 reads 101, the
    // second element added.
    EXPECT_TRUE(group.get(0, value));
    EXPECT_EQ(value, 101);

    group.popBack();
    EXPECT_EQ(group.size(), 1u);
    group.popFront();
    EXPECT_TRUE(group.isEmpty());
    // Only pops from the front are counted: 100 and 101 went that way, while popBack removed 102
    // altogether.
    EXPECT_EQ(group.popped(), 2u);

    LogCapture log;
    // On an empty group each of these calls logs a line and changes nothing, and getId gives 0,
    // which is also a valid id.
    group.popFront();
    group.popBack();
    EXPECT_EQ(group.getId(0), 0);
    EXPECT_EQ(log.lines(), (Lines{"tried to pop an entry from an empty binary group",
                                  "tried to pop an entry from an empty binary group",
                                  "tried to get binary element ID for invalid index"}));
    EXPECT_EQ(group.popped(), 2u) << "popBack never goes below the popped elements";
    // Three elements were added and popBack dropped one; the two popped from the front remain as
    // records.
    EXPECT_EQ(group.elements().size(), 2u);
}

TEST(BinaryGroup, FailedReadsLogOneLine) {
    BinaryGroup group;
    group.add(7, true);
    group.add(8, "text");
    int8_t small = 5;
    {
        LogCapture log;
        // Valid indexes are 0 and 1, so 2 is the first one out of range. The failed read sets the
        // value to 0.
        EXPECT_FALSE(group.get(2, small));
        EXPECT_EQ(small, 0);
        EXPECT_EQ(log.lines(), Lines{"couldn't find entry 2 in binary table"}) << "index equal to the size";
    }
    {
        LogCapture log;
        // Set again because the read before cleared it; otherwise the next check for 0 would prove
        // nothing.
        small = 5;
        EXPECT_FALSE(group.get(0, small));
        EXPECT_EQ(small, 0);
        EXPECT_EQ(log.lines(), Lines{"binary element [7] is of type [20] but should be of type [100]"});
    }
    // Starts out non-null, so the check below can tell a released reference from one that was
    // never set.
    RefPtr<BinaryBlob> blob = makeRef<CopyBinaryBlob>("x", 1);
    {
        LogCapture log;
        EXPECT_FALSE(group.getBlob(1, blob));
        EXPECT_FALSE(blob) << "the caller's reference is released";
        EXPECT_EQ(log.lines(), Lines{"binary element [8] is of type [21] but should be of type [1]"});
    }
    // The refused read as int8 left the element as it was: it can still be read with its right
    // type.
    bool flag = false;
    EXPECT_TRUE(group.get(0, flag));
    EXPECT_TRUE(flag);
}

TEST(BinaryGroup, PoppingReleasesTheObjectButKeepsTheRecord) {
    auto table = makeRef<BinaryTable>();
    BinaryGroup group;
    group.addTable(3, table);
    // One reference is held by the local variable and one by the group.
    EXPECT_EQ(table->refCount(), 2);
    group.popFront();
    EXPECT_EQ(table->refCount(), 1);
    // The record keeps its id and type after the object is gone, so code that walks elements() has
    // to leave out the first popped() entries.
    ASSERT_EQ(group.elements().size(), 1u);
    EXPECT_EQ(group.elements()[0].id, 3);
    EXPECT_EQ(group.elements()[0].type, typeCode(BinaryElementType::TABLE));
}

TEST(BinaryBlobs, KindsHoldTheirBytesAsDocumented) {
    std::string source = "abc";
    CopyBinaryBlob copy(source.data(), source.size(), 4);
    SimpleBinaryBlob borrowed(source.data(), source.size());
    // Changing the source after both blobs exist tells them apart: the copy still reads "abc",
    // while the borrowed blob points at the changed bytes and needs the source to outlive it.
    source[0] = 'X';
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.data()), copy.size()), "abc");
    EXPECT_EQ(borrowed.data(), reinterpret_cast<const uint8_t*>(source.data()));
    EXPECT_EQ(copy.compressType(), 4);

    // A null pointer is allowed together with size 0, and the blob then reports null data.
    CopyBinaryBlob empty(nullptr, 0);
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.data(), nullptr);

    auto keeper = makeRef<RefString>("guarded bytes");
    {
        // This kind copies nothing but holds a reference to the object that owns the bytes, so the
        // count rises to 2 and falls back to 1 when the blob goes at the end of the block.
        auto guarded = makeRef<RefCounterBinaryBlob>(keeper->data(), keeper->size(), keeper);
        EXPECT_EQ(keeper->refCount(), 2);
        EXPECT_EQ(guarded->size(), 13u);
    }
    EXPECT_EQ(keeper->refCount(), 1);
}
