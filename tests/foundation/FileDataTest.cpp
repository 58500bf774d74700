// Shared file resources: the registry, replacement of owners, renaming, loading and saving beside a scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"
#include "foundation/FileDataProgress.h"
#include "foundation/MessageBox.h"
#include "foundation/ThreadWithStatus.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// Number of TestResource objects alive, derived ones included. It is atomic because some tests
// drop the last reference on a worker thread. Tests compare it with the value they read at their
// start, not with 0.
std::atomic<int> liveResources{0};

// A resource whose load and save are scripted by the test.
class TestResource : public FileData {
public:
    // Without an attribute table the resource gets no settings, which is what most tests here
    // want.
    TestResource(const PackagedFileName& name, const std::string& kind = "mesh", const Veltra::AttributeInfoTable* table = nullptr)
        : FileData(table, name, kind) {
        ++liveResources;
    }
    ~TestResource() override { --liveResources; }

    bool reportsProgress() const override { return true; }
    // Notes the callback and the calling thread, reports 50 percent once and ignores the answer,
    // so a load that was told to stop still ends up valid. The valid flag is set before onLoad
    // runs; a hook that throws therefore leaves a resource that calls itself valid.
    void load(FileDataProgressCallback callback, void* context) override {
        loadCallback = callback;
        loadThread = std::this_thread::get_id();
        if (callback != nullptr) callback(context, 50);
        valid = loadSucceeds;
        if (onLoad) onLoad();
    }
    // Writes the content before it asks the callback or looks at saveSucceeds. Both a cancelled
    // and a failed save thus leave bytes in the stream, and the caller has a partial file to clean
    // up.
    bool save(std::ostream& stream, FileDataProgressCallback callback, void* context) override {
        stream << content;
        if (callback != nullptr && !callback(context, 10)) return false;
        return saveSucceeds;
    }
    bool isValid() const override { return valid; }

    bool loadSucceeds = true;
    bool saveSucceeds = true;
    // Stays false until load() has run, so a fresh resource does not count as loaded.
    bool valid = false;
    std::string content = "v 0 0 0\n";
    FileDataProgressCallback loadCallback = nullptr;
    std::thread::id loadThread;
    // Runs last in load(), on the loading thread; the allocation test throws from here.
    std::function<void()> onLoad;
};

// Behaves like its base and differs only in its dynamic type, which the collection by typeid has
// to tell apart.
class OtherResource : public TestResource {
public:
    using TestResource::TestResource;
};

// Hands out the first and only reference, so a test that keeps just this handle sees a count of 1.
// The resource is not registered yet. The path is a plain file name with an empty package.
FileDataRef<TestResource> makeResource(const std::string& path, const std::string& kind = "mesh") {
    return FileDataRef<TestResource>(new TestResource(PackagedFileName(FileName(path), FileName()), kind));
}

PackagedFileName plain(const std::string& path) { return PackagedFileName(FileName(path), FileName()); }

// An item that follows its resource when it is replaced.
class Owner : public FileDataObserver {
public:
    // An owner does two separate things: it holds a counted reference and it is listed as an
    // observer. Holding a reference alone brings no notifications.
    explicit Owner(FileDataRef<> data) : current(std::move(data)) { current->addOwner(this); }
    // A copy would hold a reference without being listed as an observer, and its destructor would
    // remove an owner that was never added.
    Owner(const Owner&) = delete;
    ~Owner() {
        // The list entry is a raw pointer to this object, so it must go before the object does.
        // The reference is still held here and is released only after the destructor body.
        if (current) current->removeOwner(this);
    }

    // Records the call and runs the hook first, then moves over if the replaced resource is the
    // one it holds. It leaves the old list before it joins the new one; when both are the same
    // resource, this order leaves exactly one entry.
    void fileDataReplaced(const FileDataRef<>& oldData, const FileDataRef<>& newData) override {
        calls.emplace_back(oldData.get(), newData.get());
        if (onReplaced) onReplaced();
        if (current != oldData) return;
        oldData->removeOwner(this);
        current = newData;
        newData->addOwner(this);
    }

    FileDataRef<> current;
    // Raw pointers on purpose: recording a call must not keep a resource alive or change its
    // count. The old pointer may dangle afterwards, so it is only compared, never followed.
    std::vector<std::pair<FileData*, FileData*>> calls;
    std::function<void()> onReplaced;
};

struct MessageBoxCall {
    std::string title, text;
    juce::Component* parent;
    int kind;
};

class RecordingMessageBox : public MessageBoxPresenter {
public:
    // Messages reach a presenter only in mode 0, the mode of the running application.
    RecordingMessageBox() : previousMode(messageMode()) {
        previous = setMessageBoxPresenter(this);
        setMessageMode(0);
    }
    ~RecordingMessageBox() override {
        setMessageMode(previousMode);
        setMessageBoxPresenter(previous);
    }
    void show(const std::string& title, const std::string& text, juce::Component* parent, int kind) override {
        calls.push_back({title, text, parent, kind});
    }
    std::vector<MessageBoxCall> calls;
    MessageBoxPresenter* previous;
    int previousMode;
};

// Runs the body on a thread of its own, like the status-bar runner, and records what it was told.
class ThreadedRunner : public ProgressRunner {
public:
    // Takes over the global runner for the lifetime of this object and restores the former one at
    // the end.
    ThreadedRunner() { previous = setProgressRunner(this); }
    ~ThreadedRunner() override { setProgressRunner(previous); }
    // Joins the worker before returning, so the caller may read the results at once and the
    // vectors need no lock. With cancel set, the stop request is made before the body starts, and
    // the task already sees it at its first progress report. A stopped task counts as failed.
    bool runWithProgress(ThreadWithStatus& task) override {
        names.push_back(task.threadName());
        determinate.push_back(task.isDeterminate());
        if (cancel) task.requestStop();
        std::thread worker([&] { task.runBody(); });
        worker.join();
        return !task.threadShouldExit();
    }
    void postStatus(ThreadWithStatus&, const std::string& text, int percentage) override {
        statuses.emplace_back(text, percentage);
    }
    void postDone(ThreadWithStatus&) override { ++done; }

    bool cancel = false;
    std::vector<std::string> names;
    std::vector<bool> determinate;
    std::vector<std::pair<std::string, int>> statuses;
    int done = 0;
    ProgressRunner* previous;
};

// What the settings pointer of a resource really points to while the fake factory is registered.
struct FakeSettings {
    const Veltra::AttributeInfoTable* table;
    uint32_t version;
    std::vector<const Veltra::NodeItem*> assigned;
};

class FakeSettingsFactory : public FileDataSettingsFactory {
public:
    // Resources give their settings back through the factory, so a test must declare the factory
    // before the resources and let them die first.
    FakeSettingsFactory() { previous = setFileDataSettingsFactory(this); }
    ~FakeSettingsFactory() override { setFileDataSettingsFactory(previous); }
    Veltra::AttributeSet* createSettings(const Veltra::AttributeInfoTable& table, uint32_t version) override {
        ++created;
        // The object is no real AttributeSet. The pointer may only be passed on and has to be cast
        // back to FakeSettings before anything is read from it.
        return reinterpret_cast<Veltra::AttributeSet*>(new FakeSettings{&table, version, {}});
    }
    void destroySettings(Veltra::AttributeSet* settings) override {
        ++destroyed;
        delete reinterpret_cast<FakeSettings*>(settings);
    }
    void assignFrom(Veltra::AttributeSet& settings, const Veltra::NodeItem* item) override {
        reinterpret_cast<FakeSettings&>(settings).assigned.push_back(item);
    }
    static FakeSettings& of(const FileData& data) { return *reinterpret_cast<FakeSettings*>(data.settings()); }

    int created = 0, destroyed = 0;
    FileDataSettingsFactory* previous;
};

// Any object address stands for an attribute table or an item: the fakes only pass them on.
const Veltra::AttributeInfoTable* fakeTable() {
    // Static, so each call returns the same address and tests can compare the pointer.
    static int table;
    return reinterpret_cast<const Veltra::AttributeInfoTable*>(&table);
}

}  // namespace

// ---- construction, key and settings

TEST(FileData, SerialNumbersGrowByOneAndNewResourcesAreUnregistered) {
    auto a = makeResource("/fd/serial/a.obj");
    auto b = makeResource("/fd/serial/b.obj");
    EXPECT_GT(a->serialNumber(), 0u);
    // Holds only if no other resource is constructed between the two.
    EXPECT_EQ(b->serialNumber(), a->serialNumber() + 1);
    EXPECT_FALSE(FileData::isRegistered(plain("/fd/serial/a.obj"), "mesh"));
    EXPECT_EQ(a->getUserValue(), 0u);
    // The value needs more than 32 bits, so a truncated store would show.
    a->setUserValue(0x1234567890ULL);
    EXPECT_EQ(a->getUserValue(), 0x1234567890ULL);
}

TEST(FileData, SettingsComeFromTheRegisteredFactoryAndGoWithTheResource) {
    {
        // Made without an attribute table and before the fake factory is registered, so there are
        // no settings.
        auto none = makeResource("/fd/settings/none.obj");
        EXPECT_EQ(none->settings(), nullptr);
    }
    FakeSettingsFactory factory;
    {
        FileDataRef<TestResource> data(new TestResource(plain("/fd/settings/a.obj"), "mesh", fakeTable()));
        ASSERT_NE(data->settings(), nullptr);
        EXPECT_EQ(FakeSettingsFactory::of(*data).table, fakeTable());
        EXPECT_EQ(FakeSettingsFactory::of(*data).version, 3040000u);
        // The inner scope ends the resource while the factory is still registered, so that the
        // matching destroy call is counted.
        EXPECT_EQ(factory.created, 1);
    }
    EXPECT_EQ(factory.destroyed, 1);
}

TEST(FileDataKey, EqualityNeedsNameKindAndPackage) {
    const FileDataKey key(plain("/a/b.png"), "rgba");
    struct Case {
        PackagedFileName name;
        std::string kind;
        bool equal;
    };
    // Paths are normalised before they are compared, so "/a/x/../b.png" equals "/a/b.png". Name
    // and package are compared separately: "a/b.png" inside the package "/a" is a different key,
    // even where the texts look alike.
    const Case cases[] = {
        {plain("/a/b.png"), "rgba", true},
        {plain("/a/x/../b.png"), "rgba", true},
        {plain("/a/b.png"), "mono", false},
        {plain("/a/B.png"), "rgba", false},  // case-sensitive
        {PackagedFileName(FileName("a/b.png"), FileName("/a")), "rgba", false},
        {PackagedFileName(FileName("/a/b.png"), FileName("/p.tarq")), "rgba", false},
    };
    for (const Case& c : cases) {
        const FileDataKey other(c.name, c.kind);
        EXPECT_EQ(key == other, c.equal) << c.name.toString() << ":" << c.kind;
        if (c.equal) {
            // Equal keys must have equal hashes for a hash table to find them. Different keys may
            // collide, so nothing is asked of their hashes.
            EXPECT_EQ(key.hash(), other.hash());
        }
    }
}

// ---- registry

TEST(FileDataRegistry, FindTakesAReferenceAndMatchesNameAndKindExactly) {
    auto data = makeResource("/fd/find/mesh.obj");
    FileData::registerLoaded(data.get());
    // The registry itself holds no counted reference; otherwise the last release by a user could
    // never delete the resource.
    EXPECT_EQ(data->refCount(), 1);
    {
        FileDataRef<> found = FileData::find(plain("/fd/find/mesh.obj"), "mesh");
        EXPECT_EQ(found.get(), data.get());
        EXPECT_EQ(data->refCount(), 2);
    }
    EXPECT_EQ(data->refCount(), 1);
    EXPECT_FALSE(FileData::find(plain("/fd/find/mesh.obj"), "rgba"));
    EXPECT_FALSE(FileData::find(plain("/fd/find/MESH.obj"), "mesh"));
    // The same full path, split differently into name and package, is not found.
    EXPECT_FALSE(FileData::find(PackagedFileName(FileName("mesh.obj"), FileName("/fd/find")), "mesh"));
    EXPECT_TRUE(FileData::isRegistered(plain("/fd/find/mesh.obj"), "mesh"));
}

TEST(FileDataRegistry, LastReleaseUnregistersAndDeletes) {
    const int before = liveResources.load();
    auto data = makeResource("/fd/release/a.obj");
    FileData::registerLoaded(data.get());
    FileDataRef<> second = data;
    // One of two references goes; the entry must stay until the second one is dropped as well.
    data.reset();
    EXPECT_TRUE(FileData::isRegistered(plain("/fd/release/a.obj"), "mesh"));
    second.reset();
    EXPECT_FALSE(FileData::isRegistered(plain("/fd/release/a.obj"), "mesh"));
    EXPECT_EQ(liveResources.load(), before);
}

// Regression: two holders dropping their references at the same moment delete the resource exactly once.
TEST(FileDataRegistry, TwoThreadsReleasingAtOnceDeleteOnce) {
    const int before = liveResources.load();
    // The overlap depends on the scheduler, so it is tried many times and checked after each
    // round.
    for (int round = 0; round < 300; ++round) {
        auto data = makeResource("/fd/double/a.obj");
        FileData::registerLoaded(data.get());
        FileDataRef<> first = data;
        FileDataRef<> second = data;
        // Leaves exactly the two references that the threads drop, so one of them has to be the
        // last.
        data.reset();
        std::atomic<int> ready{0};
        // Each thread announces itself and spins until both have arrived, which brings the two
        // resets as close together as possible.
        auto drop = [&ready](FileDataRef<>& ref) {
            ++ready;
            while (ready.load() < 2) {
            }
            ref.reset();
        };
        std::thread a(drop, std::ref(first));
        std::thread b(drop, std::ref(second));
        a.join();
        b.join();
        ASSERT_EQ(liveResources.load(), before) << "round " << round;
        ASSERT_FALSE(FileData::isRegistered(plain("/fd/double/a.obj"), "mesh"));
    }
}

// A finder racing with the thread that drops the last reference either gets a live resource or nothing.
TEST(FileDataRegistry, FinderRacingTheLastReleaseNeverSeesADeletedResource) {
    const int before = liveResources.load();
    const PackagedFileName name = plain("/fd/race/a.obj");
    int survived = 0;
    for (int round = 0; round < 2000; ++round) {
        auto data = makeResource("/fd/race/a.obj");
        // Registered without a further reference, so the reset below is the last release unless
        // the finder got in first.
        FileData::registerLoaded(data.get());
        std::atomic<bool> go{false};
        FileDataRef<> kept;
        std::thread finder([&] {
            // Waits for the start signal, so that the time it takes to create the thread does not
            // decide the race.
            while (!go.load()) {
            }
            // Looks up to four times and stops once it keeps something. A hit in an odd round is
            // dropped at the end of that round, so the last release can also happen on this
            // thread.
            for (int i = 0; i < 4 && !kept; ++i) {
                FileDataRef<> found = FileData::find(name, "mesh");
                if (found) {
                    EXPECT_TRUE(found->reportsProgress());  // a virtual call on the found object
                    EXPECT_EQ(found->kind(), "mesh");
                    EXPECT_GE(found->refCount(), 1);
                    if (i % 2 == 0) kept = found;  // sometimes keep it alive past the release
                }
            }
        });
        go.store(true);
        data.reset();
        finder.join();
        // Read only after the join, so no lock is needed. If the finder won, it is now the sole
        // holder, the resource must still be registered, and the reset here has to remove it.
        if (kept) {
            ++survived;
            EXPECT_EQ(kept->refCount(), 1);
            EXPECT_TRUE(FileData::isRegistered(name, "mesh"));
            kept.reset();
        }
        ASSERT_FALSE(FileData::isRegistered(name, "mesh"));
        ASSERT_EQ(liveResources.load(), before);
    }
    // How often the finder wins depends on timing, so the number is recorded, not asserted.
    RecordProperty("survived", survived);
}

TEST(FileDataRegistry, ReloadWithAnEqualKeyMovesEachOwnerOnce) {
    const int before = liveResources.load();
    auto old = makeResource("/fd/replace/a.obj");
    FileData::registerLoaded(old.get());
    // Kept only to compare addresses after the resource has been deleted.
    FileData* const oldPointer = old.get();
    Owner first(old), second(old), third(old);
    // From here on the three owners are the only holders, so moving all of them must delete the
    // old resource.
    old.reset();

    auto reloaded = makeResource("/fd/replace/a.obj");
    // An entry with an equal key exists already, so registering replaces it and notifies each of
    // its owners once.
    FileData::registerLoaded(reloaded.get());

    for (Owner* owner : {&first, &second, &third}) {
        ASSERT_EQ(owner->calls.size(), 1u);
        EXPECT_EQ(owner->calls[0].first, oldPointer);
        EXPECT_EQ(owner->calls[0].second, reloaded.get());
        EXPECT_EQ(owner->current.get(), reloaded.get());
    }
    // The owners are kept in construction order.
    EXPECT_EQ(reloaded->owners(), (std::vector<FileDataObserver*>{&first, &second, &third}));
    EXPECT_EQ(FileData::find(plain("/fd/replace/a.obj"), "mesh").get(), reloaded.get());
    // Every owner moved, so the old resource is gone.
    EXPECT_EQ(liveResources.load(), before + 1);
}

TEST(FileDataRegistry, ReplacedResourceLivesUntilItsLastHolderLetsGo) {
    const int before = liveResources.load();
    auto old = makeResource("/fd/replace2/a.obj");
    FileData::registerLoaded(old.get());
    // No owner is listed for the old resource. The handle is not moved to the new one, and both
    // resources stay alive side by side.
    auto reloaded = makeResource("/fd/replace2/a.obj");
    FileData::registerLoaded(reloaded.get());
    EXPECT_EQ(liveResources.load(), before + 2);
    // The old resource dies while the entry for its key already belongs to the new one, so its
    // deletion must not remove that entry.
    old.reset();
    EXPECT_EQ(liveResources.load(), before + 1);
    EXPECT_EQ(FileData::find(plain("/fd/replace2/a.obj"), "mesh").get(), reloaded.get());
}

TEST(FileDataRegistry, OwnerRemovedDuringTheDeliveryIsNotCalled) {
    auto old = makeResource("/fd/replace3/a.obj");
    FileData::registerLoaded(old.get());
    Owner first(old), second(old);
    auto reloaded = makeResource("/fd/replace3/a.obj");
    // The hook runs inside the notification of the first owner, so the second is removed through
    // the new resource while the delivery is still going on.
    first.onReplaced = [&] { reloaded->removeOwner(&second); };
    old.reset();
    FileData::registerLoaded(reloaded.get());
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_TRUE(second.calls.empty());
    // The second owner was never told, so its current resource is still the old one.
    second.current.get()->removeOwner(&second);
}

TEST(FileDataRegistry, RegisteringTheRegisteredResourceAgainTellsOwnersItReplacedItself) {
    auto data = makeResource("/fd/self/a.obj");
    FileData::registerLoaded(data.get());
    Owner owner(data);
    // Replacing a resource by itself must neither delete it nor lose its owner: the owner leaves
    // and rejoins the same list.
    FileData::registerLoaded(data.get());
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls[0].first, data.get());
    EXPECT_EQ(owner.calls[0].second, data.get());
    EXPECT_EQ(data->owners(), std::vector<FileDataObserver*>{&owner});
    // One reference is held by the test and one by the owner; the delivery must not leave a third
    // behind.
    EXPECT_EQ(data->refCount(), 2);
}

TEST(FileDataRegistry, RenamingMovesEveryKindAndReplacesWhatIsThere) {
    auto mono = makeResource("/fd/rename/old.png", "mono");
    auto rgba = makeResource("/fd/rename/old.png", "rgba");
    auto taken = makeResource("/fd/rename/new.png", "rgba");
    // Two kinds share the old name, and the new name is taken for one of them only, so the rename
    // meets both a free and an occupied key.
    for (auto* data : {mono.get(), rgba.get(), taken.get()}) FileData::registerLoaded(data);
    Owner owner(taken);

    FileData::updateKey(plain("/fd/rename/old.png"), plain("/fd/rename/x/../old.png"));  // equal: nothing
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(FileData::find(plain("/fd/rename/old.png"), "mono").get(), mono.get());

    // "mono" just moves. "rgba" finds another resource under its new key and replaces it, so the
    // owner of that one is notified and switches over.
    FileData::updateKey(plain("/fd/rename/old.png"), plain("/fd/rename/new.png"));
    EXPECT_FALSE(FileData::isRegistered(plain("/fd/rename/old.png"), "mono"));
    EXPECT_FALSE(FileData::isRegistered(plain("/fd/rename/old.png"), "rgba"));
    EXPECT_EQ(FileData::find(plain("/fd/rename/new.png"), "mono").get(), mono.get());
    EXPECT_EQ(FileData::find(plain("/fd/rename/new.png"), "rgba").get(), rgba.get());
    // The resource carries its new name too, not only the registry entry.
    EXPECT_EQ(mono->name(), plain("/fd/rename/new.png"));
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls[0].first, taken.get());
    EXPECT_EQ(owner.current.get(), rgba.get());
}

TEST(FileDataRegistry, CollectsSerialNumbersOfTheExactType) {
    auto a = makeResource("/fd/collect/a.obj");
    FileDataRef<OtherResource> b(new OtherResource(plain("/fd/collect/b.obj")));
    auto unregistered = makeResource("/fd/collect/c.obj");
    FileData::registerLoaded(a.get());
    FileData::registerLoaded(b.get());
    // The stale 999 shows that the list is emptied first, not appended to.
    std::vector<uint32_t> serials{999};
    FileData::collectSerialNumbers(typeid(OtherResource), serials);
    // An exact comparison works because only one registered resource has this type.
    EXPECT_EQ(serials, std::vector<uint32_t>{b->serialNumber()});
    FileData::collectSerialNumbers(typeid(TestResource), serials);
    EXPECT_NE(std::find(serials.begin(), serials.end(), a->serialNumber()), serials.end());
    // OtherResource derives from TestResource, yet it must not be listed here: the dynamic type
    // has to match exactly.
    EXPECT_EQ(std::find(serials.begin(), serials.end(), b->serialNumber()), serials.end());
    EXPECT_EQ(std::find(serials.begin(), serials.end(), unregistered->serialNumber()), serials.end());
}

// ---- loading

TEST(FileDataLoad, OnTheMessageThreadLoadsThroughTheProgressThreadAndRegisters) {
    ThreadedRunner runner;
    auto data = makeResource("/fd/load/mesh.obj");
    // The thread that runs the tests counts as the message thread, so the load goes through the
    // registered runner.
    EXPECT_TRUE(FileData::loadWithProgress(data.get()));
    EXPECT_EQ(runner.names, std::vector<std::string>{"FileDataProgress"});
    EXPECT_EQ(runner.determinate, std::vector<bool>{true});
    EXPECT_NE(data->loadThread, std::this_thread::get_id());
    EXPECT_NE(data->loadCallback, nullptr);
    ASSERT_EQ(runner.statuses.size(), 1u);
    // The text uses only the last part of the path; the three escaped bytes are an ellipsis in
    // UTF-8.
    EXPECT_EQ(runner.statuses[0].first, "Loading mesh.obj\xE2\x80\xA6");
    EXPECT_EQ(runner.statuses[0].second, 50);
    EXPECT_EQ(runner.done, 1);
    EXPECT_TRUE(FileData::isRegistered(plain("/fd/load/mesh.obj"), "mesh"));
    EXPECT_EQ(data->refCount(), 1);  // the progress thread's reference is gone
}

TEST(FileDataLoad, OnAnotherThreadLoadsDirectly) {
    ThreadedRunner runner;
    auto data = makeResource("/fd/load2/mesh.obj");
    bool result = false;
    // Off the message thread the runner is not used, and the resource gets no callback and
    // therefore reports no progress. The thread is joined before the result is read.
    std::thread([&] { result = FileData::loadWithProgress(data.get()); }).join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(runner.names.empty());
    EXPECT_EQ(data->loadCallback, nullptr);
    EXPECT_TRUE(FileData::isRegistered(plain("/fd/load2/mesh.obj"), "mesh"));
}

TEST(FileDataLoad, InvalidLoadShowsFileLoadErrorAndStaysUnregistered) {
    RecordingMessageBox boxes;
    auto data = makeResource("/fd/load3/bad.obj", "mesh");
    data->loadSucceeds = false;
    // The load itself runs to its end; it is the invalid state afterwards that makes it fail and
    // keeps the resource out of the registry.
    EXPECT_FALSE(FileData::loadWithProgress(data.get()));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].title, "File Load Error");
    // The message names the resource by its path and kind, joined with a colon.
    EXPECT_EQ(boxes.calls[0].text, "Could not load '/fd/load3/bad.obj:mesh'.");
    EXPECT_EQ(boxes.calls[0].parent, nullptr);
    EXPECT_EQ(boxes.calls[0].kind, 1);
    EXPECT_FALSE(FileData::isRegistered(plain("/fd/load3/bad.obj"), "mesh"));
}

TEST(FileDataLoad, CancelledLoadFailsWithoutAMessage) {
    RecordingMessageBox boxes;
    ThreadedRunner runner;
    runner.cancel = true;
    auto data = makeResource("/fd/load4/a.obj");
    // The scripted load ignores the stop request and ends up valid, so the failure comes from the
    // cancelled task and not from the data.
    EXPECT_FALSE(FileData::loadWithProgress(data.get()));
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(runner.statuses.empty());  // the callback told the loader to stop instead
    EXPECT_FALSE(FileData::isRegistered(plain("/fd/load4/a.obj"), "mesh"));
}

TEST(FileDataLoad, AFailedAllocationEndsOnlyThatLoadWithItsError) {
    // The two ways a container reports that it cannot grow: the allocator has no memory, or the
    // requested size exceeds what the container allows. Both have to end in the same message.
    const std::function<void()> throwers[] = {[] { throw std::bad_alloc(); },
                                              [] { throw std::length_error("vector::_M_realloc_insert"); }};
    // The exception must be caught on both paths. If it left the function of a std::thread, it
    // would end the whole process.
    for (const bool onMessageThread : {true, false}) {
        for (size_t t = 0; t < std::size(throwers); ++t) {
            SCOPED_TRACE(std::string(onMessageThread ? "message thread, " : "other thread, ") + std::to_string(t));
            RecordingMessageBox boxes;
            ThreadedRunner runner;
            LogCapture log;
            // Each case has a path of its own, such as "/fd/alloc10/big.obj" for the message
            // thread and the first thrower, so no registration carries over to the next.
            const std::string path = "/fd/alloc" + std::to_string(onMessageThread) + std::to_string(t) + "/big.obj";
            auto data = makeResource(path);
            // The data is already marked valid when the allocation fails: half a load is still no load.
            data->onLoad = throwers[t];
            bool result = true;
            if (onMessageThread) {
                result = FileData::loadWithProgress(data.get());
            } else {
                std::thread([&] { result = FileData::loadWithProgress(data.get()); }).join();
            }
            EXPECT_FALSE(result);
            EXPECT_TRUE(log.contains("not enough memory to load '" + path + "'"));
            ASSERT_EQ(boxes.calls.size(), 1u);
            EXPECT_EQ(boxes.calls[0].title, "File Load Error");
            EXPECT_FALSE(FileData::isRegistered(plain(path), "mesh"));
        }
    }
}

TEST(MessageBox, HeadlessDefaultWritesOneLogLine) {
    LogCapture log;
    showMessageBox("File Load Error", "Could not load 'x'.", nullptr, 1);
    showMessageBox("Info", "Plain text", nullptr, 0);
    // Only the text reaches the log; the title is dropped, and the kind makes no difference.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Could not load 'x'.", "Plain text"}));
}

// ---- progress thread

namespace {

class CountingStatusThread : public ThreadWithStatus {
public:
    CountingStatusThread() : ThreadWithStatus("task", true, true) {}
    // Signals completion itself, as the last step of its work.
    void run() override {
        ++runs;
        signalDone();
    }
    int runs = 0;
};

}  // namespace

TEST(ThreadWithStatus, RefusesToRunOffTheMessageThread) {
    CountingStatusThread task;
    LogCapture log;
    // Starts as true so that the expected false can only come from the refused call.
    bool result = true;
    std::thread([&] { result = task.runWithProgress(); }).join();
    EXPECT_FALSE(result);
    EXPECT_EQ(task.runs, 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Should be started from the MessageManager Thread."});
}

TEST(ThreadWithStatus, HeadlessRunnerRunsOnTheCallingThread) {
    CountingStatusThread task;
    // Without a registered runner the body has finished when the call returns, so the counter can
    // be read straight away.
    EXPECT_TRUE(task.runWithProgress());
    EXPECT_EQ(task.runs, 1);
}

TEST(ThreadWithStatus, StatusUpdatesAreRateLimitedExceptBusy) {
    ThreadedRunner runner;
    CountingStatusThread task;
    task.setStatus("a", 1);
    task.setStatus("b", 2);   // too soon: dropped
    task.setStatus("c", -1);  // busy: always posted
    task.setStatus("d", 3);   // the value after a text without one: never dropped
    task.setStatus("e", 4);   // too soon after d
    // Statuses go straight to the registered runner although the task was never started. Of the
    // five calls three get through; the two dropped ones follow the previous status almost at
    // once.
    EXPECT_EQ(runner.statuses, (std::vector<std::pair<std::string, int>>{{"a", 1}, {"c", -1}, {"d", 3}}));
}

// ---- saving beside a scene

namespace {

// Gives each test an empty folder of its own and catches message boxes. The recorder is declared
// after the folder and so is destroyed first.
class SaveTest : public ::testing::Test {
protected:
    FileName folder(const std::string& name) const { return FileName((dir / name).string()); }
    std::vector<std::string> entries(const fs::path& path) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
        // The order in which a directory is listed is unspecified. The names are sorted so that
        // the whole list can be compared, which also reveals left-over temporary files.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    RecordingMessageBox boxes;
};

}  // namespace

TEST_F(SaveTest, WritesIntoTheFolderAndRegistersUnderTheNewName) {
    // An empty path stands for a resource that has no file yet; the save gives it its name.
    auto data = makeResource("", "mesh");
    const FileName assets = folder("assets");
    // The folder does not exist at this point and has to be created by the save.
    ASSERT_TRUE(FileData::saveToFolder(data.get(), nullptr, "cube.obj", &assets, nullptr));
    EXPECT_EQ(testsupport::readFileBytes(dir / "assets" / "cube.obj"), data->content);
    EXPECT_EQ(entries(dir / "assets"), std::vector<std::string>{"cube.obj"});
    const PackagedFileName expected = plain((dir / "assets" / "cube.obj").string());
    EXPECT_EQ(data->name(), expected);
    EXPECT_EQ(FileData::find(expected, "mesh").get(), data.get());
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(SaveTest, AFileNamedLikeTheFolderMovesItToTheFirstFreeNumber) {
    // A plain file blocks the folder's name, so the folder becomes "assets0". The file must keep
    // its bytes.
    testsupport::writeFileBytes(dir / "assets", "in the way");
    auto data = makeResource("", "mesh");
    const FileName assets = folder("assets");
    ASSERT_TRUE(FileData::saveToFolder(data.get(), nullptr, "cube.obj", &assets, nullptr));
    EXPECT_EQ(testsupport::readFileBytes(dir / "assets0" / "cube.obj"), data->content);
    EXPECT_EQ(testsupport::readFileBytes(dir / "assets"), "in the way");
    EXPECT_EQ(data->name(), plain((dir / "assets0" / "cube.obj").string()));
}

TEST_F(SaveTest, ATakenTargetGetsAFreeSiblingName) {
    fs::create_directory(dir / "assets");
    // Saving must not overwrite a file that is already there. The new file is numbered from 2,
    // unlike the folder, whose numbers start at 0.
    testsupport::writeFileBytes(dir / "assets" / "cube.obj", "older");
    auto data = makeResource("", "mesh");
    const FileName assets = folder("assets");
    ASSERT_TRUE(FileData::saveToFolder(data.get(), nullptr, "cube.obj", &assets, nullptr));
    EXPECT_EQ(testsupport::readFileBytes(dir / "assets" / "cube.obj"), "older");
    EXPECT_EQ(testsupport::readFileBytes(dir / "assets" / "cube2.obj"), data->content);
    EXPECT_EQ(data->name(), plain((dir / "assets" / "cube2.obj").string()));
}

TEST_F(SaveTest, SettingsAreFilledFromTheItemBeforeSaving) {
    // Declared before the resource, so it is still registered when the settings are destroyed.
    FakeSettingsFactory factory;
    FileDataRef<TestResource> data(new TestResource(plain(""), "mesh", fakeTable()));
    // A borrowed address that only serves to recognise the item again; nothing may be read through
    // it.
    const auto* item = reinterpret_cast<const Veltra::NodeItem*>(fakeTable());
    const FileName assets = folder("assets");
    ASSERT_TRUE(FileData::saveToFolder(data.get(), item, "cube.obj", &assets, nullptr));
    EXPECT_EQ(FakeSettingsFactory::of(*data).assigned, std::vector<const Veltra::NodeItem*>{item});
}

TEST_F(SaveTest, FailedSaveLeavesNoFileAndShowsFileSaveError) {
    auto data = makeResource("", "mesh");
    data->saveSucceeds = false;  // after writing part of the file
    const FileName assets = folder("assets");
    EXPECT_FALSE(FileData::saveToFolder(data.get(), nullptr, "cube.obj", &assets, nullptr));
    // The folder stays, since listing a missing one would throw, but the partly written file is
    // gone.
    EXPECT_TRUE(entries(dir / "assets").empty());
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].title, "File Save Error");
    EXPECT_EQ(boxes.calls[0].text, "Could not save '" + (dir / "assets" / "cube.obj").string() + ":mesh'.");
    EXPECT_EQ(boxes.calls[0].kind, 1);
    // The resource keeps the name it was to be saved under even though the save failed; only the
    // registration is left out.
    EXPECT_EQ(data->name(), plain((dir / "assets" / "cube.obj").string()));
    EXPECT_FALSE(FileData::isRegistered(data->name(), "mesh"));
}

TEST_F(SaveTest, CancelledSaveShowsFileSaveError) {
    ThreadedRunner runner;
    runner.cancel = true;
    auto data = makeResource("", "mesh");
    const FileName assets = folder("assets");
    // The first progress report tells the resource to stop, and its save returns false. Unlike a
    // cancelled load, a cancelled save does show a message.
    EXPECT_FALSE(FileData::saveToFolder(data.get(), nullptr, "cube.obj", &assets, nullptr));
    EXPECT_EQ(runner.statuses.size(), 0u);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].title, "File Save Error");
    EXPECT_TRUE(entries(dir / "assets").empty());
}

TEST_F(SaveTest, SaveThroughTheProgressThreadReportsSavingStatus) {
    ThreadedRunner runner;
    auto data = makeResource("", "mesh");
    const FileName assets = folder("assets");
    ASSERT_TRUE(FileData::saveToFolder(data.get(), nullptr, "cube.obj", &assets, nullptr));
    ASSERT_EQ(runner.statuses.size(), 1u);
    EXPECT_EQ(runner.statuses[0].first, "Saving cube.obj\xE2\x80\xA6");
}

TEST_F(SaveTest, RefusesNamesThatLeaveTheFolderAndRelativeFolders) {
    auto data = makeResource("", "mesh");
    const FileName assets = folder("assets");
    // A name that climbs out of the folder, an absolute one and an empty one. Each must be refused
    // with exactly one log line, and the capture is made anew per name so that the lines do not
    // add up.
    for (const char* name : {"../escape.obj", "/etc/escape.obj", ""}) {
        LogCapture log;
        EXPECT_FALSE(FileData::saveToFolder(data.get(), nullptr, name, &assets, nullptr)) << name;
        EXPECT_EQ(log.lines().size(), 1u) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "escape.obj"));
    // Not even the folder was created, so the name is checked before anything touches the disk.
    EXPECT_FALSE(fs::exists(dir / "assets"));

    LogCapture log;
    // A relative folder would depend on the working directory of the process. It is refused with a
    // log line and without a message box.
    const FileName relative("assets");
    EXPECT_FALSE(FileData::saveToFolder(data.get(), nullptr, "cube.obj", &relative, nullptr));
    EXPECT_TRUE(log.contains("could not create destination directory 'assets' to save out file data"));
    EXPECT_TRUE(boxes.calls.empty());
}

namespace {

// The writer is registered as a plain function pointer and cannot capture anything, so it leaves
// what it received in these two globals.
std::string packageBytes;
FileName packageFile;

// Stands in for the code that stores an entry in a package. The entry it hands back decides the
// name under which the resource is registered: "cube.obj" becomes "assets/cube.obj" inside
// "/fd/scene.tarq".
bool recordingPackageWriter(Package&, const FileName& fileName, const std::string& bytes, PackagedFileName& entry) {
    packageBytes = bytes;
    packageFile = fileName;
    entry = PackagedFileName(FileName(assetsFolder, fileName), FileName("/fd/scene.tarq"));
    return true;
}

}  // namespace

TEST_F(SaveTest, IntoAPackageThroughTheRegisteredWriter) {
    auto data = makeResource("", "mesh");
    auto& package = *reinterpret_cast<Package*>(&packageBytes);  // the writer only passes it on
    {
        LogCapture log;
        // With no writer registered, a save into a package fails with a single log line.
        EXPECT_FALSE(FileData::saveToFolder(data.get(), nullptr, "cube.obj", nullptr, &package));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    const FileDataPackageWriter previous = setFileDataPackageWriter(&recordingPackageWriter);
    // The folder is null and the package is given, so the bytes go to the writer instead of to a
    // file.
    EXPECT_TRUE(FileData::saveToFolder(data.get(), nullptr, "cube.obj", nullptr, &package));
    // The writer is global, so the former one is put back before the results are checked.
    setFileDataPackageWriter(previous);
    EXPECT_EQ(packageBytes, data->content);
    EXPECT_EQ(packageFile, FileName("cube.obj"));
    const PackagedFileName entry(FileName("assets/cube.obj"), FileName("/fd/scene.tarq"));
    EXPECT_EQ(FileData::find(entry, "mesh").get(), data.get());
}

// ---- resource kinds

TEST(FileDataKinds, KindsThatAreNeverWrittenSayWhy) {
    // Adds the members a concrete resource needs so that one can be created; save() is
    // deliberately left to ScatterFile, because its refusal is what is tested.
    struct Scatter : ScatterFile {
        using ScatterFile::ScatterFile;
        void load(FileDataProgressCallback, void*) override {}
        bool isValid() const override { return false; }
    };
    FileDataRef<Scatter> scatter(new Scatter(nullptr, plain("/fd/kinds/a.txt")));
    std::ostringstream out;
    LogCapture log;
    EXPECT_FALSE(scatter->save(out, nullptr, nullptr));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"We don't create geometry scatter file archives"}));
    EXPECT_EQ(scatter->kind(), "");
}
