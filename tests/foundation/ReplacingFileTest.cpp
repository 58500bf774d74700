// Files replaced only by a complete write.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "foundation/ReplacingFile.h"
#include "foundation/ReplacingFileStream.h"
#include "testsupport/FileFaults.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace {

// Writes through ReplacingFile and ReplacingFileStream and checks that the target changes only
// once a complete write is renamed over it. Content goes to a temporary file first; commit puts it
// in place, and an object destroyed without a commit discards it. Injected faults make a chosen
// step fail. The helper counts the names in a folder, so a result of 1 means that the target is
// there and no temporary file is left.
size_t entries(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(ReplacingFileTest, CommitReplacesAndKeepsTheMode) {
    testsupport::TempDir dir;
    const auto target = dir / "out.txt";
    testsupport::writeFileBytes(target, "old");
    ::chmod(target.c_str(), 0640);
    {
        ReplacingFile file(target.string());
        ASSERT_TRUE(file.ok());
        testsupport::writeFileBytes(file.tempPath(), "new");
        // Until commit runs, readers of the target still see the old content.
        EXPECT_EQ(testsupport::readFileBytes(target), "old");
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(testsupport::readFileBytes(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits. The mode has to be carried over from the old file, since
    // the rename puts a new file in its place.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(ReplacingFileTest, AbandonedWriteLeavesTheTarget) {
    testsupport::TempDir dir;
    const auto target = dir / "out.txt";
    testsupport::writeFileBytes(target, "old");
    {
        ReplacingFile file(target.string());
        // The scope ends without a commit, so the destructor has to remove the half-written file.
        testsupport::writeFileBytes(file.tempPath(), "half");
    }
    EXPECT_EQ(testsupport::readFileBytes(target), "old");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(ReplacingFileTest, MissingFolderIsReported) {
    testsupport::TempDir dir;
    testsupport::LogCapture capture;
    ReplacingFile file((dir / "missing" / "out.txt").string());
    // A failed start is reported through ok() and the log rather than thrown, and commit on such
    // an object returns false.
    EXPECT_FALSE(file.ok());
    EXPECT_FALSE(file.commit());
    EXPECT_TRUE(capture.contains("could not create a temporary file for"));
}

TEST(ReplacingFileTest, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporaryFile) {
    for (FileStep step : testsupport::kStepsBeforeRename) {
        testsupport::TempDir dir;
        const auto target = dir / "out.bin";
        const std::string old("old\0content", 11);
        testsupport::writeFileBytes(target, old);
        testsupport::LogCapture log;
        {
            // Declared before the file and so destroyed after it: the clean-up of the temporary
            // file also runs with the fault in force.
            testsupport::ScopedFileFault fault(step);
            ReplacingFile file(target.string());
            // The results of the writes are not looked at, because commit must report a failure
            // from any earlier step.
            file.write("new", 3);
            file.writeAt(100, "more", 4);
            EXPECT_FALSE(file.commit()) << testsupport::fileStepName(step);
            // Shows that the step was really reached and made to fail, so the result above is not
            // due to something else.
            EXPECT_GT(fault.failures(), 0) << testsupport::fileStepName(step);
        }
        EXPECT_EQ(testsupport::readFileBytes(target), old) << testsupport::fileStepName(step);
        EXPECT_EQ(entries(dir.path()), 1u) << testsupport::fileStepName(step);
        EXPECT_FALSE(log.lines().empty()) << testsupport::fileStepName(step);
    }
}

TEST(ReplacingFileTest, WritesAtOffsetsAndReportsAFailedFolderSync) {
    testsupport::TempDir dir;
    const auto target = dir / "out.bin";
    {
        ReplacingFile file(target.string());
        ASSERT_TRUE(file.write("abcdef", 6));
        // Overwrites "cd" at offsets 2 and 3 and leaves the rest, which gives abXYef.
        ASSERT_TRUE(file.writeAt(2, "XY", 2));
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(testsupport::readFileBytes(target), "abXYef");

    // After the rename the new content is in place; a folder that cannot be flushed is still reported.
    testsupport::LogCapture log;
    testsupport::ScopedFileFault fault(FileStep::SYNC_FOLDER, EIO);
    ReplacingFile file(target.string());
    file.write("new", 3);
    // A false result does not always mean that the old content is still there: here the rename has
    // already happened.
    EXPECT_FALSE(file.commit());
    EXPECT_TRUE(log.contains("could not flush the folder of"));
    EXPECT_EQ(testsupport::readFileBytes(target), "new");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(ReplacingFileTest, AStreamWritesInChunksAndStopsAtTheFirstFailedOne) {
    testsupport::TempDir dir;
    const auto target = dir / "out.bin";
    // Characters, a block larger than a chunk and a tail: every byte in order.
    std::string content = "head";
    // With "head" in front this makes two chunks and 11 bytes, so commit still has a tail to write
    // out.
    for (size_t i = 0; i < 2 * ReplacingFileBuffer::kChunkBytes + 7; ++i) content += char('a' + i % 26);
    {
        ReplacingFile file(target.string());
        ReplacingFileStream out(file);
        out.put(content[0]);
        out << content.substr(1, 3);
        out.write(content.data() + 4, std::streamsize(content.size() - 4));
        EXPECT_TRUE(out.good());
        EXPECT_TRUE(out.commit());
    }
    EXPECT_EQ(testsupport::readFileBytes(target), content);

    // The second chunk fails: the stream goes bad there and the old file stays.
    testsupport::LogCapture log;
    testsupport::ScopedFileFault fault(FileStep::WRITE, ENOSPC, 1);
    ReplacingFile file(target.string());
    ReplacingFileStream out(file);
    out << "new" << content;
    EXPECT_TRUE(out.bad());
    // The text is longer than two chunks, yet only one write failed: after it the stream tries no
    // further one.
    EXPECT_EQ(fault.failures(), 1);
    EXPECT_FALSE(out.commit());
    EXPECT_EQ(testsupport::readFileBytes(target), content);
    EXPECT_EQ(entries(dir.path()), 1u);
    EXPECT_TRUE(log.contains("could not write"));
}

}  // namespace
