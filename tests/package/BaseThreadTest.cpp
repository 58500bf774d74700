/*
 * Exercises the base layer: random numbers, 128-bit ids, the logger, threads, locks, semaphores,
 * events and clocks. The logger is one object shared by the whole process, so its fixture drains
 * it before adding a sink and again before removing it, which keeps the lines of one test out of
 * the next. Logged lines wait in a ring until a drain hands them to the sinks, so a test logs,
 * drains and then reads what its sink copied into a shared record. Logging threads are joined
 * before the drain, since a line posted later would miss it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "package/base/mException.h"
#include "package/base/mLogger.h"
#include "package/base/mRandom.h"
#include "package/base/mSync.h"
#include "package/base/mThread.h"
#include "package/base/mTime.h"

namespace {

TEST(mRandomTest, SeedFillsLikeTheMersenneInitialiser) {
    mRandomCMWC r;
    // Word i is 1812433253 * (p ^ (p >> 30)) + i, where p is the word before. From seed 0, word 1
    // is 0 + 1 = 1 and word 2 is 1812433253 * 1 + 2 = 1812433255.
    r.seed(0);
    EXPECT_EQ(r.lag(0), 0u);
    EXPECT_EQ(r.lag(1), 1u);
    EXPECT_EQ(r.lag(2), 1812433255u);
    mRandomCMWC a, b;
    a.seed(42);
    b.seed(42);
    // ASSERT stops at the first difference, where EXPECT could report 10,000 of them.
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(a.next(), b.next());
    b.seed(43);
    EXPECT_NE(a.next(), b.next());
}

TEST(mRandomTest, SeedByArrayIsDeterministicAndKeyed) {
    const int32_t key1[] = {1, 2, 3, 4};
    const int32_t key2[] = {1, 2, 3, 5};
    mRandomCMWC a, b, c;
    a.seedByArray(key1, 4);
    b.seedByArray(key1, 4);
    c.seedByArray(key2, 4);
    uint32_t x = a.next();
    EXPECT_EQ(x, b.next());
    EXPECT_NE(x, c.next());
    mRandomCMWC d, e;
    d.seedFromDevice("abc", 3);
    e.seedFromDevice("abc", 3);
    // The same three bytes must give two different sequences, so this way of seeding has to mix in
    // something besides its arguments.
    EXPECT_NE(d.next(), e.next());
}

TEST(mRandomTest, ParkMillerMinimalStandardCheck) {
    // The masked state runs the minimal standard sequence: from 1, step 10,000 is 1,043,618,065.
    int32_t s = 1 ^ 0x75BD924;
    // mParkMiller takes and returns the masked state, so the mask is applied once before the loop
    // and removed once after it.
    for (int i = 0; i < 10000; ++i) s = mParkMiller(s);
    EXPECT_EQ(s ^ 0x75BD924, 1043618065);
}

TEST(mId128Test, TextForms) {
    mId128 id;
    // Sixteen different values make a swapped byte or a misplaced dash visible in the text.
    for (int i = 0; i < 16; ++i) id.bytes[i] = static_cast<uint8_t>(i);
    EXPECT_STREQ(id.toHex().c_str(), "00010203-0405-0607-0809-0a0b0c0d0e0f");
    mId128 back;
    EXPECT_TRUE(back.parse("00010203-0405-0607-0809-0A0B0C0D0E0F", mId128::HEX));
    EXPECT_TRUE(back == id);
    EXPECT_STREQ(mId128::null.toBase64Url().c_str(), "AAAAAAAAAAAAAAAAAAAAAA");
    mString url = id.toBase64Url();
    // 22 characters of 6 bits hold the 128 bits (21 would hold only 126), and no padding is added.
    EXPECT_EQ(url.length(), 22);
    mId128 fromUrl;
    EXPECT_TRUE(fromUrl.parse(url.c_str(), mId128::URL_SAFE));
    EXPECT_TRUE(fromUrl == id);
    EXPECT_FALSE(back.parse("0001zz", mId128::HEX));
    EXPECT_FALSE(back.parse("0001", mId128::HEX));  // ends early: never read past the text
    // A failed parse leaves the null id behind, not the value held before and not the bytes read
    // so far.
    EXPECT_TRUE(back == mId128::null);
    // Null text counts as a successful parse of the null id, unlike text that ends early.
    EXPECT_TRUE(back.parse(nullptr, mId128::HEX));
    EXPECT_TRUE(back == mId128::null);
}

TEST(mId128Test, GenerateSetsVersionBits) {
    mId128 a, b;
    a.generate();
    b.generate();
    EXPECT_FALSE(a == b);
    // Only the masked bits are fixed: byte 4 lies in 0x40 to 0x4F and byte 11 in 0x40 to 0x7F.
    EXPECT_EQ(a.bytes[4] & 0xF0, 0x40);
    EXPECT_EQ(a.bytes[11] & 0xC0, 0x40);
}

// Collects lines for the tests; owned by the logger once added.
struct Collected {
    // The sink locks this around its changes. The tests read the fields without it, after other
    // threads have been joined and the drain has run on their own thread.
    std::mutex mutex;
    std::vector<std::string> lines;
    int flushes = 0;
};

// Holds only a share of the record, so the lines stay readable through the fixture even after the
// logger has let go of the sink.
class CollectSink : public mLogSink {
public:
    explicit CollectSink(std::shared_ptr<Collected> c) : c_(std::move(c)) {}
    void write(const char* line) override {
        std::lock_guard<std::mutex> lock(c_->mutex);
        // Copies the text, so the line pointer need not outlive the call.
        c_->lines.emplace_back(line);
    }
    void flush() override {
        std::lock_guard<std::mutex> lock(c_->mutex);
        ++c_->flushes;
    }

private:
    std::shared_ptr<Collected> c_;
};

class mLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Lines left in the ring by earlier code go out before this test's sink exists.
        mLogger::instance().drain();
        collected_ = std::make_shared<Collected>();
        mLogger::instance().addSink(new CollectSink(collected_));
    }
    void TearDown() override {
        mLogger::instance().drain();
        mLogger::instance().clearSinks();
    }
    std::shared_ptr<Collected> collected_;
};

TEST_F(mLoggerTest, EightThreadsThenOneDrainDeliverEveryLineInOrder) {
    constexpr int kThreads = 8, kLines = 5000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) mLogger::instance().log("INFO", nullptr, 0, "t%d n%d", t, i);
        });
    for (auto& th : threads) th.join();
    mLogger::instance().drain();

    ASSERT_EQ(collected_->lines.size(), static_cast<size_t>(kThreads * kLines));
    std::vector<int> nextOf(kThreads, 0);
    for (const std::string& line : collected_->lines) {
        int t = -1, n = -1;
        // A null file name leaves the file and line fields empty, so three colons stand before the
        // message. The time holds only single colons.
        size_t at = line.rfind(":::");
        ASSERT_NE(at, std::string::npos) << line;
        ASSERT_EQ(std::sscanf(line.c_str() + at + 3, "t%d n%d", &t, &n), 2) << line;
        // t is used as an index below, so a bad value has to end the test here.
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(n, nextOf[t]) << "thread " << t;
        // Continues from the number just seen, so that one lost line gives one failure instead of
        // one for each line after it.
        nextOf[t] = n + 1;
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(nextOf[t], kLines);
    EXPECT_GE(collected_->flushes, 1);
}

TEST_F(mLoggerTest, LineFormat) {
    mLogger::instance().log("WARN", "file.cpp", 12, "value %d\n", 5);
    mLogger::instance().log("X", nullptr, 99, "%s", "100%");
    // A null format posts nothing, which is why two lines are expected and not three.
    mLogger::instance().log("X", nullptr, 0, nullptr);
    mLogger::instance().drain();
    ASSERT_EQ(collected_->lines.size(), 2u);
    const std::string& a = collected_->lines[0];
    // WARN:YYYY-MM-DD HH:MM:SS.uuuuuu:file.cpp:12:value 5\r\n
    ASSERT_EQ(a.size(), std::string("WARN:2024-01-01 00:00:00.000000:file.cpp:12:value 5\r\n").size()) << a;
    EXPECT_EQ(a.substr(0, 5), "WARN:");
    // 5 characters of "WARN:" and 26 of date and time put the file name's colon at 31. The
    // message's own newline is replaced by a single line end.
    EXPECT_EQ(a.substr(31), ":file.cpp:12:value 5\r\n");
    // Nine characters: three colons, "100%" and the line end. The line number 99 is dropped
    // because there is no file name.
    EXPECT_EQ(collected_->lines[1].substr(collected_->lines[1].size() - 9), ":::100%\r\n");
}

TEST_F(mLoggerTest, LongMessagesAreCut) {
    std::string big(10000, 'y');
    mLogger::instance().log("E", nullptr, 0, "%s", big.c_str());
    mLogger::instance().drain();
    ASSERT_EQ(collected_->lines.size(), 1u);
    // The cut applies to the whole line, prefix included, and the two characters of the line end
    // come on top of it.
    EXPECT_EQ(collected_->lines[0].size(), 4091u + 2u);
    EXPECT_EQ(collected_->lines[0].substr(4091), "\r\n");
}

TEST_F(mLoggerTest, ExceptionLogsItsMessage) {
    try {
        // Nothing here calls the logger: the two lines checked below come from the exceptions
        // themselves.
        throw mException(mString("bad block"));
    } catch (const mException& e) {
        EXPECT_STREQ(e.message().c_str(), "bad block");
    }
    try {
        throw mQueueEmptyException("empty");
    } catch (const mException& e) {
        EXPECT_STREQ(e.message().c_str(), "empty");
    }
    mLogger::instance().drain();
    ASSERT_EQ(collected_->lines.size(), 2u);
    EXPECT_EQ(collected_->lines[0].substr(0, 6), "ERROR:");
    EXPECT_NE(collected_->lines[0].find(":mException:42:mException: bad block\r\n"), std::string::npos);
    EXPECT_NE(collected_->lines[1].find(":mException:55:mException: empty\r\n"), std::string::npos);
}

TEST_F(mLoggerTest, FullRingIsDrainedByTheProducer) {
    // Posted lines come from malloc and are not freed here; post takes them over.
    char* first = static_cast<char*>(std::malloc(2));
    std::strcpy(first, "0");
    mLogger::instance().post(first);
    // Starts at 1 because the line above took a slot, so the ring ends up exactly full. An empty
    // line takes a slot like any other.
    for (int64_t i = 1; i < mLogger::kSlots; ++i) {
        char* line = static_cast<char*>(std::malloc(1));
        line[0] = 0;
        mLogger::instance().post(line);
    }
    EXPECT_TRUE(collected_->lines.empty());
    char* last = static_cast<char*>(std::malloc(5));
    std::strcpy(last, "last");
    mLogger::instance().post(last);  // the ring is full: this post drains it first
    // Exactly one ring's worth has been delivered: "last" is in the ring again and comes out with
    // the next drain.
    ASSERT_EQ(collected_->lines.size(), static_cast<size_t>(mLogger::kSlots));
    EXPECT_EQ(collected_->lines.front(), "0");
    mLogger::instance().drain();
    EXPECT_EQ(collected_->lines.back(), "last");
}

TEST(mLoggerInstanceTest, ConcurrentFirstUseGivesOneLogger) {
    // Sized before the threads start, so each one writes its own element and no lock is needed.
    std::vector<mLogger*> seen(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&seen, i] { seen[i] = &mLogger::instance(); });
    for (auto& t : threads) t.join();
    for (mLogger* l : seen) EXPECT_EQ(l, seen[0]);
}

TEST(mThreadTest, RunsCallbackAndJoins) {
    std::atomic<int> value{0};
    mThread t([](void* p) { static_cast<std::atomic<int>*>(p)->store(7); }, &value);
    t.setPriority(2, true);  // pending until start; no effect here
    // Joining a thread that was never started fails at once instead of waiting.
    EXPECT_FALSE(t.join());
    ASSERT_TRUE(t.start());
    EXPECT_TRUE(t.start());  // already started
    EXPECT_TRUE(t.join());
    EXPECT_EQ(value.load(), 7);
    EXPECT_EQ(t.exitValue(), 0);
    EXPECT_GE(mProcessorCount(), 1);
}

TEST(mSyncTest, MutexIsRecursive) {
    mMutex m;
    m.lock();
    EXPECT_TRUE(m.tryLock());
    m.unlock();
    m.unlock();
}

TEST(mSyncTest, TimedWaits) {
    mSemaphore sem;
    EXPECT_FALSE(sem.waitFor(0));
    EXPECT_FALSE(sem.waitFor(20));
    // The two waits below use up both counts, so the wait after them can only end through the
    // other thread's post.
    sem.post(2);
    EXPECT_TRUE(sem.waitFor(0));
    EXPECT_TRUE(sem.waitFor(M_WAIT_FOREVER));

    std::thread poster([&sem] {
        mSleep(20);
        sem.post();
    });
    EXPECT_TRUE(sem.waitFor(M_WAIT_FOREVER));
    poster.join();

    mEvent ev;
    EXPECT_FALSE(ev.waitFor(10));
    std::thread setter([&ev] {
        mSleep(10);
        ev.set();
    });
    EXPECT_TRUE(ev.waitFor(M_WAIT_FOREVER));
    setter.join();
    EXPECT_TRUE(ev.waitFor(0));  // stays set
    ev.reset();
    EXPECT_FALSE(ev.waitFor(0));
}

TEST(mSyncTest, NamedSemaphoreSharesItsName) {
    mId128 id;
    id.generate();
    // A fresh id keeps parallel runs apart, and the URL alphabet has no slash, so the leading one
    // stays the only one in the name.
    mString name = mString("/veltra-test-") + id.toBase64Url();
    {
        mNamedSemaphore a(name);
        mNamedSemaphore b(name);
        ASSERT_TRUE(a.isValid());
        EXPECT_FALSE(b.tryWait());
        a.post();
        EXPECT_TRUE(b.waitFor(100));
        EXPECT_FALSE(b.waitFor(10));
    }
    // The name outlives both objects, so it is removed here by hand.
    sem_unlink(name.c_str());
}

TEST(mTimeTest, ClocksAndBreakdown) {
    int64_t start = mClockNanoseconds();
    mSleep(5);
    EXPECT_GE(mElapsedNanoseconds(start), 5000000);
    int64_t now = 0;
    int64_t origin = mClockNanoseconds(&now);
    EXPECT_NE(origin, 0);
    EXPECT_GE(now, start);
    // A quarter is exact in binary, so the nanoseconds can be compared for equality.
    mTimeFields f = mBreakDownTime(1000000000.25);  // 2001-09-09 01:46:40 UTC
    EXPECT_EQ(f.year, 2001);
    EXPECT_EQ(f.month, 9);
    EXPECT_EQ(f.day, 9);
    EXPECT_EQ(f.hour, 1);
    EXPECT_EQ(f.minute, 46);
    EXPECT_EQ(f.second, 40);
    EXPECT_EQ(f.nanoseconds, 250000000);
    EXPECT_GT(mWallClock(), 1.5e9);
    EXPECT_GE(mCpuTime(), 0.0);
}

}  // namespace
