// Package entry streams: the registry of open sources, seeking, the package kept open by its streams,
// moving a source to another package, the growable memory stream and the entry sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

#include <boost/iostreams/stream.hpp>

#include "TarqTestSupport.h"
#include "package/PackageEntryStream.h"
#include "package/TarqPackage.h"
#include "package/container/TarqReader.h"
#include "package/container/TarqWriter.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;

namespace {

using tarqtest::patternText;
using tarqtest::readAll;

// Writes and closes a package with two entries and returns its path. The checks are EXPECT because
// ASSERT returns without a value and so cannot be used in a function that returns one.
FileName writeTwoAssets(const fs::path& file, const std::string& a, const std::string& b) {
    RefPtr<TarqPackage> package = TarqPackage::open(FileName(file.string()), TarqPackage::WRITE, false);
    EXPECT_TRUE(package);
    package->writeFile(FileName("assets/a.bin"), a.data(), a.size());
    package->writeFile(FileName("assets/b.bin"), b.data(), b.size());
    EXPECT_TRUE(package->close());
    return FileName(file.string());
}

}  // namespace

TEST(PackageEntryStreamTest, RegistryRecordsOneSourcePerOpenStream) {
    testsupport::TempDir dir;
    const FileName path = writeTwoAssets(dir / "p.tarq", "aaaa", "bbbbbb");
    RefPtr<TarqPackage> package = TarqPackage::open(path, TarqPackage::READ, true);
    ASSERT_TRUE(package);
    ASSERT_TRUE(PackageSourceMap::sourcesOf(path).empty());

    std::unique_ptr<std::istream> a = package->openStream(FileName("assets/a.bin"));
    std::unique_ptr<std::istream> b = package->openStream(FileName("assets/b.bin"));
    const std::vector<TARQSeekableSource*> sources = PackageSourceMap::sourcesOf(path);
    // Sources are listed in the order in which their streams were opened.
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0]->entryName(), FileName("assets/a.bin"));
    EXPECT_EQ(sources[1]->entryName(), FileName("assets/b.bin"));
    const std::vector<FileName> paths = PackageSourceMap::packagePaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end());

    // The package is still held here, so it is the end of the stream that removes the record.
    a.reset();
    ASSERT_EQ(PackageSourceMap::sourcesOf(path).size(), 1u);
    EXPECT_EQ(PackageSourceMap::sourcesOf(path)[0]->entryName(), FileName("assets/b.bin"));
    b.reset();
    EXPECT_TRUE(PackageSourceMap::sourcesOf(path).empty());
    const std::vector<FileName> after = PackageSourceMap::packagePaths();
    // With its last source gone the path itself leaves the registry, so no empty entry stays
    // behind.
    EXPECT_EQ(std::find(after.begin(), after.end(), path), after.end());
}

// A target before the start becomes 0 and one past the end becomes the length. For 100,000 bytes,
// end + 10 gives 100000, beginning - 5 gives 0, and end - 100 gives 99900.
TEST(PackageEntryStreamTest, SeeksAreClampedToTheEntry) {
    testsupport::TempDir dir;
    const std::string a = patternText(100000, 2);
    RefPtr<TarqPackage> package = TarqPackage::open(writeTwoAssets(dir / "p.tarq", a, "b"), TarqPackage::READ, true);
    std::unique_ptr<std::istream> stream = package->openStream(FileName("assets/a.bin"));
    ASSERT_TRUE(stream);

    const struct {
        std::streamoff offset;
        std::ios_base::seekdir way;
        std::streamoff expected;
    } cases[] = {
        {10, std::ios_base::end, 100000},  {100010, std::ios_base::beg, 100000}, {-5, std::ios_base::beg, 0},
        {-100, std::ios_base::end, 99900}, {70000, std::ios_base::beg, 70000},
    };
    for (const auto& c : cases) {
        // A failed state left by an earlier step would make seekg do nothing and tellg return -1.
        stream->clear();
        stream->seekg(c.offset, c.way);
        EXPECT_EQ(static_cast<std::streamoff>(stream->tellg()), c.expected) << c.offset;
    }
    stream->clear();
    // The 12 bytes run from 65530 to 65541, so the read crosses offset 65536.
    stream->seekg(65530);
    char piece[12];
    stream->read(piece, sizeof piece);
    EXPECT_EQ(std::string(piece, sizeof piece), a.substr(65530, 12));
}

TEST(PackageEntryStreamTest, StreamKeepsItsPackageOpen) {
    testsupport::TempDir dir;
    const std::string b = patternText(3000, 4);
    const FileName path = writeTwoAssets(dir / "p.tarq", "a", b);
    std::unique_ptr<std::istream> stream;
    TarqPackage* raw = nullptr;
    {
        RefPtr<TarqPackage> package = TarqPackage::open(path, TarqPackage::READ, true);
        // Kept only to compare addresses; it does not hold the package.
        raw = package.get();
        stream = package->openStream(FileName("assets/b.bin"));
    }
    ASSERT_TRUE(stream);
    // The stream is the only holder left, yet a shared open still finds the same object.
    EXPECT_EQ(TarqPackage::open(path, TarqPackage::READ, true).get(), raw);
    EXPECT_EQ(readAll(*stream), b);
    stream.reset();
    RefPtr<TarqPackage> reopened = TarqPackage::open(path, TarqPackage::READ, true);
    // One reference means that nothing of the ended stream still holds the package.
    EXPECT_EQ(reopened->refCount(), 1);
}

TEST(PackageEntryStreamTest, RetargetKeepsThePositionAndMovesTheRecord) {
    testsupport::TempDir dir;
    const std::string a = patternText(50000, 7);
    const FileName first = writeTwoAssets(dir / "first.tarq", a, "b");
    // The same text lies under another name in the second package, so a position means the same
    // bytes in both.
    const FileName second = writeTwoAssets(dir / "second.tarq", "other", a);
    RefPtr<TarqPackage> from = TarqPackage::open(first, TarqPackage::READ, true);
    RefPtr<TarqPackage> to = TarqPackage::open(second, TarqPackage::READ, true);

    std::unique_ptr<std::istream> stream = from->openStream(FileName("assets/a.bin"));
    char head[100];
    stream->read(head, sizeof head);
    ASSERT_EQ(PackageSourceMap::sourcesOf(first).size(), 1u);
    // The source belongs to the stream, so this pointer is good only while the stream lives.
    TARQSeekableSource* source = PackageSourceMap::sourcesOf(first)[0];

    myTarqReaderStream* target = to->openEntryStream(FileName("assets/b.bin"));
    ASSERT_NE(target, nullptr);
    const int64_t position = 20000;
    source->seek(position, std::ios_base::beg);
    source->retarget(to, FileName("assets/b.bin"), target);
    // The caller gives up its own reference right after the switch. The read at the end still
    // works, so the source has taken one for itself.
    target->Release();
    EXPECT_TRUE(PackageSourceMap::sourcesOf(first).empty());
    ASSERT_EQ(PackageSourceMap::sourcesOf(second).size(), 1u);
    EXPECT_EQ(source->package(), to.get());
    EXPECT_EQ(source->entryName(), FileName("assets/b.bin"));

    // The package first opened is left to its own holders.
    EXPECT_EQ(from->refCount(), 1);
    // Lets go of the first package before reading, which shows that the source no longer needs it.
    from.reset();
    char piece[16];
    ASSERT_EQ(source->read(piece, sizeof piece), 16);
    EXPECT_EQ(std::string(piece, 16), a.substr(static_cast<size_t>(position), 16));
}

// One thread reads while this one switches the source 50 times between two packages with equal
// contents. A switch in the middle of a read, or a lost position, would show up as missing,
// repeated or wrong bytes.
TEST(PackageEntryStreamTest, RetargetWaitsForReadsOnOtherThreads) {
    testsupport::TempDir dir;
    const std::string a = patternText(400000, 8);
    RefPtr<TarqPackage> one = TarqPackage::open(writeTwoAssets(dir / "one.tarq", a, "x"), TarqPackage::READ, true);
    RefPtr<TarqPackage> two = TarqPackage::open(writeTwoAssets(dir / "two.tarq", a, "y"), TarqPackage::READ, true);
    std::unique_ptr<std::istream> stream = one->openStream(FileName("assets/a.bin"));
    TARQSeekableSource* source = PackageSourceMap::sourcesOf(one->path())[0];
    // Both entry streams are used again and again by the loop, so they are released only after it.
    myTarqReaderStream* otherA = two->openEntryStream(FileName("assets/a.bin"));
    myTarqReaderStream* otherB = one->openEntryStream(FileName("assets/a.bin"));

    std::string seen;
    std::thread reader([&] {
        // 400,000 is 4,123 pieces of 97 bytes and 69 over. The last read fails but still delivers
        // those 69, which is why the loop also looks at gcount.
        char piece[97];
        while (stream->read(piece, sizeof piece) || stream->gcount() > 0) seen.append(piece, static_cast<size_t>(stream->gcount()));
    });
    for (int i = 0; i < 50; ++i) {
        // The source starts in the first package, so even rounds go to the second and odd rounds
        // come back.
        source->retarget(i % 2 == 0 ? two : one, FileName("assets/a.bin"), i % 2 == 0 ? otherA : otherB);
        std::this_thread::yield();
    }
    // The text collected by the reader may be looked at only once that thread has ended.
    reader.join();
    otherA->Release();
    otherB->Release();
    EXPECT_EQ(seen, a);
}

TEST(PackageEntryStreamTest, MemoryRangeStream) {
    const std::string text = "0123456789";
    PackageEntryStream stream(text.data(), text.size());
    stream.seekg(4);
    EXPECT_EQ(readAll(stream), "456789");
    // Reading to the end leaves the stream in a state in which it would not seek.
    stream.clear();
    stream.seekg(-2, std::ios_base::end);
    EXPECT_EQ(readAll(stream), "89");
}

TEST(TARQMemoryStreamTest, GrowsByDoublingAndClampsPositions) {
    auto* stream = new TARQMemoryStream();
    const std::string first = patternText(100, 1);
    const std::string second = patternText(70000, 2);
    stream->write(first.data(), first.size());
    EXPECT_EQ(stream->capacity(), 65536);
    stream->write(second.data(), second.size());
    // 70,100 bytes no longer fit into 65,536, and the new capacity is three times the old one.
    EXPECT_EQ(stream->capacity(), 196608);
    EXPECT_EQ(stream->size(), 70100);
    EXPECT_TRUE(stream->isEOF());

    stream->seek(-10, M_SEEK_SET);
    EXPECT_EQ(stream->tell(), 0);
    std::string back(100, '\0');
    EXPECT_EQ(stream->read(back.data(), back.size()), 100u);
    EXPECT_EQ(back, first);
    stream->seek(10, M_SEEK_END);
    EXPECT_EQ(stream->tell(), 70100);
    // Adding INT64_MAX to 70,100 does not fit into 64 bits, so the clamp must not depend on the
    // plain sum.
    stream->seek(INT64_MAX, M_SEEK_CUR);
    EXPECT_EQ(stream->tell(), 70100);
    stream->seek(-5, M_SEEK_END);
    char tail[16];
    EXPECT_EQ(stream->read(tail, sizeof tail), 5u);
    // An origin of 7 has no effect: the position stays at the end, where the short read left it.
    stream->seek(3, 7);
    EXPECT_EQ(stream->tell(), 70100);

    // Overwriting inside keeps the length.
    stream->seek(50, M_SEEK_SET);
    stream->write("zz", 2);
    EXPECT_EQ(stream->size(), 70100);
    EXPECT_EQ(stream->data()[50], 'z');

    auto* copy = new mMemoryStream();
    // The copy starts at the current position, which is 52 after the overwrite, so the stream is
    // rewound first.
    stream->seek(0, M_SEEK_SET);
    // Asks for more than there is; the copy ends with the data and returns the real count.
    EXPECT_EQ(stream->copyTo(copy, 1000000), 70100u);
    EXPECT_EQ(copy->size(), 70100);
    copy->Release();
    stream->Release();
}

TEST(TarqEntrySinkTest, FillsANewEntry) {
    auto* file = new mMemoryStream();
    mTarqWriter* writer = mTarqWriter::createShared(file, nullptr, 13);
    writer->addSegment("file", 1);
    const std::string bytes = patternText(150000, 3);
    {
        // The inner block ends the stream before the writer is closed, so bytes still buffered
        // reach the entry first.
        boost::iostreams::stream<TarqEntrySink> out(*writer, FileName("assets/out.bin"));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        EXPECT_TRUE(out.good());
    }
    writer->close();
    writer->Release();

    // The reader works on the same memory stream, which outlives the writer through the reference
    // held here.
    file->seek(0, M_SEEK_SET);
    mTarqReader* reader = mTarqReader::openShared(file, mTarqReader::kMinBudget);
    ASSERT_NE(reader, nullptr);
    const TarqSegmentInfo* entry = reader->findEntry("assets/out.bin", 0);
    ASSERT_NE(entry, nullptr);
    // The sink was never told a size, so the length comes from the bytes that went through it.
    ASSERT_EQ(entry->length, static_cast<int64_t>(bytes.size()));
    myTarqReaderStream* in = reader->openEntryStream(entry);
    std::string back(bytes.size(), '\0');
    EXPECT_EQ(in->read(back.data(), back.size()), bytes.size());
    EXPECT_EQ(back, bytes);
    in->Release();
    reader->Release();
    file->Release();
}
