// Lazily read blobs: no blob bytes are read until asked, they stay loadable after the reader returns,
// and sizes past the end or unloadable bytes fail cleanly. Also the writer's string size limit.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>

#include "BinaryTestSupport.h"
#include "binary/BinaryInput.h"
#include "binary/BinaryStream.h"
#include "binary/BinaryTableFile.h"
#include "binary/DelayedLoadBinaryBlob.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using binarytest::Bytes;
using testsupport::LogCapture;
using Lines = std::vector<std::string>;

namespace {

// A seekable input of prefix bytes, a run of zero bytes that exists only virtually, and suffix bytes.
// It hands out one byte at a time and counts every byte it hands out.
class VirtualFileBuf : public std::streambuf {
public:
    // Only the number of zeros is stored, so a run of 1 GiB takes no memory; the prefix and the
    // suffix are held as real strings.
    VirtualFileBuf(std::string prefix, uint64_t zeros, std::string suffix)
        : prefix_(std::move(prefix)), zeros_(zeros), suffix_(std::move(suffix)) {}

    uint64_t bytesHandedOut() const { return handedOut_; }
    uint64_t length() const { return prefix_.size() + zeros_ + suffix_.size(); }

protected:
    // Peeking shows the byte at the position without opening a get area, so every byte that leaves
    // goes through uflow and is counted.
    int_type underflow() override {
        // Also covers positions that a seek has put beyond the end, which must give end of file
        // and not an index outside the suffix.
        if (position_ >= length()) return traits_type::eof();
        if (position_ < prefix_.size()) return traits_type::to_int_type(prefix_[position_]);
        // The int value of a zero byte, which differs from eof, so the run does not look like the
        // end of the input.
        if (position_ < prefix_.size() + zeros_) return 0;
        // The suffix index is the position less everything before it: with a prefix of 10 bytes
        // and 100 zeros, position 112 is suffix byte 2.
        return traits_type::to_int_type(suffix_[position_ - prefix_.size() - zeros_]);
    }
    // Takes the byte that underflow shows and steps past it. At the end neither the position nor
    // the count moves, so reads that fail there add nothing to the count.
    int_type uflow() override {
        const int_type c = underflow();
        if (c != traits_type::eof()) {
            ++position_;
            ++handedOut_;
        }
        return c;
    }
    // Moves the position without counting, which is how a skipped range stays out of handedOut_.
    // The base is the start, the current position or the end. A target below zero gives -1 and
    // leaves the position alone, while one beyond the end is accepted, as with a real file, and
    // only a later read meets the end.
    pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode) override {
        const int64_t base = dir == std::ios::beg   ? 0
                             : dir == std::ios::cur ? static_cast<int64_t>(position_)
                                                    : static_cast<int64_t>(length());
        if (base + off < 0) return pos_type(off_type(-1));
        position_ = static_cast<uint64_t>(base + off);
        return pos_type(off_type(position_));
    }
    // An absolute position is an offset from the beginning, so both ways of seeking share the same
    // range check.
    pos_type seekpos(pos_type pos, std::ios::openmode which) override {
        return seekoff(off_type(pos), std::ios::beg, which);
    }

private:
    std::string prefix_;
    uint64_t zeros_;
    std::string suffix_;
    // Counts through prefix, zeros and suffix as if they were one run of bytes.
    uint64_t position_ = 0;
    uint64_t handedOut_ = 0;
};

// A stream of the given bytes that cannot seek or tell its position, like a pipe.
class PipeBuf : public std::stringbuf {
public:
    explicit PipeBuf(const std::string& bytes) : std::stringbuf(bytes, std::ios::in) {}

protected:
    // Both overrides return -1, the value by which a stream buffer reports failure, so seeking
    // fails and tellg gives -1 although the bytes themselves can still be read.
    pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_type(off_type(-1)); }
    pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(off_type(-1)); }
};

// Accepts and counts every byte written, storing none.
class CountingSinkBuf : public std::streambuf {
public:
    uint64_t count = 0;

protected:
    // Block writes arrive here and are counted by length alone; the pointer is never followed, so
    // a text of 4 GiB costs no reading.
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += static_cast<uint64_t>(n);
        return n;
    }
    // With no put area set, single characters come through here, and each adds one to the count.
    int_type overflow(int_type c) override {
        ++count;
        return c;
    }
};

}  // namespace

TEST(BinaryBlobLoad, AGibibyteBlobIsSkippedUntilItsBytesAreAsked) {
    constexpr uint64_t kGiB = 1ull << 30;
    // The table announces two elements: id 1 of type 1, a blob with compress type 0 and a size of
    // 2^30, and after its bytes the int32 element 2 with the value 7.
    const std::string prefix = Bytes().header().u64(2).element(1, 1).u8(0).u64(kGiB).data;
    const std::string suffix = Bytes().element(2, 140).i32(7).data;
    auto buffer = std::make_shared<VirtualFileBuf>(prefix, kGiB, suffix);
    // An istream does not own its buffer. The deleter's capture keeps the buffer alive for as long
    // as anything holds the stream, including blobs that outlive the read.
    auto stream = std::shared_ptr<std::istream>(new std::istream(buffer.get()), [buffer](std::istream* s) { delete s; });

    std::string magic;
    uint32_t version = 0;
    RefPtr<BinaryTable> table = readBinaryTableFile(stream, magic, version);
    ASSERT_TRUE(table);
    // The sum leaves no room for a single one of the zeros: reading even one of them would make
    // the count larger.
    EXPECT_EQ(buffer->bytesHandedOut(), prefix.size() + suffix.size()) << "no blob byte was read";
    int32_t after = 0;
    // The value behind the blob comes out right only if the skip ended exactly after the 2^30
    // zeros.
    EXPECT_TRUE(table->get(2, after));
    EXPECT_EQ(after, 7);
    RefPtr<BinaryBlob> blob;
    ASSERT_TRUE(table->getBlob(1, blob));
    EXPECT_EQ(blob->size(), kGiB);
    // The cast relies on the reader having made this kind of blob. Asking for the size above must
    // not have loaded the bytes.
    EXPECT_FALSE(static_cast<DelayedLoadBinaryBlob&>(*blob).isLoaded());
}

TEST(BinaryBlobLoad, BlobsStayLoadableAfterTheReaderReturns) {
    testsupport::TempDir dir;
    const std::string path = (dir / "blobs.vbt").string();
    auto table = makeRef<BinaryTable>();
    table->setBlob(1, makeRef<CopyBinaryBlob>("payload", 7, 2));
    ASSERT_TRUE(writeBinaryTableFile(kApiBinaryFileMagic, kBinaryFileContentVersion, table, path));

    std::string magic;
    uint32_t version = 0;
    RefPtr<BinaryTable> fromPath = readBinaryTableFile(path, magic, version);
    // The second table comes through the overload that takes a stream, so both ways of opening the
    // file are covered.
    RefPtr<BinaryTable> fromStream =
        readBinaryTableFile(std::make_shared<std::ifstream>(path, std::ios::binary), magic, version);
    // Removing the name leaves an open file readable on POSIX systems, so the blobs below can load
    // only through a stream that is still open, not by opening the path again.
    std::filesystem::remove(path);
    for (const RefPtr<BinaryTable>& back : {fromPath, fromStream}) {
        ASSERT_TRUE(back);
        RefPtr<BinaryBlob> blob;
        ASSERT_TRUE(back->getBlob(1, blob));
        // The compress type is merely carried along: the bytes come back as they were stored, not
        // unpacked.
        EXPECT_EQ(blob->compressType(), 2);
        ASSERT_NE(blob->data(), nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob->data()), blob->size()), "payload");
    }
}

// A size of zero is valid and gives a null data pointer, which the writer must not take for a
// failed load. The compress type 5 survives as well, since the output equals the input byte for
// byte.
TEST(BinaryBlobLoad, EmptyBlobHasNoBytesAndWritesBackWithSizeZero) {
    const std::string bytes = Bytes().header().u64(1).element(1, 1).u8(5).u64(0).data;
    std::string magic;
    uint32_t version = 0;
    RefPtr<BinaryTable> table = readBinaryTableFile(std::make_shared<std::istringstream>(bytes), magic, version);
    ASSERT_TRUE(table);
    RefPtr<BinaryBlob> blob;
    ASSERT_TRUE(table->getBlob(1, blob));
    EXPECT_EQ(blob->size(), 0u);
    EXPECT_EQ(blob->data(), nullptr);
    std::ostringstream out;
    EXPECT_TRUE(writeBinaryTableFile(magic, version, table, out));
    EXPECT_EQ(out.str(), bytes);
}

TEST(BinaryBlobLoad, ASizePastTheEndFailsOnlyWhenTheBytesAreAsked) {
    // The blob claims 1000 bytes but only the five of "short" follow.
    const std::string bytes = Bytes().header().u64(1).element(1, 1).u8(0).u64(1000).raw("short").data;
    // String streams and file streams may treat a seek beyond the end differently, so both have to
    // give the same result.
    for (const bool fromFile : {false, true}) {
        testsupport::TempDir dir;
        std::shared_ptr<std::istream> stream;
        if (fromFile) {
            testsupport::writeFileBytes(dir / "cut.vbt", bytes);
            stream = std::make_shared<std::ifstream>(dir / "cut.vbt", std::ios::binary);
        } else {
            stream = std::make_shared<std::istringstream>(bytes);
        }
        std::string magic;
        uint32_t version = 0;
        LogCapture log;
        RefPtr<BinaryTable> table = readBinaryTableFile(stream, magic, version);
        ASSERT_TRUE(table) << fromFile;
        // The table is read without complaint because the claimed size is not yet compared with
        // the bytes that are there.
        EXPECT_TRUE(log.lines().empty());
        RefPtr<BinaryBlob> blob;
        ASSERT_TRUE(table->getBlob(1, blob));
        const Lines failure = {"the following error occurred while reading a binary blob: failed load data array"};
        // The second round shows that the failure is not remembered: the load runs again and logs
        // again, and the size stays at the 1000 that was claimed.
        for (int attempt = 0; attempt < 2; ++attempt) {
            log.clear();
            EXPECT_EQ(blob->data(), nullptr);
            EXPECT_EQ(log.lines(), failure) << "every request tries again";
            EXPECT_EQ(blob->size(), 1000u);
        }

        log.clear();
        std::ostringstream out;
        EXPECT_FALSE(writeBinaryTableFile(magic, version, table, out)) << "no size without its bytes";
        // The first line comes from the blob's own load, the second from the writer that asked for
        // the bytes.
        EXPECT_EQ(log.lines(), (Lines{failure[0],
                                      "the following error occurred while writing the binary file: "
                                      "tried to write invalid binary blob"}));
        // The output ends after the element's id and type. Neither compress type nor size follows,
        // so the blob's bytes are asked for before these are written.
        EXPECT_EQ(out.str(), Bytes().header().u64(1).element(1, 1).data);
    }
}

TEST(BinaryBlobLoad, StringsUpToTheLengthLimitAreWritten) {
    // A read-only mapping of zero pages: the texts' bytes are never touched, as the sink stores nothing.
    constexpr uint64_t kLimit = 4294967295ull;
    void* pages = mmap(nullptr, kLimit + 1, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    const std::string_view tooLong(static_cast<const char*>(pages), kLimit + 1);
    const std::string_view longest(static_cast<const char*>(pages), kLimit);

    CountingSinkBuf sink;
    std::ostream out(&sink);
    // The inner catch checks the message and throws again, so that EXPECT_THROW still sees the
    // exception and checks its type.
    EXPECT_THROW(
        try { writeBinaryString(tooLong, out); } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "tried to write string with a size > 4GB");
            throw;
        },
        std::runtime_error);
    EXPECT_EQ(sink.count, 0u) << "nothing written before the check";
    writeBinaryString(longest, out);
    // The length goes in front as four bytes, which is why 2^32-1 is the largest size: the total
    // is 4 + 4294967295 = 4294967299.
    EXPECT_EQ(sink.count, 4 + kLimit);
    // Both string views point into the mapping, so it may go only after the last write.
    munmap(pages, kLimit + 1);
}

TEST(BinaryBlobLoad, AStreamThatCannotSeekReadsValuesButRefusesBlobs) {
    const std::string body = "the following error occurred while verifying the header of a binary file: ";
    struct Case {
        std::string bytes;
        bool reads;
        Lines log;
    };
    // The first case holds a string and a bool, which need no seeking. In the second the blob is
    // refused although its three bytes are all present, so it is the stream and not the data that
    // makes the read fail.
    const std::vector<Case> cases = {
        {Bytes().header().u64(2).element(1, 21).str("text").element(2, 20).u8(1).data, true, {}},
        {Bytes().header().u64(1).element(1, 1).u8(0).u64(3).raw("abc").data, false,
         {body + "invalid size of binary data in stream"}},
        // The length cannot be checked up front: the text grows only as its bytes arrive.
        {Bytes().header().u64(1).element(1, 21).u32(0xffffffffu).raw("abc").data, false,
         {body + "failed to read string data"}},
    };
    for (const Case& c : cases) {
        PipeBuf pipe(c.bytes);
        std::istream in(&pipe);
        BinaryInput input(in);
        // The input finds out by itself that the stream cannot seek; nothing here tells it.
        EXPECT_FALSE(input.seekable());
        std::string magic;
        uint32_t version = 0;
        LogCapture log;
        RefPtr<BinaryTable> table = readBinaryTableFile(input, magic, version);
        EXPECT_EQ(static_cast<bool>(table), c.reads);
        EXPECT_EQ(log.lines(), c.log);
        if (table) {
            EXPECT_EQ(table->size(), 2u);
        }
    }
}
