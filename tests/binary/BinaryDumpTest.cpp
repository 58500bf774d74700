// The log dump of binary trees: one line per element in the fixed formats, nested ones indented.
#include <gtest/gtest.h>

#include "BinaryTestSupport.h"
#include "binary/BinaryDump.h"
#include "testsupport/LogCapture.h"

using binarytest::Vec2;
using binarytest::Vec3;
using binarytest::Vec4;
using testsupport::LogCapture;
using Lines = std::vector<std::string>;

TEST(BinaryDump, LinesFollowTheFixedFormats) {
    BinaryTable table;
    table.set(1, true);
    table.set(2, "text");
    table.setBlob(3, makeRef<CopyBinaryBlob>("abc", 3, 2));
    // A null blob still makes an element, which the dump shows as "null" and does not leave out.
    table.setBlob(4, nullptr);
    table.set(5, Vec3<int8_t>{-1, 2, -3});
    table.set(6, Vec2<uint16_t>{65535, 1});
    table.set(7, int64_t{-5});
    // The value is 2^63, one more than an int64 can hold, so its line shows whether a format
    // prints signed or unsigned. UINT64 and UINT64_3 print it as it is, UINT64_2 prints
    // -9223372036854775808.
    table.set(8, uint64_t{9223372036854775808ull});
    table.set(9, Vec2<uint64_t>{9223372036854775808ull, 1});
    table.set(10, Vec3<uint64_t>{9223372036854775808ull, 1, 2});
    table.set(11, Vec3<float>{1, 2, 3});
    table.set(12, Vec4<float>{1, 2, 3, 4});
    table.set(13, Vec2<double>{0.5, -0.5});
    table.set(14, Vec3<double>{1, 2, 3});
    table.set(15, Vec4<double>{1, 2, 3, 4});
    table.set(16, Vec4<uint32_t>{1, 2, 3, 4294967295u});
    // Inserted as a bare element because set derives the type from its value and could not give
    // the unknown code 42. The dump prints UNKNOWN without a value.
    table.insert(BinaryElement(17, 42));
    // An element of type STRING that holds no string object; it must print as an empty text and
    // not follow a null reference.
    table.insert(BinaryElement(18, typeCode(BinaryElementType::STRING)));

    LogCapture log;
    // The second argument is the indentation: 2 puts three spaces before the bracket, 0 in the
    // next test puts one.
    dumpBinaryTable(table, 2);
    // The lines are compared character by character, padding included. Type names are
    // right-aligned to eight characters, and the lines of FLOAT_4 and DOUBLE_3 have a comma before
    // the bracket.
    EXPECT_EQ(log.lines(), (Lines{
                               "   [         1]     BOOL:  1",
                               "   [         2]   STRING:  \"text\"",
                               "   [         3]     BLOB:  compressType=2, size=3",
                               "   [         4]     BLOB:  null",
                               "   [         5]   INT8_3:  -1 2 -3",
                               "   [         6] UINT16_2:  65535 1",
                               "   [         7]    INT64:  -5",
                               "   [         8]   UINT64:  9223372036854775808",
                               "   [         9] UINT64_2:  -9223372036854775808 1",
                               "   [        10] UINT64_3:  9223372036854775808 1 2",
                               "   [        11]  FLOAT_3:  1.000000 2.000000 3.000000",
                               "  , [        12]  FLOAT_4:  1.000000 2.000000 3.000000 4.000000",
                               "   [        13] DOUBLE_2:  0.500000 -0.500000",
                               "  , [        14] DOUBLE_3:  1.000000 2.000000 3.000000",
                               "   [        15] DOUBLE_4:  1.000000 2.000000 3.000000 4.000000",
                               "   [        16] UINT32_4:  1 2 3 4294967295",
                               "   [        17]  UNKNOWN",
                               "   [        18]   STRING:  \"\"",
                           }));
}

TEST(BinaryDump, NestedGroupsAndTablesAreIndentedAndPoppedElementsLeftOut) {
    BinaryTable table;
    auto group = makeRef<BinaryGroup>();
    group->add(-1, int32_t{1});
    group->add(-2, int32_t{2});
    // Takes out the element with id -1. The group still keeps a record of it, so the dump has to
    // begin behind the popped elements.
    group->popFront();
    auto inner = makeRef<BinaryTable>();
    inner->set(7, uint8_t{255});
    group->addTable(3, inner);
    table.setGroup(1, group);
    // A null table gives its heading line and nothing below it.
    table.setTable(2, nullptr);

    LogCapture log;
    dumpBinaryTable(table, 0);
    // Each level adds two spaces: the outer elements start after one, the group's elements after
    // three, and the table inside the group after five. The group's elements appear in the order
    // they were added.
    EXPECT_EQ(log.lines(), (Lines{
                               " [         1]    GROUP:",
                               "   [        -2]    INT32:  2",
                               "   [         3]    TABLE:",
                               "     [         7]    UINT8:  255",
                               " [         2]    TABLE:",
                           }));
    EXPECT_EQ(describeBinaryBlob(nullptr), "null");
}
