// Length-framed records: prefix bytes, byte-count checks and their log message.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/Serializable.h"
#include "testsupport/LogCapture.h"

namespace {

// Announces `announced` bytes and writes or reads `used` bytes (0, 1, 2, ...).
struct Record : Serializable {
    uint32_t announced, used;
    std::vector<uint8_t> read;
    Record(uint32_t a, uint32_t u) : announced(a), used(u) {}
    // The framing check can be made to fail because this size is set apart from the bytes really
    // written.
    uint32_t serializedSize() const override { return announced; }
    void serialize(uint8_t*& cursor) const override {
        for (uint32_t i = 0; i < used; ++i) *cursor++ = static_cast<uint8_t>(i);
    }
    void deserialize(const uint8_t*& cursor) override {
        for (uint32_t i = 0; i < used; ++i) read.push_back(*cursor++);
    }
};

TEST(SerializeFramedTest, WritesLengthCountingItselfThenRecord) {
    testsupport::LogCapture capture;
    // The 0xEE filler shows an overrun: after 4 prefix bytes and 8 record bytes, index 12 must
    // still hold it.
    std::vector<uint8_t> buffer(16, 0xEE);
    EXPECT_TRUE(serializeFramed(Record(8, 8), buffer.data()));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 13),
              (std::vector<uint8_t>{12, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 0xEE}));
    // Adding the 4 prefix bytes gives 0x01020304, so the least significant byte 4 comes first.
    // With `used` at 0 only the prefix is written, which is why a 4-byte buffer is enough.
    Record big(0x01020300, 0);
    std::vector<uint8_t> prefix(4);
    EXPECT_FALSE(serializeFramed(big, prefix.data()));
    EXPECT_EQ(prefix, (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"diff != size  with  diff=4, size=16909060"}));
}

TEST(SerializeFramedTest, ShortWriteLogsAndFails) {
    testsupport::LogCapture capture;
    std::vector<uint8_t> buffer(16, 0);
    EXPECT_FALSE(serializeFramed(Record(8, 4), buffer.data()));
    // The prefix holds the announced 4 + 8 = 12, although only 4 + 4 = 8 bytes are written; these
    // are the two numbers in the log line.
    EXPECT_EQ(buffer[0], 12);
    EXPECT_EQ(buffer[7], 3);  // what was written stays
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"diff != size  with  diff=8, size=12"}));
}

TEST(DeserializeFramedTest, ChecksConsumedBytesAgainstPrefix) {
    testsupport::LogCapture capture;
    std::vector<uint8_t> buffer{12, 0, 0, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0};
    // `announced` is 0 here, so success shows that the count is compared with the prefix, 4 + 8 =
    // 12, and not with serializedSize().
    Record exact(0, 8);
    EXPECT_TRUE(deserializeFramed(exact, buffer.data()));
    EXPECT_EQ(exact.read, (std::vector<uint8_t>{9, 8, 7, 6, 5, 4, 3, 2}));
    EXPECT_TRUE(capture.lines().empty());

    // The reader still consumes 12 bytes in all, so a prefix of 16 must fail.
    buffer[0] = 16;
    Record shortRead(0, 8);
    EXPECT_FALSE(deserializeFramed(shortRead, buffer.data()));
    EXPECT_EQ(shortRead.read.size(), 8u);  // keeps what it read
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"diff != size  with  diff=12, size=16"}));
}

}  // namespace
