// The EXR library's thread count: the setting's meaning, and files that come out the same and read back the
// same whatever the count.
#include <gtest/gtest.h>

#include <OpenEXR/ImfThreading.h>

#include <cmath>
#include <thread>
#include <vector>

#include "foundation/SystemInfo.h"
#include "imaging/ExrImage.h"
#include "imaging/ExrThreads.h"

namespace {

// Restores the library's count after a test.
struct ThreadCountGuard {
    // The count is read when the guard is constructed, so the guard has to be declared before the
    // test's first configureExrThreads call; declared later, it would save and restore the test's
    // own setting. The destructor also runs when a failed ASSERT returns from the test early.
    int saved = Imf::globalThreadCount();
    ~ThreadCountGuard() { Imf::setGlobalThreadCount(saved); }
};

juce::MemoryBlock writeZipRgba(const std::vector<float>& pixels, uint32_t width, uint32_t height) {
    ExrImageWriter writer({width, height}, static_cast<int32_t>(ExrCompressionType::ZIP), false);
    EXPECT_TRUE(writer.addLayer("", Veltra::HDR_RGBA, pixels.data(), int64_t(width) * 16, false, true));
    ExrMemoryOStream stream;
    EXPECT_TRUE(writer.writeToStream(stream));
    juce::MemoryBlock block;
    stream.takeData(block);
    return block;
}

}  // namespace

TEST(ExrThreads, SettingGivesTheLibraryCount) {
    const int32_t cores = static_cast<int32_t>(usableProcessorCount());
    // A setting of -1 asks for one thread per usable processor, and both it and an explicit number
    // stop at 256: 1000 gives 256, and -1 on an 8-core machine gives 8.
    const struct {
        int32_t setting, count;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {1000, 256}, {-1, cores <= 1 ? cores : (cores < 256 ? cores : 256)}};
    ThreadCountGuard guard;
    for (const auto& c : cases) {
        EXPECT_EQ(configureExrThreads(c.setting), c.count) << c.setting;
        EXPECT_EQ(Imf::globalThreadCount(), c.count) << c.setting;
    }
}

TEST(ExrThreads, ZipFileIsTheSameForEveryThreadCount) {
    // Enough rows for many ZIP blocks of 16 lines.
    const uint32_t width = 37, height = 150;
    std::vector<float> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::sin(float(i) * 0.01f) * float(i % 97);
    ThreadCountGuard guard;

    // With 0 the library has no worker threads and compresses in the calling thread, which gives
    // the reference bytes for the threaded file.
    configureExrThreads(0);
    const juce::MemoryBlock single = writeZipRgba(pixels, width, height);
    configureExrThreads(4);
    const juce::MemoryBlock threaded = writeZipRgba(pixels, width, height);
    EXPECT_TRUE(single == threaded);

    ExrMemoryIStream input(threaded.getData(), threaded.getSize());
    auto file = openExrInput(input);
    ASSERT_TRUE(file);
    std::vector<float> back(pixels.size());
    ASSERT_TRUE(readExrPixels(*file, "", back.data(), ExrChannelSet::RGBA));
    // Exact equality is right here because ZIP loses nothing; a channel narrowed to half floats
    // would show up as a difference.
    EXPECT_EQ(back, pixels);
}
