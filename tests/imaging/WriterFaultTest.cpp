// Image writers under file system failures: a write that fails at any step leaves the old file byte for
// byte and no temporary file behind.
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "imaging/ExrImage.h"
#include "imaging/FreeImageCodec.h"
#include "testsupport/FileFaults.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace {

// One row of the writer table. Both writers are reduced to a path in and success out, so one loop
// can test them alike.
struct WriterCase {
    const char* name;
    const char* fileName;
    std::function<bool(const std::string& path)> write;
};

// Two RGBA pixels, one above the other.
const float kPixels[8] = {0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 3.0f, 4.0f, 0.5f};

bool writeExr(const std::string& path) {
    ExrImageWriter writer({1, 2}, 4, true);
    // One pixel of four 4-byte floats makes a row of 16 bytes. If the layer is rejected, write is
    // not tried.
    return writer.addLayer("", Veltra::HDR_RGBA, kPixels, 16, false, true) && writer.write(path);
}

bool writePng(const std::string& path) {
    FipImageWriter writer(FIF_PNG);
    writer.setImage(Veltra::HDR_RGBA, kPixels, 16, {1, 2}, true, true);
    return writer.write(path);
}

}  // namespace

TEST(ImageWriterFaults, AFailedStepKeepsTheOldFile) {
    const WriterCase writers[] = {{"EXR", "out.exr", writeExr}, {"PNG", "out.png", writePng}};
    for (const WriterCase& writer : writers) {
        for (FileStep step : testsupport::kStepsBeforeRename) {
            // A new folder for each step, so a leftover of one step can't be counted in the next.
            testsupport::TempDir dir;
            const auto target = dir / writer.fileName;
            const std::string old(300, '\x5a');
            testsupport::writeFileBytes(target, old);
            testsupport::LogCapture log;
            {
                // The fault ends with this block, before the file is read back for comparison.
                testsupport::ScopedFileFault fault(step);
                EXPECT_FALSE(writer.write(target.string())) << writer.name << " " << testsupport::fileStepName(step);
                // Proves that the write reached the faulted step. A writer that gave up earlier
                // would also return false.
                EXPECT_GT(fault.failures(), 0) << writer.name << " " << testsupport::fileStepName(step);
            }
            EXPECT_EQ(testsupport::readFileBytes(target), old) << writer.name << " " << testsupport::fileStepName(step);
            // Only the target may remain; a forgotten temporary file would make it two.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
                << writer.name << " " << testsupport::fileStepName(step);
        }
        // Without a fault the same write replaces the file.
        testsupport::TempDir dir;
        const auto target = dir / writer.fileName;
        testsupport::writeFileBytes(target, "old");
        // Shows that the failures above came from the faults and not from the writer or its
        // pixels.
        EXPECT_TRUE(writer.write(target.string())) << writer.name;
        EXPECT_NE(testsupport::readFileBytes(target), "old") << writer.name;
    }
}
