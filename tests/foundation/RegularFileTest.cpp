// Opening named files under the regular-file rule: what is refused (and with which error) before a byte is
// read, what is read whole or as a stream, and that links are followed to what they name.
#include "foundation/RegularFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testsupport/SpecialFiles.h"
#include "testsupport/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::BoundSocket;
using testsupport::FilledFifo;
using testsupport::makeSparseFile;
using testsupport::writeFileBytes;

// Opens paths of many kinds through RegularFile and checks that a regular file within the size
// limit opens and the other kinds do not. A refused object can still be asked: isMissing tells an
// absent file from an unsuitable one, error names path and reason, readAll returns false and
// takeStream returns null. An open file is either read whole or gives its descriptor away as a
// stream.
TEST(RegularFile, EverythingButARegularFileWithinTheLimitIsRefusedWithItsReason) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    // Nobody opens this FIFO for writing, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    BoundSocket socket(dir / "socket");
    // One byte above the limit of 1024, the smallest size that must be refused for it.
    makeSparseFile(dir / "big", 1025);
    // The link shows that the kind is judged by the target; reading from /dev/zero would never
    // reach an end.
    fs::create_symlink("/dev/zero", dir / "zero link");
    const struct {
        std::string path;
        uint64_t limit;
        std::string error;
        bool missing;
    } cases[] = {
        {(dir / "none").string(), 1024, "cannot open \"" + (dir / "none").string() + "\": No such file or directory",
         true},
        {(dir / "folder").string(), 1024, "\": it is a directory, not a regular file", false},
        {(dir / "fifo").string(), 1024, "\": it is a FIFO, not a regular file", false},
        {"/dev/zero", 1024, "cannot read \"/dev/zero\": it is a character device, not a regular file", false},
        {(dir / "zero link").string(), 1024, "\": it is a character device, not a regular file", false},
        {(dir / "socket").string(), 1024, "\": it is a socket, not a regular file", false},
        {(dir / "big").string(), 1024, "\": the file is larger than 1024 bytes", false},
        {(dir / "big").string(), 1000, "\": the file is larger than 1000 bytes", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RegularFile file(c.path, c.limit);
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.isMissing(), c.missing);
        EXPECT_NE(file.error().find(c.path), std::string::npos) << file.error();
        EXPECT_NE(file.error().find(c.error), std::string::npos) << file.error();
        std::string bytes = "kept";
        EXPECT_FALSE(file.readAll(bytes));
        EXPECT_EQ(file.takeStream(), nullptr);
    }
}

TEST(RegularFile, AFifoIsRefusedWithoutWaitingAndWithoutTakingItsBytes) {
    TempDir dir;
    const fs::path fifo = dir / "fifo";
    {
        const FilledFifo filled(fifo);
        // The limit of 1 MiB is far above the three bytes waiting, so size cannot be the reason
        // for the refusal.
        EXPECT_FALSE(RegularFile(fifo.string(), 1 << 20).isOpen());
        // Had the refused open read anything, fewer than these three bytes would remain.
        EXPECT_EQ(filled.remainingBytes(), "abc");
    }
    // Without a writer the open would block a reader that does not ask for O_NONBLOCK.
    EXPECT_FALSE(RegularFile(fifo.string(), 1 << 20).isOpen());
}

TEST(RegularFile, ARegularFileOrALinkToOneIsReadWholeOrAsAStream) {
    TempDir dir;
    // The length is given because the text has a NUL inside: 9 bytes for each line make 18, which
    // is also the limit used below.
    writeFileBytes(dir / "text", std::string("line one\nline\0two\n", 18));
    fs::create_symlink(dir / "text", dir / "link");
    makeSparseFile(dir / "exact", 64);
    for (const char* name : {"text", "link"}) {
        SCOPED_TRACE(name);
        RegularFile whole((dir / name).string(), 18);
        ASSERT_TRUE(whole.isOpen()) << whole.error();
        EXPECT_EQ(whole.size(), 18u);
        std::string bytes;
        ASSERT_TRUE(whole.readAll(bytes));
        EXPECT_EQ(bytes, std::string("line one\nline\0two\n", 18));

        // Taking the stream empties the object it is called on, so this path gets an object of its
        // own.
        RegularFile streamed((dir / name).string(), 18);
        const std::unique_ptr<std::istream> stream = streamed.takeStream();
        ASSERT_NE(stream, nullptr);
        EXPECT_FALSE(streamed.isOpen());  // the stream owns the descriptor now
        // The line reader measures the stream by seeking.
        stream->seekg(0, std::ios::end);
        // The position at the end equals the file size, so the stream must support seeking there
        // and back to the start.
        EXPECT_EQ(stream->tellg(), std::streampos(18));
        stream->seekg(0);
        std::string first;
        std::getline(*stream, first);
        EXPECT_EQ(first, "line one");
    }
    // The limit itself is allowed.
    RegularFile exact((dir / "exact").string(), 64);
    std::string zeros;
    ASSERT_TRUE(exact.readAll(zeros));
    // The unwritten parts of a sparse file read as zero bytes and count towards its size.
    EXPECT_EQ(zeros, std::string(64, '\0'));
}

}  // namespace
