// The module data file: tables stored per module id and read back, files of another kind, a missing file,
// the file's header, and a failed write that leaves the old file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/ModuleDataStore.h"
#include "app/VeltraApp.h"
#include "binary/BinaryTableFile.h"
#include "testsupport/LogCapture.h"
#include "veltra/ApiBinaryTable.h"
#include "veltra/ApiModuleInfo.h"

using namespace Veltra;
using testsupport::LogCapture;
namespace fs = std::filesystem;

namespace {

// Writes tables through the module data store and reads them back with a new store or straight
// from the file, in a temporary folder made for each test. A store is first given its folder by
// load, even when no file is there yet, and each successful storeModuleData is on disk when it
// returns. The file is one root table with a table per module id, behind a magic string and a
// version. The last test takes the same path through the plug-in interface, which reaches the
// store by the pointer in veltraApp.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ModuleDataStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so it needs a string of its own
        // that it may change.
        std::string pattern = (fs::temp_directory_path() / "veltra-module-data-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        std::error_code error;
        // The failed-write test takes the write permission from the folder, and without it the
        // files inside could not be removed. The overloads with an error code do not throw during
        // clean-up.
        fs::permissions(folder_, fs::perms::owner_all, error);
        fs::remove_all(folder_, error);
    }
    std::string filePath() const { return folder_ + "/module_data.vlb"; }

    // Key 1 holds the number and key 2 the text, which the tests read back by the same keys.
    static RefPtr<BinaryTable> tableWith(int32_t value, const char* text) {
        auto table = makeRef<BinaryTable>();
        table->set(1, value);
        table->set(2, text);
        return table;
    }

    std::string folder_;
};

// Runs the action without the right to write into folders the user does not own; the result of the action.
bool runUnprivileged(const std::function<bool()>& action) {
    // Root is not held back by permission bits, so a write that should fail would succeed; any
    // other user can run the action directly.
    if (::geteuid() != 0) return action();
    // The rights are given up in a child process, because the test process could not take them
    // back for the tests that follow.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: after setuid the process no longer has the right to change it. The
        // child leaves by _exit, so it does not run the exit handlers it inherited from the test
        // program.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(action() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal counts as false, as does any exit code other than 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST_F(ModuleDataStoreTest, TablesOfTwoModulesComeBackAfterLoad) {
    {
        ModuleDataStore store;
        store.load(FileName(folder_));
        EXPECT_TRUE(store.storeModuleData(5, *tableWith(55, "five")));
        EXPECT_TRUE(store.storeModuleData(10000001, *tableWith(1, "first")));
        // Storing again replaces the module's table.
        EXPECT_TRUE(store.storeModuleData(5, *tableWith(5, "five again")));
    }
    // A new store has nothing in memory, so what it gives must come from the file.
    ModuleDataStore store;
    store.load(FileName(folder_));
    EXPECT_EQ(store.contentVersion(), 3040000u);
    RefPtr<BinaryTable> five = store.moduleData(5);
    RefPtr<BinaryTable> plugin = store.moduleData(10000001);
    ASSERT_TRUE(five);
    ASSERT_TRUE(plugin);
    int32_t value = 0;
    std::string text;
    EXPECT_TRUE(five->get(1, value));
    // Module 5 was stored twice, first with 55 and then with 5; the later table replaces the
    // earlier one in number and text.
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(five->get(2, text));
    EXPECT_EQ(text, "five again");
    EXPECT_TRUE(plugin->get(2, text));
    EXPECT_EQ(text, "first");
    // An id that was never stored gives an empty pointer.
    EXPECT_FALSE(store.moduleData(6));
}

TEST_F(ModuleDataStoreTest, WrittenFileHasTheModuleDataHeader) {
    // The state folder is made on the first write.
    const std::string state = folder_ + "/state/veltra";
    ModuleDataStore store;
    // Neither state nor state/veltra exists yet; load only tells the store where to write.
    store.load(FileName(state));
    ASSERT_TRUE(store.storeModuleData(7, *tableWith(7, "seven")));
    std::string magic;
    uint32_t version = 0;
    // Read without the store, so the layout itself is checked: magic and version are filled in
    // from the header, and module 7 is an entry of the root table.
    RefPtr<BinaryTable> root = readBinaryTableFile(state + "/module_data.vlb", magic, version);
    ASSERT_TRUE(root);
    EXPECT_EQ(magic, "MODULE_DATA_MAGIC");
    EXPECT_EQ(version, 3040000u);
    RefPtr<BinaryTable> seven;
    EXPECT_TRUE(root->getTable(7, seven));
}

TEST_F(ModuleDataStoreTest, FileOfAnotherKindGivesNoData) {
    auto root = makeRef<BinaryTable>();
    root->setTable(5, tableWith(5, "five"));
    // A well-formed file with the right version and an entry for module 5: only the magic differs,
    // so that alone must make the load fail.
    ASSERT_TRUE(writeBinaryTableFile("OTHER_MAGIC", 3040000, root, filePath()));
    ModuleDataStore store;
    LogCapture log;
    store.load(FileName(folder_));
    EXPECT_TRUE(log.contains("failed to load module application data"));
    for (int32_t id : {0, 5, 10000001}) EXPECT_FALSE(store.moduleData(id)) << id;

    // Bytes that are no container at all.
    std::ofstream(filePath(), std::ios::binary | std::ios::trunc) << "garbage";
    // Both loads log the same message; without clearing, the first one would satisfy the second
    // check.
    log.clear();
    store.load(FileName(folder_));
    EXPECT_TRUE(log.contains("failed to load module application data"));
    EXPECT_FALSE(store.moduleData(5));
}

TEST_F(ModuleDataStoreTest, MissingFileIsNoError) {
    const int saved = logModuleData;
    // The global flag turns on the informational line. It is put back before the checks, and the
    // exact comparison shows that no error is logged beside it.
    logModuleData = 1;
    ModuleDataStore store;
    LogCapture log;
    store.load(FileName(folder_));
    EXPECT_FALSE(store.moduleData(5));
    logModuleData = saved;
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"module application data was not loaded"}));
}

TEST_F(ModuleDataStoreTest, FailedWriteLeavesTheOldFile) {
    ModuleDataStore store;
    store.load(FileName(folder_));
    ASSERT_TRUE(store.storeModuleData(5, *tableWith(5, "five")));
    // The file is made while writing is still possible. After that the folder takes no new files
    // and the old one cannot be opened for writing, so neither way of saving can work.
    const std::string before = readBytes(filePath());
    ::chmod(folder_.c_str(), 0555);
    ::chmod(filePath().c_str(), 0444);
    LogCapture log;
    // Under root the store runs in a child and this process's object does not change, which is why
    // the outcome is judged by the result and by the bytes on disk.
    EXPECT_FALSE(runUnprivileged([&] { return store.storeModuleData(10000001, *tableWith(1, "lost")); }));
    EXPECT_EQ(readBytes(filePath()), before);
}

// What a plug-in stores through the exported module data comes back from the file after a restart (a new
// store that reads the folder again).
TEST_F(ModuleDataStoreTest, APluginsStoredValueComesBackAfterARestart) {
    constexpr int32_t kModuleId = 10000700;
    ModuleDataStore* saved = veltraApp.moduleDataStore;
    {
        ModuleDataStore first;
        first.load(FileName(folder_));
        veltraApp.moduleDataStore = &first;
        // Null before the first store is the normal answer for a new plug-in and not a failure.
        EXPECT_EQ(Veltra::ApiModuleData::load(kModuleId), nullptr);
        Veltra::ApiBinaryTable* table = Veltra::ApiBinaryTable::create();
        table->set(1, "kept across runs");
        table->set(2, 42);
        EXPECT_TRUE(Veltra::ApiModuleData::store(kModuleId, *table));
        // The caller destroys the table it created; storing it does not hand it over.
        table->destroy();
    }
    ModuleDataStore second;
    second.load(FileName(folder_));
    // The pointer still leads to the first store, which ended with the block above, so it has to
    // be replaced before the interface is used again.
    veltraApp.moduleDataStore = &second;
    Veltra::ApiBinaryTable* read = Veltra::ApiModuleData::load(kModuleId);
    ASSERT_NE(read, nullptr);
    const char* text = nullptr;
    ASSERT_TRUE(read->get(1, text));
    EXPECT_STREQ(text, "kept across runs");
    // The text was handed out by the table's get and is given back through the interface, after
    // the last use of the pointer.
    Veltra::ApiBinaryTable::cleanupString(text);
    int number = 0;
    EXPECT_TRUE(read->get(2, number));
    EXPECT_EQ(number, 42);
    read->destroy();
    // Without a store there is nothing to read and nothing is written.
    veltraApp.moduleDataStore = nullptr;
    EXPECT_EQ(Veltra::ApiModuleData::load(kModuleId), nullptr);
    Veltra::ApiBinaryTable* other = Veltra::ApiBinaryTable::create();
    LogCapture log;
    EXPECT_FALSE(Veltra::ApiModuleData::store(kModuleId, *other));
    EXPECT_TRUE(log.contains("there is no module data file to store the data of module 10000700 in"));
    other->destroy();
    // The store that was there before the test goes back in place, whatever it was.
    veltraApp.moduleDataStore = saved;
}
