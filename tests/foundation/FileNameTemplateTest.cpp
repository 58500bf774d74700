// File-name templates and gzip compression.
#include <random>
#include <regex>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "foundation/FileNameTemplate.h"
#include "foundation/Gzip.h"
#include "testsupport/TempDir.h"

namespace {

TEST(FileNameTemplateTest, Expansion) {
    const std::pair<const char*, const char*> cases[] = {
        {"shot_%l.%e", "shot_beauty.png"}, {"%q and 100%%", "%q and 100%"}, {"end%", "end"},
        {"%l%l", "beautybeauty"},          {"", ""},
    };
    for (auto [pattern, expected] : cases) {
        FileNameTemplate t(pattern, {{'l', "beauty"}, {'e', "png"}});
        EXPECT_EQ(t.expand(), expected) << pattern;
    }
    FileNameTemplate withTime("%t", {});
    EXPECT_TRUE(std::regex_match(withTime.expand(), std::regex("[0-9]{2}_[0-9]{2}_[0-9]{2}")));
    FileNameTemplate ownTime("%t", {{'t', "now"}});
    EXPECT_EQ(ownTime.expand(), "now");
    EXPECT_EQ(ownTime.value('z'), "");
    ownTime.value('z') = "zed";
    EXPECT_EQ(FileNameTemplate("%z", {}).expand(), "%z");
}

// Compresses data, checks the file with the gzip tool and decompresses it again.
void checkRoundTrip(const std::string& data) {
    testsupport::TempDir dir;
    const juce::File file(juce::String((dir / "out.gz").string()));
    {
        juce::MemoryInputStream input(data.data(), data.size(), false);
        juce::FileOutputStream output(file);
        ASSERT_TRUE(output.openedOk());
        ASSERT_TRUE(gzipStream(input, output));
    }
    const std::string command = "gzip -t " + (dir / "out.gz").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << data.size();
    juce::FileInputStream compressed(file);
    juce::GZIPDecompressorInputStream decompressor(&compressed, false, juce::GZIPDecompressorInputStream::gzipFormat);
    juce::MemoryBlock back;
    decompressor.readIntoMemoryBlock(back);
    EXPECT_EQ(back.getSize(), data.size());
    EXPECT_TRUE(std::string(static_cast<const char*>(back.getData()), back.getSize()) == data);

    juce::MemoryOutputStream buffered;
    ASSERT_TRUE(gzipBuffer(data.data(), data.size(), buffered));
    EXPECT_GT(buffered.getDataSize(), 0u);
}

TEST(GzipTest, RoundTripsThroughTheGzipTool) {
    std::mt19937 random(3);
    std::string big(5 * 1024 * 1024 + 1, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i % 251 < 200 ? 'a' + i % 7 : random() & 0xFF);
    for (const std::string& data : {std::string(), std::string("x"), big}) checkRoundTrip(data);
}

struct CountingProgress : GzipProgress {
    std::vector<int64_t> calls;
    bool answer = true;
    bool progress(int64_t consumed) override {
        calls.push_back(consumed);
        return answer;
    }
};

TEST(GzipTest, ProgressPerChunkAndCancel) {
    const std::string data(5 * 1024 * 1024 + 1, 'q');
    CountingProgress progress;
    {
        juce::MemoryInputStream input(data.data(), data.size(), false);
        juce::MemoryOutputStream output;
        EXPECT_TRUE(gzipStream(input, output, &progress));
    }
    EXPECT_EQ(progress.calls, (std::vector<int64_t>{0, 5 * 1024 * 1024}));
    progress.answer = false;
    juce::MemoryInputStream input(data.data(), data.size(), false);
    juce::MemoryOutputStream output;
    EXPECT_FALSE(gzipStream(input, output, &progress));
}

}  // namespace
