// Typed reads and writes of binary tables.
#include <gtest/gtest.h>

#include "files/binary/BinaryTable.h"
#include "testsupport/LogCapture.h"

TEST(BinaryTable, Placeholder) {
    BinaryTable table;
    table.set(5, 1);
    int32_t v = 0;
    EXPECT_TRUE(table.get(5, v));
}
