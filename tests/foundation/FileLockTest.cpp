// Advisory file locks against a helper process, and the small platform services.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <juce_core/juce_core.h>

#include "foundation/FileLock.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// Asks for a write lock without waiting from another process; "locked" or "refused".
std::string tryWriteLockFromAnotherProcess(const fs::path& file) {
    juce::ChildProcess helper;
    const juce::StringArray args{"python3", "-c",
                                 "import fcntl, sys\n"
                                 "f = open(sys.argv[1], 'r+')\n"
                                 "try:\n"
                                 "    fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)\n"
                                 "    print('locked')\n"
                                 "except OSError:\n"
                                 "    print('refused')\n",
                                 file.string()};
    if (!helper.start(args, juce::ChildProcess::wantStdOut)) return "not started";
    return helper.readAllProcessOutput().trim().toStdString();
}

// A helper process that holds a write lock on a file until it is told to stop.
class WriteLockHolder {
public:
    WriteLockHolder(const fs::path& file, const TempDir& dir) : mReady(dir / "ready"), mStop(dir / "stop") {
        const juce::StringArray args{"python3", "-c",
                                     "import fcntl, os, sys, time\n"
                                     "f = open(sys.argv[1], 'r+')\n"
                                     "fcntl.lockf(f, fcntl.LOCK_EX)\n"
                                     "open(sys.argv[2], 'w').close()\n"
                                     "end = time.time() + 300\n"
                                     "while not os.path.exists(sys.argv[3]) and time.time() < end:\n"
                                     "    time.sleep(0.01)\n",
                                     file.string(), mReady.string(), mStop.string()};
        mStarted = mProcess.start(args, 0);
        // Starting the interpreter can take many seconds on a loaded machine; the bound only stops a hang.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (mStarted && !fs::exists(mReady) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~WriteLockHolder() {
        testsupport::writeFileBytes(mStop, "");
        mProcess.waitForProcessToFinish(10000);
    }
    bool holding() const { return fs::exists(mReady); }

private:
    fs::path mReady, mStop;
    juce::ChildProcess mProcess;
    bool mStarted = false;
};

class FileLockTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::writeFileBytes(file, "data"); }
    FileName name() const { return FileName(file.string()); }

    TempDir dir;
    fs::path file = dir / "scene.tarq";
};

}  // namespace

TEST_F(FileLockTest, ReadLocksAreSharedAndKeepOutWriters) {
    FileReadLock first, second;
    ASSERT_TRUE(first.lock(name()));
    ASSERT_TRUE(second.lock(name()));
    EXPECT_TRUE(first.isLocked());
    EXPECT_EQ(tryWriteLockFromAnotherProcess(file), "refused");
    first.unlock();
    first.unlock();  // harmless
    EXPECT_FALSE(first.isLocked());
    // Two read locks in one process do not cancel each other.
    EXPECT_EQ(tryWriteLockFromAnotherProcess(file), "refused");
    second.unlock();
    EXPECT_EQ(tryWriteLockFromAnotherProcess(file), "locked");
}

TEST_F(FileLockTest, CheckingTheFileDoesNotDropAHeldLock) {
    FileReadLock lock;
    ASSERT_TRUE(lock.lock(name()));
    EXPECT_FALSE(isFileUnlocked(name()));  // the lock is held through another description
    EXPECT_EQ(tryWriteLockFromAnotherProcess(file), "refused");
    lock.unlock();
    EXPECT_TRUE(isFileUnlocked(name()));
}

TEST_F(FileLockTest, AWriteLockOfAnotherProcessRefusesTheReadLock) {
    WriteLockHolder holder(file, dir);
    ASSERT_TRUE(holder.holding());
    LogCapture log;
    FileReadLock lock;
    EXPECT_FALSE(lock.lock(name()));
    EXPECT_FALSE(lock.isLocked());
    EXPECT_FALSE(isFileUnlocked(name()));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FileLockTest, MissingFileCannotBeLockedButCountsAsUnlocked) {
    LogCapture log;
    const FileName missing((dir / "missing").string());
    FileReadLock lock;
    EXPECT_FALSE(lock.lock(missing));
    EXPECT_TRUE(isFileUnlocked(missing));
    EXPECT_TRUE(log.lines().empty());
}

TEST(FileLock, RelativeNamesAreRefused) {
    LogCapture log;
    FileReadLock lock;
    EXPECT_FALSE(lock.lock(FileName("relative/scene.tarq")));
    EXPECT_FALSE(isFileUnlocked(FileName("relative/scene.tarq")));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"File name must be absolute.", "File name must be absolute."}));
}

TEST(PlatformServices, TerminalQueryOnlyKnowsTheStandardStreams) {
    EXPECT_FALSE(isTerminal(3));
    EXPECT_FALSE(isTerminal(-1));
    EXPECT_TRUE(platformStartupCheck());
}
