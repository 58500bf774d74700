// The project manager facade on the application's project manager: observers (twice, removed, removed during
// a notification, unknown), reset and load with their results, packaged scenes, the current file name, and
// calls from a worker thread, which run on the message thread.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

#include "ServiceDoubles.h"
#include "app/ApplicationProjectManager.h"
#include "app/ApplicationUndoHistory.h"
#include "foundation/FileName.h"
#include "nodes/ChangeManager.h"
#include "package/TarqPackage.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "veltra/ApiProjectManager.h"

using namespace Veltra;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// Runs the static ApiProjectManager calls against a real ApplicationProjectManager, which the
// fixture installs as a service for each test. A test registers an Observer whose callback counts
// into a struct passed as user data, triggers a reset or a load, and compares the count. Observers
// are stack objects that the facade tells apart by address, so the tests take them out again
// before they return. Scene and package files are written to a temporary directory that belongs to
// the fixture.
const char* kScene =
    "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n"
    "  <node id='2' type='39' name='tex'/>\n </graph>\n</VLS2>\n";

// User data of countCall; it has to outlive the registration of the observer that points to it.
struct Calls {
    int count = 0;
    bool onMessageThread = true;
};

void countCall(void* userData) {
    auto* calls = static_cast<Calls*>(userData);
    ++calls->count;
    // The flag latches: one call on another thread turns it false, and later calls on the message
    // thread cannot turn it back.
    calls->onMessageThread = calls->onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
}

class ApiProjectManagerTest : public ::testing::Test {
protected:
    // The first getInstance() creates the message manager and makes the calling thread the message
    // thread, so this must run on the test's own thread before a worker starts.
    void SetUp() override { juce::MessageManager::getInstance(); }

    std::string file(const std::string& name, const std::string& bytes) {
        testsupport::writeFileBytes(dir / name, bytes);
        return (dir / name).string();
    }

    ChangeManager changes;
    ApplicationUndoHistory history;
    ApplicationProjectManager manager;
    // Takes the addresses of the members above, so it is declared after them: members are
    // destroyed in reverse order, and the services go before the objects they point to.
    testdoubles::ScopedServices services{&changes, &manager, nullptr, &history};
    TempDir dir;
};

}  // namespace

// Registrations are counted, not merged: two of them give 2 calls, one removal leaves one and the
// next reset brings the count to 3, and after the second removal it stays at 3.
TEST_F(ApiProjectManagerTest, AnObserverAddedTwiceIsCalledTwiceUntilOneRemoval) {
    Calls calls;
    ApiProjectManager::Observer observer{countCall, &calls};
    ApiProjectManager::addObserver(observer);
    ApiProjectManager::addObserver(observer);
    ASSERT_TRUE(ApiProjectManager::resetProject());
    EXPECT_EQ(calls.count, 2);
    ApiProjectManager::removeObserver(observer);
    ASSERT_TRUE(ApiProjectManager::resetProject());
    EXPECT_EQ(calls.count, 3);
    ApiProjectManager::removeObserver(observer);
    ASSERT_TRUE(ApiProjectManager::resetProject());
    EXPECT_EQ(calls.count, 3);
}

TEST_F(ApiProjectManagerTest, RemovingAnUnknownObserverIsLoggedAndChangesNothing) {
    Calls calls;
    // Both observers have the same callback and user data, so just their addresses differ;
    // removing the second must not take out the first.
    ApiProjectManager::Observer known{countCall, &calls}, unknown{countCall, &calls};
    ApiProjectManager::Observer silent{nullptr, nullptr};
    ApiProjectManager::addObserver(known);
    ApiProjectManager::addObserver(silent);
    LogCapture log;
    ApiProjectManager::removeObserver(unknown);
    char expected[64];
    // The log message names the address of the observer that was passed in, so the expected text
    // has to be built at run time.
    std::snprintf(expected, sizeof expected, "ApiProjectManager::Observer %p not found", static_cast<void*>(&unknown));
    EXPECT_TRUE(log.contains(expected));
    // A null callback is skipped.
    ASSERT_TRUE(ApiProjectManager::resetProject());
    EXPECT_EQ(calls.count, 1);
    ApiProjectManager::removeObserver(known);
    ApiProjectManager::removeObserver(silent);
}

// Removes the other observer when called, then counts.
struct Remover {
    // Set after both observers exist, since the first observer needs the address of this struct
    // before the second is made.
    ApiProjectManager::Observer* other = nullptr;
    Calls calls;
};

// Observers are called in the order they were added. The first removes the second before its turn,
// so a notification that worked on a copy of the list would still call the second and fail here.
TEST_F(ApiProjectManagerTest, AnObserverRemovedDuringANotificationIsNotCalled) {
    Remover remover;
    Calls otherCalls;
    ApiProjectManager::Observer first{[](void* data) {
                                          auto* r = static_cast<Remover*>(data);
                                          ApiProjectManager::removeObserver(*r->other);
                                          ++r->calls.count;
                                      },
                                      &remover};
    ApiProjectManager::Observer second{countCall, &otherCalls};
    remover.other = &second;
    ApiProjectManager::addObserver(first);
    ApiProjectManager::addObserver(second);
    ASSERT_TRUE(ApiProjectManager::resetProject());
    EXPECT_EQ(remover.calls.count, 1);
    EXPECT_EQ(otherCalls.count, 0);
    remover.other = &first;  // the next call removes the first itself
    LogCapture log;
    ASSERT_TRUE(ApiProjectManager::resetProject());
    // The callback removes itself and then counts, which gives 2; the following reset no longer
    // reaches it, so the count stays there.
    EXPECT_EQ(remover.calls.count, 2);
    ASSERT_TRUE(ApiProjectManager::resetProject());
    EXPECT_EQ(remover.calls.count, 2);
    EXPECT_FALSE(log.contains("not found"));
}

TEST_F(ApiProjectManagerTest, LoadResultsFollowTheLoad) {
    Calls calls;
    ApiProjectManager::Observer observer{countCall, &calls};
    ApiProjectManager::addObserver(observer);
    const std::string scene = file("scene.vls", kScene);
    ASSERT_TRUE(ApiProjectManager::loadProject(scene.c_str()));
    EXPECT_EQ(std::string(ApiProjectManager::getCurrentProject()), scene);
    EXPECT_FALSE(ApiProjectManager::loadedFromPackage());
    EXPECT_NE(ApiProjectManager::rootNodeGraph(), nullptr);
    EXPECT_EQ(calls.count, 1);

    // Three ways to fail: a wrong extension, a path with no file, and XML whose closing tag does
    // not match. Each row holds a part of the message that the load must log.
    struct Row {
        std::string path;
        const char* line;
    } rows[] = {
        {file("mesh.obj", "v 0 0 0\n"), "Wrong file type ("},
        {(dir / "missing.vls").string(), "File not found ("},
        {file("broken.vls", "<VLS2 version='3040000'><graph id='1' type='1'></grap></VLS2>"), "failed"},
    };
    for (const Row& row : rows) {
        LogCapture log;
        EXPECT_FALSE(ApiProjectManager::loadProject(row.path.c_str())) << row.path;
        EXPECT_TRUE(log.contains(row.line)) << row.path;
        // A failed load leaves the earlier project in place: the file name is still that of the
        // good scene, and observers are not told.
        EXPECT_EQ(std::string(ApiProjectManager::getCurrentProject()), scene) << row.path;
        EXPECT_EQ(calls.count, 1) << row.path;
    }

    ASSERT_TRUE(ApiProjectManager::resetProject());
    EXPECT_STREQ(ApiProjectManager::getCurrentProject(), "");
    EXPECT_EQ(calls.count, 2);
    ApiProjectManager::removeObserver(observer);
}

TEST_F(ApiProjectManagerTest, APackagedSceneLoadsAsPackaged) {
    const std::string path = (dir / "scene.tarq").string();
    {
        // The inner scope releases the package before the load opens the same path.
        RefPtr<TarqPackage> package = TarqPackage::open(FileName(path), 1, false);
        ASSERT_TRUE(package);
        const std::string scene = kScene;
        // The load below gets the package path alone, so it has to find the scene under this entry
        // name by itself.
        ASSERT_TRUE(package->writeFile(FileName("project.vls"), scene.data(), scene.size()));
        ASSERT_TRUE(package->close());
    }
    ASSERT_TRUE(ApiProjectManager::loadProject(path.c_str()));
    EXPECT_TRUE(ApiProjectManager::loadedFromPackage());
    ASSERT_TRUE(ApiProjectManager::resetProject());
    EXPECT_FALSE(ApiProjectManager::loadedFromPackage());
}

TEST_F(ApiProjectManagerTest, AResetFromAWorkerThreadRunsOnTheMessageThread) {
    Calls calls;
    ApiProjectManager::Observer observer{countCall, &calls};
    ApiProjectManager::addObserver(observer);
    // Set after result is written; the atomic store makes that write visible to the thread that
    // sees done as true.
    std::atomic<bool> done{false};
    bool result = false;
    // The reset runs on the message thread, which is the test's own, so that thread has to keep
    // dispatching until done is set. Joining the worker at once would leave the two waiting for
    // each other.
    std::thread worker([&] {
        result = ApiProjectManager::resetProject();
        done = true;
    });
    while (!done) juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(calls.count, 1);
    // The observer ran on the message thread although the reset was requested by the worker.
    EXPECT_TRUE(calls.onMessageThread);
    ApiProjectManager::removeObserver(observer);
}
