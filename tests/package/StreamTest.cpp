/*
 * Exercises the memory streams, the file streams, folder enumeration and the scheme handlers
 * through their public calls. The data tests write known bytes, move the position, read back and
 * compare both contents and counts. File tests work in a temporary directory made for each test,
 * and end the life of a stream or enumerator with Release, as these objects are reference counted.
 * Write errors come from a device that is full or from an injector that makes a chosen step fail.
 * The injector, the handler registry and the working directory belong to the whole process, so a
 * test that changes one affects whatever runs beside it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "package/base/mFileStreamPosix.h"
#include "package/base/mMemoryStream.h"
#include "package/base/mStream.h"
#include "testsupport/FileFaults.h"

namespace fs = std::filesystem;

namespace {

// Bytes run 3, 10, 17 and so on, wrapping from 255 at index 36 to 6 at index 37. The sequence
// repeats only after 256 bytes, so data shifted by less than that compares unequal.
std::vector<uint8_t> streamPattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
    return v;
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/veltra_pkgXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    // Runs after a failed assertion too, so files left by an aborted test go as well.
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const char* name) const { return dir_ + "/" + name; }
    std::string dir_;
};

TEST(mRefCountedTest, ReleaseDeletesOnLastReference) {
    struct Probe : mStream {
        bool* gone;
        explicit Probe(bool* g) : gone(g) {}
        ~Probe() override { *gone = true; }
    };
    bool gone = false;
    Probe* p = new Probe(&gone);
    // Both calls return the count from before the change: AddRef takes it from 1 to 2 and returns
    // 1, and the Release that returns 1 is the one that deletes.
    EXPECT_EQ(p->AddRef(), 1);
    EXPECT_EQ(p->Release(), 2);
    EXPECT_FALSE(gone);
    EXPECT_EQ(p->Release(), 1);
    EXPECT_TRUE(gone);
}

TEST(mMemoryStreamTest, PagesGrowContiguously) {
    mMemoryStream s;
    auto data = streamPattern(20000);
    s.write(data.data(), data.size());
    EXPECT_EQ(s.pageCount(), 2);
    EXPECT_EQ(s.size(), 20000);
    s.seek(40000, M_SEEK_SET);  // clamps to the size: no gap of pages
    EXPECT_EQ(s.tell(), 20000);
    uint8_t one = 9;
    s.write(&one, 1);
    EXPECT_EQ(s.size(), 20001);
    EXPECT_EQ(s.pageCount(), 2);

    s.seek(0, M_SEEK_SET);
    std::vector<uint8_t> back(30000);
    EXPECT_EQ(s.read(back.data(), back.size()), 20001u);
    EXPECT_EQ(0, std::memcmp(back.data(), data.data(), data.size()));
    EXPECT_EQ(back[20000], 9);
    EXPECT_TRUE(s.isEOF());
}

TEST(mMemoryStreamTest, SeekClampsToBothEnds) {
    // Each case starts at position 50 of 100 bytes. For example, -80 from the current position
    // gives -30, which becomes 0, and 10 past the end gives 110, which becomes 100. Both stream
    // classes must agree.
    struct Case {
        int64_t offset;
        int32_t origin;
        int64_t expected;
    } cases[] = {
        {-5, M_SEEK_SET, 0}, {10, M_SEEK_END, 100}, {-10, M_SEEK_END, 90}, {30, M_SEEK_CUR, 80},
        {-80, M_SEEK_CUR, 0}, {7, 7, 50},  // an unknown origin leaves the position
    };
    auto data = streamPattern(100);
    for (const Case& c : cases) {
        mMemoryStream paged;
        paged.write(data.data(), 100);
        paged.seek(50, M_SEEK_SET);
        paged.seek(c.offset, c.origin);
        EXPECT_EQ(paged.tell(), c.expected) << c.offset << " from " << c.origin;

        mSimpleMemoryStream simple(data.data(), 100);
        simple.seek(50, M_SEEK_SET);
        simple.seek(c.offset, c.origin);
        EXPECT_EQ(simple.tell(), c.expected) << c.offset << " from " << c.origin;
    }
}

TEST(mMemoryStreamTest, CopyToCopiesWhatIsThere) {
    auto data = streamPattern(30000);
    mMemoryStream source;
    source.write(data.data(), data.size());
    // Writing leaves the position at the end, and the copy starts from the current position, so it
    // has to be rewound first.
    source.seek(0, M_SEEK_SET);
    mMemoryStream target;
    EXPECT_EQ(source.copyTo(&target, 100000), 30000u);
    EXPECT_EQ(target.size(), 30000);

    mSimpleMemoryStream simple(data.data(), static_cast<int64_t>(data.size()));
    mMemoryStream target2;
    EXPECT_EQ(simple.copyTo(&target2, 100000), 30000u);

    // The base implementation, through a stream that only reads.
    struct Reader : mStream {
        mSimpleMemoryStream inner;
        explicit Reader(std::vector<uint8_t>& d) : inner(d.data(), static_cast<int64_t>(d.size())) {}
        uint64_t read(void* b, uint64_t n) override { return inner.read(b, n); }
    } reader(data);
    mMemoryStream target3;
    // The 100000 is only an upper limit: the copy ends when read runs dry after 30000 bytes.
    // Reader supplies nothing but read, so the base version has to manage with that.
    EXPECT_EQ(reader.mStream::copyTo(&target3, 100000), 30000u);
    std::vector<uint8_t> back(30000);
    target3.seek(0, M_SEEK_SET);
    target3.read(back.data(), back.size());
    EXPECT_EQ(back, data);
}

TEST(mMemoryStreamTest, SimpleStreamNeverGrowsAndReportsTheShortWrite) {
    uint8_t buffer[8] = {};
    mSimpleMemoryStream s(buffer, 8);
    s.write("abcdef", 6);
    EXPECT_TRUE(s.close());
    // Two bytes are left, so g and h are stored and the other three dropped. The earlier close
    // returned true and did not stop further writes; after the short write it returns false.
    s.write("ghijk", 5);
    EXPECT_EQ(s.tell(), 8);
    EXPECT_EQ(0, std::memcmp(buffer, "abcdefgh", 8));
    EXPECT_TRUE(s.writeFailed());
    EXPECT_FALSE(s.close());
}

TEST(mMemoryStreamTest, ReallocStreamSizeIsTheWrittenLength) {
    mReallocMemoryStream s;
    s.write("hello", 5);
    EXPECT_EQ(s.size(), 5);
    // The block is allocated far ahead of the data, so size and allocated must not be confused.
    EXPECT_GE(s.allocated(), 65536);
    s.seek(0, M_SEEK_SET);
    char back[16] = {};
    EXPECT_EQ(s.read(back, sizeof back), 5u);
    EXPECT_STREQ(back, "hello");
}

using mFileStreamTest = TempDir;

TEST_F(mFileStreamTest, OpenFlagsCreateTruncateAndFail) {
    std::string p = path("a.bin");
    EXPECT_EQ(mOpenFileStream(p.c_str(), M_STREAM_READ), nullptr);
    mFileStream* w = mOpenFileStream(p.c_str(), 15);
    ASSERT_NE(w, nullptr);
    w->write("0123456789", 10);
    EXPECT_EQ(w->size(), 10);
    // Four back from the end of 10 bytes is position 6.
    w->seek(-4, M_SEEK_END);
    EXPECT_EQ(w->tell(), 6);
    EXPECT_TRUE(w->close());
    w->Release();

    mFileStream* r = mOpenFileStream(p.c_str(), M_STREAM_READ);
    ASSERT_NE(r, nullptr);
    char buf[16] = {};
    EXPECT_EQ(r->read(buf, sizeof buf), 10u);
    EXPECT_TRUE(r->isEOF());
    r->Release();

    mFileStream* t = mOpenFileStream(p.c_str(), 15);  // empties the existing file
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->size(), 0);
    t->Release();

    // The file still exists, though emptied, so an exclusive create has to refuse it.
    EXPECT_EQ(mOpenFileStream(p.c_str(), M_STREAM_WRITE | M_STREAM_CREATE | M_STREAM_EXCLUSIVE), nullptr);
}

TEST_F(mFileStreamTest, BackslashesBecomeSlashes) {
    std::string p = path("b.txt");
    std::string windows = p;
    for (char& c : windows)
        if (c == '/') c = '\\';
    // A backslash is an ordinary character in a POSIX file name. Without the conversion this would
    // create one oddly named file in the working directory, and p would not exist.
    mFileStream* f = mOpenFileStream(windows.c_str(), 15);
    ASSERT_NE(f, nullptr);
    f->Release();
    EXPECT_TRUE(fs::exists(p));
}

TEST(mFileStreamErrors, FailedWritesAreReportedByClose) {
    // On Linux this device opens normally but fails each write for lack of space.
    mFileStream* f = mOpenFileStream("/dev/full", M_STREAM_WRITE);
    if (!f) GTEST_SKIP() << "/dev/full unavailable";
    f->write("x", 1);
    EXPECT_TRUE(f->writeFailed());
    EXPECT_FALSE(f->close());
    f->Release();
}

namespace {

// Fails the first sync of the file only, as a write-back that hits a device error would: the sync after it
// succeeds, the error having been reported once.
class FirstSyncFails : public FileFaultInjector {
public:
    // Installs itself and keeps the injector it displaced, which the destructor puts back. Nested
    // injectors must therefore go in reverse order.
    FirstSyncFails() : previous_(setFileFaultInjector(this)) {}
    ~FirstSyncFails() override { setFileFaultInjector(previous_); }
    // The step is tested first, so only syncs are counted. fetch_add returns the old count: 0 for
    // the first sync, which gets EIO, and 1 or more for later ones, which pass.
    int failure(FileStep step) override { return step == FileStep::SYNC && syncs_.fetch_add(1) == 0 ? EIO : 0; }
    int syncs() const { return syncs_.load(); }

private:
    // Atomic because a write-back can sync while the test thread is still writing. Declared before
    // previous_, so it is initialised before the constructor installs the injector.
    std::atomic<int> syncs_{0};
    FileFaultInjector* previous_;
};

}  // namespace

TEST_F(mFileStreamTest, WriteBackRunsBesideTheWritesAndItsFailureReachesFlushAndClose) {
    const std::vector<uint8_t> data = streamPattern(1 << 20);
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "first sync fails" : "no fault");
        // Both rounds use the same name; opening with 15 empties the file, so the size checked at
        // the end belongs to the current round.
        std::string p = path("w.bin");
        mFileStream* f = mOpenFileStream(p.c_str(), 15);
        ASSERT_NE(f, nullptr);
        // Created only after the file is open, and destroyed before close.
        std::optional<FirstSyncFails> fault;
        if (failing) fault.emplace();
        for (int k = 0; k < 8; ++k) {
            f->write(data.data(), data.size());
            f->startWriteBack();
        }
        f->flush();
        EXPECT_EQ(f->writeFailed(), failing);
        if (fault) {
            // At least one sync succeeded after the failed one, which shows that a later success
            // does not clear the recorded failure.
            EXPECT_GE(fault->syncs(), 2);
        }
        // With the injector gone, close can return false only because the stream remembers the
        // earlier failure.
        fault.reset();
        EXPECT_EQ(f->close(), !failing);
        f->Release();
        // The failed sync loses no data here: all 8 writes of 1048576 bytes arrive, 8388608 in
        // total.
        EXPECT_EQ(fs::file_size(p), 8 * data.size());
    }
    // A stream let go with a write-back under way stops it first.
    mFileStream* f = mOpenFileStream(path("x.bin").c_str(), 15);
    ASSERT_NE(f, nullptr);
    f->write(data.data(), data.size());
    f->startWriteBack();
    f->Release();
}

TEST_F(mFileStreamTest, ModificationTimeRoundTrips) {
    std::string p = path("t.bin");
    mFileStream* f = mOpenFileStream(p.c_str(), 15);
    ASSERT_NE(f, nullptr);
    uint64_t t = f->getModificationTime();
    EXPECT_GT(t, M_FILETIME_UNIX_EPOCH);
    uint64_t past = M_FILETIME_UNIX_EPOCH + 1000000000ull * 10000000ull;  // 2001-09-09
    f->setModificationTime(past);
    EXPECT_EQ(f->getModificationTime(), past);
    f->setModificationTime(t);
    EXPECT_EQ(f->getModificationTime(), t);
    uint64_t access = f->getAccessTime();
    f->setAccessTime(past);
    EXPECT_EQ(f->getAccessTime(), past);
    EXPECT_EQ(f->getModificationTime(), t);  // kept
    (void)access;
    f->Release();
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    // Times count 10000000 units a second, while st_mtime holds whole seconds, so the division
    // drops the fraction: 25000000 units past the epoch compare as 2.
    EXPECT_EQ(static_cast<uint64_t>(st.st_mtime), (t - M_FILETIME_UNIX_EPOCH) / 10000000ull);
}

TEST_F(mFileStreamTest, FolderEnumeratorFilters) {
    fs::create_directory(path("sub"));
    { mFileStream* f = mOpenFileStream(path("f1").c_str(), 15); ASSERT_NE(f, nullptr); f->Release(); }
    // Collects names in a set because a directory has no fixed order, and marks folders with a
    // trailing slash.
    auto list = [&](int32_t flags) {
        std::set<std::string> names;
        mFolderEnumerator* e = mOpenFolderEnumerator(dir_.c_str(), flags);
        mString name;
        while (e->next(name)) names.insert(std::string(name.c_str()) + (e->isFolder() ? "/" : ""));
        EXPECT_FALSE(e->next(name));  // stays finished
        e->Release();
        return names;
    };
    EXPECT_EQ(list(0), (std::set<std::string>{"./", "../", "sub/", "f1"}));
    EXPECT_EQ(list(M_FILES_ONLY), (std::set<std::string>{"f1"}));
    EXPECT_EQ(list(M_FOLDERS_ONLY), (std::set<std::string>{"./", "../", "sub/"}));

    mFolderEnumerator* missing = mOpenFolderEnumerator(path("nope").c_str(), 0);
    // A missing folder gives an enumerator with no entries, not null, so it still has to be
    // released.
    ASSERT_NE(missing, nullptr);
    mString name;
    EXPECT_FALSE(missing->next(name));
    missing->Release();
}

// Records the paths it is asked to open.
class RecordingHandler : public mStreamHandler {
public:
    explicit RecordingHandler(std::vector<std::string>* log) : log_(log) {}
    mFileStream* openFile(const mString& path, int32_t) override {
        log_->push_back(path.c_str());
        return nullptr;
    }
    mFolderEnumerator* openFolder(const mString& path, int32_t) override {
        // The prefix tells folder requests from file requests in the shared log.
        log_->push_back(std::string("dir:") + path.c_str());
        return nullptr;
    }

private:
    std::vector<std::string>* log_;
};

TEST_F(mFileStreamTest, SchemesReachTheirHandlersOnly) {
    std::vector<std::string> calls;
    EXPECT_EQ(mFindStreamHandler("testscheme"), nullptr);
    auto* handler = new RecordingHandler(&calls);
    mRegisterStreamHandler(handler, "testscheme");
    EXPECT_EQ(mFindStreamHandler("testscheme"), handler);

    EXPECT_EQ(mOpenFileStream("testscheme://x/y", 1), nullptr);
    EXPECT_EQ(mOpenFolderEnumerator("testscheme://d", 0), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"testscheme://x/y", "dir:testscheme://d"}));

    // Without a handler for its scheme a path opens directly, unchanged.
    std::string cwd = fs::current_path();
    // The path is relative, so it is opened from inside the temporary directory. The old directory
    // is restored before any check, so that a failing assertion cannot leave the process in a
    // folder about to be removed.
    fs::current_path(dir_);
    mFileStream* f = mOpenFileStream("data://a", 15);
    fs::current_path(cwd);
    EXPECT_EQ(f, nullptr);  // "data:" folder does not exist
    fs::create_directories(path("data:/"));
    fs::current_path(dir_);
    f = mOpenFileStream("data://a", 15);
    fs::current_path(cwd);
    ASSERT_NE(f, nullptr);
    f->Release();
    EXPECT_TRUE(fs::exists(path("data:/a")));

    // Replacing a handler releases the previous one.
    handler->AddRef();
    mRegisterStreamHandler(new RecordingHandler(&calls), "testscheme");
    // The registry held the original reference and AddRef made it 2. Replacing the handler dropped
    // it to 1, so this Release returns 1 and deletes it.
    EXPECT_EQ(handler->Release(), 1);
}

}  // namespace
